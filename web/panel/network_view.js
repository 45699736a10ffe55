// SPDX-License-Identifier: MIT
// The network as a picture: the input units named by their features, the
// hidden units, the output units named by their behaviours, the bias unit,
// and the links, as the engine view's shape() and network() give them. A link's colour and dash give its sign (solid blue
// positive, dashed orange negative), its width its size; a unit's shade its
// output. Pointing at, focusing or tapping a unit or a link shows its exact
// figures, kept up to date as training goes on, with the pass they come
// from. A click or a tap leaves the keyboard where it was (out of the
// picture); Tab and the arrow keys walk the picture. After a Recognize,
// each output unit carries a bar of its output against the threshold; in a
// walk-through, the units and links of its stage are lit, and the picture
// shows the iteration walked. The picture as drawn goes into files with a
// key of its encoding (figure_files.js).
import { drawnCopy, element, lineKey, lines } from './figure_files.js';

// Where each unit stands, by its layer and its place in it, in the
// picture's own coordinates (its viewBox), for the two layouts. The wide one is the panel's at a desk or on a tablet. On a
// phone the panel is as wide as the page, and the wide layout would shrink
// the names to 8 px type: the narrow one packs the columns closer, breaks
// long names in two lines and is about as tall as it is wide, so that its
// names (in the font size of velmor.css for svg.narrow, in user units) stand
// about 12 px tall at 320 px wide. Each layout also gives the units' radius,
// how far a name stands beside or above its unit's centre, and the longest
// line of a name (in characters) before it breaks at a space.
// A layout also gives the length of the bars that stand under the output
// units' names after a Recognize.
const wide = {
    width: 600, height: 340, radius: 11, apart: 16, above: 21, longest: Infinity, bar: 150,
    input: { x: 120, top: 30, step: 46 },
    hidden: { x: 260, top: 70, step: 75 },
    output: { x: 395, top: 22, step: 40 },
    bias: { x: 190, y: 296 },
};
const narrow = {
    width: 300, height: 300, radius: 9, apart: 13, above: 17, longest: 11, bar: 64,
    input: { x: 92, top: 22, step: 40 },
    hidden: { x: 150, top: 60, step: 70 },
    output: { x: 207, top: 22, step: 36 },
    bias: { x: 110, y: 258 },
};
// A column gives its x, its first unit's y and the step down to the next.
const place = ({ layer, at }, layout) => {
    if (layer === 'bias')
        return layout.bias;
    const { x, top, step } = layout[layer];
    return { x, y: top + step * at };
};

// A unit's layer ('input', 'hidden', 'output' or 'bias') and its place in
// it (0 for the first), from the engine view's shape().
function layerOf(id, { inputs, hidden, outputs }) {
    for (const [layer, ids] of Object.entries({ input: inputs, hidden, output: outputs })) {
        if (ids.includes(id))
            return { layer, at: ids.indexOf(id) };
    }
    return { layer: 'bias', at: 0 };
}
// The panel spans the page below 70rem, so the page's width is the
// picture's: under 28rem (448 px) the wide layout's names would be under
// 12 px.
const narrowScreen = '(max-width: 28rem)';

// A link's stroke width for its weight: thin near zero, at most 7.
export const strokeWidth = (weight) => Math.min(0.75 + 1.5 * Math.abs(weight), 7).toFixed(1);

// A unit's fill for its output, from white at 0 to dark grey at 1.
export const shade = (output) => {
    const level = Math.round(245 - 170 * Math.min(Math.max(output, 0), 1));
    return `rgb(${level},${level},${level})`;
};

export class NetworkView {
    // Builds the picture in `container` for the network's shape and the
    // scenario's texts (shape() and scenario() of the engine view);
    // `figures` is the element that shows the figures of the unit or link
    // chosen; `giveBackKeys()` hands the keyboard back to the terminal.
    constructor(container, figures, shape, scenario, giveBackKeys) {
        this.figures = figures;
        this.giveBackKeys = giveBackKeys;
        // By unit id.
        this.layers = [];
        this.names = [];
        this.shortNames = [];
        for (const id of [...shape.inputs, ...shape.hidden, ...shape.outputs, shape.bias]) {
            this.layers[id] = layerOf(id, shape);
            this.shortNames[id] = shortName(this.layers[id], scenario);
            this.names[id] = `${this.shortNames[id]} (${layerWord[this.layers[id].layer]}unit ${id})`;
        }
        this.svg = element('svg', {
            role: 'group', 'aria-label': 'The network: units and links. Arrow keys move between them.',
        });
        this.linkLayer = element('g', {});
        this.unitLayer = element('g', {});
        this.barLayer = element('g', { class: 'recognize-bars', 'aria-hidden': 'true' });
        this.svg.append(this.linkLayer, this.unitLayer, this.barLayer);
        container.append(this.svg);
        this.links = [];
        this.units = [];
        this.items = []; // units then links, in the order the arrow keys take
        this.chosen = null;
        this.drawn = new Map(); // element -> attributes last set
        this.live = null; // the engine's state as update() last gave it
        this.walked = null; // the iteration walked through, and its stage
        this.recognition = null; // the outputs and threshold of the Recognize the units show
        this.svg.addEventListener('keydown', (event) => this.moveByKey(event));
        // A phone turned on its side changes the layout.
        this.narrowScreen = window.matchMedia(narrowScreen);
        this.narrowScreen.addEventListener('change', () => this.layOut());
        this.layOut();
    }

