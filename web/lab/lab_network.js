// SPDX-License-Identifier: MIT
// The network a lab run trained, drawn as the panel draws velmor's
// (network_view.js): a link's colour and dash its sign, its width its
// size, a unit's shade its output in the run's last pass; at any size
// from 1-1-1 to 8-8-8. The inputs stand on the left, named by their
// questions, the hidden units in the middle, the outputs on the right,
// named by their behaviours, the bias below; each column spread evenly
// over the height of the tallest. A phone's layout packs the columns closer and cuts long names
// shorter, so that its type stays about 12 px tall; the picture is never
// drawn wider than its layout.
import { element } from '../panel/figure_files.js';
import { shade, strokeWidth } from '../panel/network_view.js';

const wide = { width: 690, input: 200, hidden: 345, output: 490, step: 34, longest: 28 };
const narrow = { width: 340, input: 112, hidden: 170, output: 228, step: 30, longest: 14 };
const top = 26;
const radius = 10;
// The least height of the columns, so that a small network is not squat.
const leastSpan = 170;
// Below this width of its box, the picture takes the phone's layout.
const narrowBelow = 560;

// A name cut to `longest` characters, its cut marked.
const cut = (name, longest) => (name.length > longest ? `${name.slice(0, longest - 1)}…` : name);

// Where each unit stands: by id, { x, y }.
function placesOf(shape, layout) {
    const rows = Math.max(shape.inputs.length, shape.hidden.length, shape.outputs.length);
    const span = Math.max(layout.step * rows, leastSpan);
    const column = (ids, x) => ids.map((id, k) => [id, { x, y: top + (span * (k + 0.5)) / ids.length }]);
    const places = new Map([
        ...column(shape.inputs, layout.input), ...column(shape.hidden, layout.hidden), ...column(shape.outputs, layout.output),
    ]);
    places.set(shape.bias, { x: (layout.input + layout.hidden) / 2, y: top + span + layout.step / 2 });
    return places;
}

// Each unit's name as drawn, beside it, below it (the bias) or in it (a
// hidden unit, of `output`).
function labelOf({ id, output }, at, shape, scenario, layout) {
    const style = { class: 'lab-network-name', 'aria-hidden': 'true' };
    const k = (ids) => ids.indexOf(id);
    if (k(shape.inputs) >= 0)
        return element('text', { ...style, x: at.x - 14, y: at.y + 4, 'text-anchor': 'end' }, cut(scenario.features[k(shape.inputs)].trim(), layout.longest));
    if (k(shape.outputs) >= 0)
        return element('text', { ...style, x: at.x + 14, y: at.y + 4 }, cut(scenario.behaviours[k(shape.outputs)], layout.longest));
    if (id === shape.bias)
        return element('text', { ...style, x: at.x, y: at.y + 24, 'text-anchor': 'middle' }, 'bias');
    // A hidden unit's name stands in its disc, where eight of them in a
    // column leave room, dark or light against its shade.
    return element('text', {
        ...style, class: `lab-network-name inside${output > 0.5 ? ' on-dark' : ''}`, x: at.x, y: at.y + 3.5, 'text-anchor': 'middle',
    }, `h${k(shape.hidden) + 1}`);
}

// Draws in `container` the `network` (network() of the engine view) of
// `shape` and `scenario` (the engine's), named by `title`.
export function drawNetwork(container, { shape, scenario, network, title }) {
    const layout = container.clientWidth < narrowBelow ? narrow : wide;
    const places = placesOf(shape, layout);
    const height = places.get(shape.bias).y + 34;
    const links = network.links.map(({ from, to, weight }) => {
        const [a, b] = [places.get(from), places.get(to)];
        return element('line', {
            x1: a.x, y1: a.y, x2: b.x, y2: b.y, class: weight < 0 ? 'link negative' : 'link positive',
            'stroke-width': strokeWidth(weight),
        });
    });
    const units = network.units.map((unit) => {
        const at = places.get(unit.id);
        return element('g', { class: 'unit' }, element('circle', { cx: at.x, cy: at.y, r: radius, fill: shade(unit.output) }),
            labelOf(unit, at, shape, scenario, layout));
    });
    container.replaceChildren(element('svg', {
        role: 'img', 'aria-label': title, viewBox: `0 0 ${layout.width} ${height}`, width: layout.width,
        class: layout === narrow ? 'narrow' : '',
    }, element('g', {}, ...links), element('g', {}, ...units)));
}