    // Shows the network's state: network() of the engine view; `source`
    // says which pass its outputs are from: { recognize } true when a
    // Recognize came after the last iteration, whose name is `iteration`
    // ("iteration 250: the Woodcutter"; null before the first).
    update(network, source) {
        this.live = { network, source };
        if (this.items.length === 0)
            this.build(network);
        if (!this.walked)
            this.draw(network);
    }

    // Shows `iteration` (iteration() of the engine view) as a stage of the
    // walk-through leaves it: `stage.units` and `stage.links` lit, in its
    // pass, the links `stage.changed` at their new weights and the others at
    // the weights the iteration began with; null ends the walk.
    walk(iteration, stage, label) {
        this.walked = iteration && { iteration, stage, label };
        this.svg.classList.toggle('walking', iteration !== null);
        if (iteration === null) {
            for (const entry of this.items)
                entry.item.classList.remove('lit');
            this.draw(this.live.network);
            return;
        }
        this.svg.dataset.pass = stage.pass;
        const lit = new Set([...stage.units.map((id) => this.units[id]), ...stage.links.map((k) => this.links[k])]);
        for (const entry of this.items)
            entry.item.classList.toggle('lit', lit.has(entry));
        this.draw({
            units: iteration.units,
            links: iteration.links.map((link, k) => ({
                ...link, weight: stage.changed.has(k) ? link.weightAfter : link.weightBefore,
            })),
        });
    }

    // Shows after a Recognize its outputs against its threshold on the
    // output units: { outputs, threshold, printed } with `printed` whether
    // velmor printed each behaviour; null takes the bars away.
    showRecognition(recognition) {
        if (recognition === null && this.recognition === null)
            return;
        this.recognition = recognition;
        this.layOutBars(this.narrowScreen.matches ? narrow : wide);
    }

    draw(network) {
        network.links.forEach((link, at) => {
            const line = this.links[at];
            line.figures = link;
            this.set(line.shown, {
                'stroke-width': strokeWidth(link.weight),
                class: link.weight < 0 ? 'link negative' : 'link positive',
            });
        });
        network.units.forEach((unit, id) => {
            this.units[id].figures = unit;
            this.set(this.units[id].disc, { fill: shade(unit.output) });
        });
        if (this.chosen)
            this.showFigures(this.chosen);
    }

    // Sets the attributes that changed since the last turn.
    set(target, attributes) {
        const last = this.drawn.get(target) ?? {};
        for (const [key, value] of Object.entries(attributes)) {
            if (last[key] !== value)
                target.setAttribute(key, value);
        }
        this.drawn.set(target, attributes);
    }

    build(network) {
        for (const { from, to } of network.links) {
            const item = element('g', {
                tabindex: -1, role: 'img', 'aria-describedby': this.figures.id,
                'aria-label': `link from ${this.names[from]} to ${this.names[to]}`,
            });
            const shown = element('line', {});
            const target = element('line', { class: 'link-target' });
            item.append(shown, target);
            this.linkLayer.append(item);
            this.links.push(this.itemFor(item, { shown, lines: [shown, target], from, to }));
        }
        for (const { id } of network.units) {
            const item = element('g', {
                tabindex: -1, role: 'img', class: 'unit', 'aria-describedby': this.figures.id,
                'aria-label': this.names[id],
            });
            const disc = element('circle', {});
            item.append(disc);
            this.unitLayer.append(item);
            this.units.push(this.itemFor(item, { disc, id, label: null }));
        }
        this.items = [...this.units, ...this.links];
        this.items[0].item.setAttribute('tabindex', 0);
        this.layOut();
    }

    // The bars of the last Recognize under the output units' names: a track
    // from 0 to 1, the output's level, blue when printed, and a black mark at
    // the threshold.
    layOutBars(layout) {
        this.barLayer.replaceChildren();
        this.svg.classList.toggle('recognized', this.recognition !== null);
        if (!this.recognition)
            return;
        const { outputs, threshold, printed } = this.recognition;
        const clamp = (value) => Math.min(Math.max(value, 0), 1);
        outputs.forEach(({ id, output }, c) => {
            const at = place(this.layers[id], layout);
            const x = at.x + layout.apart;
            // Under the name's second line, when it has two (its lines stand
            // 1.2em apart, centred on the unit).
            const y = at.y + (this.units[id].lines > 1 ? layout.radius + 6 : layout.radius - 1);
            this.barLayer.append(
                element('rect', { class: 'bar-track', x, y, width: layout.bar, height: 5 }),
                element('rect', {
                    class: printed[c] ? 'bar-level printed' : 'bar-level',
                    x, y, width: (layout.bar * clamp(output)).toFixed(1), height: 5,
                }),
                element('line', {
                    class: 'bar-threshold', x1: x + layout.bar * clamp(threshold), x2: x + layout.bar * clamp(threshold),
                    y1: y - 2, y2: y + 7,
                }));
        });
    }

    // Places the units, their names and the links as the screen's width
    // asks (wide or narrow).
    layOut() {
        const layout = this.narrowScreen.matches ? narrow : wide;
        this.svg.setAttribute('viewBox', `0 0 ${layout.width} ${layout.height}`);
        this.svg.classList.toggle('narrow', layout === narrow);
        for (const { lines, from, to } of this.links) {
            const a = place(this.layers[from], layout);
            const b = place(this.layers[to], layout);
            for (const line of lines) {
                for (const [key, value] of Object.entries({ x1: a.x, y1: a.y, x2: b.x, y2: b.y }))
                    line.setAttribute(key, value);
            }
        }
        for (const unit of this.units) {
            const at = place(this.layers[unit.id], layout);
            for (const [key, value] of Object.entries({ cx: at.x, cy: at.y, r: layout.radius }))
                unit.disc.setAttribute(key, value);
            const label = labelOf(this.layers[unit.id].layer, this.shortNames[unit.id], at, layout);
            unit.lines = label.childElementCount || 1;
            if (unit.label)
                unit.label.replaceWith(label);
            else
                unit.disc.after(label);
            unit.label = label;
        }
        this.layOutBars(layout);
    }

    itemFor(item, parts) {
        const entry = { item, ...parts, figures: null };
        const choose = () => this.choose(entry);
        item.addEventListener('pointerenter', choose);
        item.addEventListener('focus', choose);
        // A click or tap chooses without taking the focus, so that where the
        // keys went before (the terminal, as a rule) they still go; if the
        // arrow keys had left the focus in the picture, it goes back to the
        // terminal. Nothing else is given the focus: on a touch screen that
        // would open the screen keyboard.
        item.addEventListener('pointerdown', (event) => event.preventDefault());
        item.addEventListener('click', () => {
            choose();
            if (this.svg.contains(document.activeElement))
                this.giveBackKeys();
        });
        return entry;
    }

    choose(entry) {
        this.chosen?.item.classList.remove('chosen');
        this.chosen = entry;
        entry.item.classList.add('chosen');
        this.showFigures(entry);
    }

    // The figures of a unit or link, each with the pass it comes from: an
    // output and a delta stand together only when one iteration set both.
    showFigures(entry) {
        const text = 'id' in entry ? this.unitFigures(entry) : this.linkFigures(entry);
        if (this.figures.textContent !== text)
            this.figures.textContent = text;
    }

    unitFigures({ id, figures }) {
        const name = this.names[id];
        if (this.walked) {
            const net = figures.net === null ? '' : `net input ${figures.net}, `;
            return `${name}, in ${this.walked.label}: ${net}output ${figures.output}, delta ${figures.delta}`;
        }
        const { recognize, iteration } = this.live.source;
        if (recognize)
            return `${name}, in the last Recognize: output ${figures.output}. A Recognize sets no delta: ` +
                `the deltas of ${iteration} are in the walk-through.`;
        return iteration === null
            ? `${name}, before any iteration: output ${figures.output}, delta ${figures.delta}`
            : `${name}, in ${iteration}: output ${figures.output}, delta ${figures.delta}`;
    }

    linkFigures({ from, to, figures }) {
        const name = `Link from ${this.names[from]} to ${this.names[to]}`;
        if (this.walked)
            return `${name}, in ${this.walked.label}: weight before ${figures.weightBefore}, change ` +
                `${figures.change} (gradient part ${figures.gradientPart} + momentum part ` +
                `${figures.momentumPart}), weight after ${figures.weightAfter}`;
        const { iteration } = this.live.source;
        return iteration === null
            ? `${name}: weight ${figures.weight}, no change yet`
            : `${name}: weight ${figures.weight}, last change ${figures.change}, in ${iteration}`;
    }

    // The picture as drawn, its styles written in, from `top` down, and a
    // key under it of what its links' colours, dashes and widths and its
    // units' shades mean, in the page's own styles: { parts, width, height }.
    drawnPicture(top) {
        const chosen = this.chosen?.item;
        chosen?.classList.remove('chosen');
        const [, , width, height] = this.svg.getAttribute('viewBox').split(' ').map(Number);
        const copy = drawnCopy(this.svg, top);
        chosen?.classList.add('chosen');
        const sign = (kind) => {
            const sample = element('line', { class: `link ${kind}` });
            this.svg.append(sample);
            const style = getComputedStyle(sample);
            const line = { stroke: style.stroke, dash: style.strokeDasharray === 'none' ? [] : [style.strokeDasharray] };
            sample.remove();
            return line;
        };
        const y = top + height + 20;
        const unitKey = (x, output, name) => [
            element('circle', { cx: x + 8, cy: y + 28, r: 7, fill: shade(output), stroke: '#202020', 'stroke-width': 1.5 }),
            ...lines(x + 20, y + 32, [name]),
        ];
        const parts = [copy,
            ...lineKey(8, y, sign('positive'), 'positive weight'),
            ...lineKey(148, y, sign('negative'), 'negative weight'),
            ...unitKey(8, 0, 'output 0'), ...unitKey(148, 1, 'output 1'),
            ...lines(8, y + 56, ['The wider a link, the larger its weight.'])];
        return { parts, width, height: y + 64 };
    }

    // Arrow keys walk the units and links; one of them at a time takes the
    // focus from Tab, so the picture is one stop on the way through the page.
    moveByKey(event) {
        const steps = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 };
        const at = this.items.findIndex((entry) => entry.item === document.activeElement);
        let next;
        if (event.key in steps)
            next = (at + steps[event.key] + this.items.length) % this.items.length;
        else if (event.key === 'Home' || event.key === 'End')
            next = event.key === 'Home' ? 0 : this.items.length - 1;
        else
            return;
        event.preventDefault();
        this.items[at]?.item.setAttribute('tabindex', -1);
        this.items[next].item.setAttribute('tabindex', 0);
        this.items[next].item.focus();
    }
}

// A unit as the picture labels it: its feature, h1, h2 ..., its behaviour,
// or bias.
function shortName({ layer, at }, { features, behaviours }) {
    if (layer === 'input')
        return features[at].trim();
    if (layer === 'hidden')
        return `h${at + 1}`;
    if (layer === 'output')
        return behaviours[at];
    return 'bias';
}

// A unit as the figures and the screen readers name it: its label, its
// layer and its id, e.g. "h1 (hidden unit 6)"; the bias is "bias (unit 16)".
const layerWord = { input: 'input ', hidden: 'hidden ', output: 'output ', bias: '' };

// Inputs are named on their left, outputs on their right, in one line or
// two; the hidden units above, the bias below.
function labelOf(layer, name, { x, y }, { radius, apart, above, longest }) {
    const text = (attributes, lines) => {
        const label = element('text', { ...attributes, 'aria-hidden': 'true' });
        if (lines.length === 1) {
            label.textContent = lines[0];
            return label;
        }
        // The lines stand 1.2em apart, centred on the unit as one line is.
        lines.forEach((line, at) => {
            const dy = at === 0 ? `${-0.6 * (lines.length - 1)}em` : '1.2em';
            const part = element('tspan', { x: attributes.x, dy });
            part.textContent = line;
            label.append(part);
        });
        return label;
    };
    if (layer === 'input')
        return text({ x: x - apart, y: y + 4, 'text-anchor': 'end' }, linesOf(name, longest));
    if (layer === 'output')
        return text({ x: x + apart, y: y + 4 }, linesOf(name, longest));
    // The bias's name hangs below its unit, whatever the font size, by more
    // than a line: Firefox's box of a name is its line's, some 1.2em above
    // the baseline.
    if (layer === 'bias')
        return text({ x, y: y + radius, dy: '1.35em', 'text-anchor': 'middle' }, [name]);
    return text({ x, y: y - above, 'text-anchor': 'middle' }, [name]);
}

// A name longer than `longest` characters breaks in two lines at the space
// that leaves the longer line shortest; a name without a space stays whole.
function linesOf(name, longest) {
    if (name.length <= longest)
        return [name];
    let best = [name];
    for (let at = name.indexOf(' '); at >= 0; at = name.indexOf(' ', at + 1)) {
        const lines = [name.slice(0, at), name.slice(at + 1)];
        if (best.length === 1 || Math.max(...lines.map((line) => line.length)) <
            Math.max(...best.map((line) => line.length)))
            best = lines;
    }
    return best;
}
