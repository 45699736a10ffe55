// SPDX-License-Identifier: MIT
// The map of a sweep (lab_sweep.js), an SVG as the lab's chart is: one
// axis per swept setting, each cell coloured by its learnt count on the
// scale of `learntScale`, the cells that never learn white with a cross,
// velmor's own settings ringed. Over the start alone it is a histogram of
// the learnt counts, with a hatched bar of the starts that never learn.
// Each cell (or bar) is a button: hover or focus gives its figures, a
// click, a tap, Enter or Space runs it as a lab run (`runCell`); the arrow
// keys move between them, one tab stop for the whole map. The table of
// cells behind the map (`table`) says the same in words. While a sweep
// runs the map is drawn as its cells come in (`begin`, then `add`): where
// a cell is not yet in, the grid's pale ground shows, without a button.

// The scale of learnt counts: a cell is coloured by the first bin whose
// upper end is at least its count, dark for those that learn soonest.
const learntBins = [
    { upTo: 100, colour: '#440154' },
    { upTo: 300, colour: '#414487' },
    { upTo: 1000, colour: '#2a788e' },
    { upTo: 3000, colour: '#22a884' },
    { upTo: 10000, colour: '#7ad151' },
    { upTo: 32767, colour: '#fde725' },
];

// The scale's bins for a problem of `patterns` training patterns, each
// { from, upTo, colour }: the first from `patterns`, since no run learns
// before every pattern has been presented once (run_lab), 3 for the story.
export const learntScale = (patterns) => learntBins.map(({ upTo, colour }, k) => ({
    from: k === 0 ? patterns : learntBins[k - 1].upTo + 1, upTo, colour,
}));
const neverColour = '#ffffff';
const pendingColour = '#e8e8e8';
const markColour = '#1a1a1a';
const focusColour = '#d4351c';
const svgSpace = 'http://www.w3.org/2000/svg';
const fontAttributes = { 'font-family': 'sans-serif', 'font-size': 12, fill: markColour };
const margin = { left: 64, right: 12, top: 12, bottom: 44 };
const mostBars = 16;
const mostGridHeight = 480;
const mostStripHeight = 48;

function element(name, attributes, ...children) {
    const made = document.createElementNS(svgSpace, name);
    for (const [key, value] of Object.entries(attributes))
        made.setAttribute(key, String(value));
    made.append(...children);
    return made;
}

// A setting as the map writes it: a start whole, others to four digits.
export const figureText = (value) => String(Number.isInteger(value) ? value : Number(value.toPrecision(4)));
const learntText = (learntAt) => (learntAt === null ? 'never learnt' : `learnt after ${learntAt}`);
const binColour = (learntAt) => learntBins.find(({ upTo }) => learntAt <= upTo).colour;
// The swept settings of `settings`, in words.
const placeText = (axes, settings) => axes.map(({ setting }) => `${setting} ${figureText(settings[setting])}`).join(', ');

// Where `value` lies along an axis of `values`, in steps from the first;
// undefined when outside it.
function stepOf(values, value) {
    if (values.length === 1)
        return values[0] === value ? 0 : undefined;
    const step = ((value - values[0]) / (values.at(-1) - values[0])) * (values.length - 1);
    return step >= 0 && step <= values.length - 1 ? step : undefined;
}

// The labels of an axis of `count` cells `size` px apart: at most one per
// 48 px, the first and the last always, the last in place of one too near.
function labelled(count, size) {
    const every = Math.max(1, Math.ceil(48 / size));
    const picked = [];
    for (let k = 0; k < count; k += every)
        picked.push(k);
    if (picked.at(-1) !== count - 1) {
        if (count - 1 - picked.at(-1) < every)
            picked.pop();
        picked.push(count - 1);
    }
    return picked;
}

// The bars of a histogram of the learnt counts of `cells`: up to mostBars
// of equal width from the least to the greatest, then the cells that
// never learn; each { low, high, cells } (low and high null for the last).
function barsOf(cells) {
    const learnt = cells.filter(({ learntAt }) => learntAt !== null);
    const bars = [];
    if (learnt.length > 0) {
        const least = Math.min(...learnt.map(({ learntAt }) => learntAt));
        const most = Math.max(...learnt.map(({ learntAt }) => learntAt));
        const width = Math.ceil((most - least + 1) / mostBars);
        for (let low = least; low <= most; low += width)
            bars.push({ low, high: low + width - 1, cells: learnt.filter(({ learntAt }) => learntAt >= low && learntAt < low + width) });
    }
    bars.push({ low: null, high: null, cells: cells.filter(({ learntAt }) => learntAt === null) });
    return bars;
}

export class SweepMap {
    // Draws in `container`, tells `figures` (a paragraph) of the cell
    // hovered or focused, and runs a cell's settings with `runCell`.
    constructor(container, figures, own, runCell) {
        Object.assign(this, { container, figures, own, runCell, swept: null, width: 0 });
        this.wire();
        new ResizeObserver(() => {
            if (this.swept !== null && Math.max(container.clientWidth, 280) !== this.width)
                this.render();
        }).observe(container);
    }

    draw(swept) {
        this.swept = swept;
        this.render();
    }

    // The map of a sweep over `axes` of `count` cells, none of them in yet.
    begin(axes, count) {
        this.draw({ axes, cells: Array.from({ length: count }) });
    }

    // Draws the cells come in since the last draw, each { index, cell }
    // as lab.sweep's onProgress gives them: over starts the histogram
    // again, which is a few bars, and in a grid each new cell alone, so
    // that a frame's work is its new cells and not the whole map.
    add(arrived) {
        for (const { index, cell } of arrived)
            this.swept.cells[index] = cell;
        if (this.layout === undefined) {
            this.render();
            return;
        }
        const added = arrived.map(({ index }) => {
            const button = this.cellButton(index);
            this.buttons[index] = button;
            return button;
        });
        this.cellGroup.append(...added);
        if (!this.drawnButtons().some((button) => button.getAttribute('tabindex') === '0'))
            this.buttons[arrived[0].index].setAttribute('tabindex', '0');
    }

    // Draws the whole map afresh; the cell or bar that had the focus keeps
    // it, as the histogram is drawn again while its starts come in.
    render() {
        const { axes } = this.swept;
        const focused = this.buttons?.indexOf(document.activeElement) ?? -1;
        this.width = Math.max(this.container.clientWidth, 280);
        const onlyStarts = axes.length === 1 && axes[0].setting === 'start';
        this.layout = undefined;
        const { height, parts, buttons, summary } = onlyStarts ? this.histogram() : this.grid();
        this.buttons = buttons;
        this.svg = element('svg', { xmlns: svgSpace, width: this.width, height, viewBox: `0 0 ${this.width} ${height}`,
            role: 'group', 'aria-label': summary },
        element('rect', { x: 0, y: 0, width: this.width, height, fill: '#ffffff' }), ...parts);
        this.focusRing = element('rect', { fill: 'none', stroke: focusColour, 'stroke-width': 3, visibility: 'hidden' });
        this.svg.append(this.focusRing);
        buttons.find((button) => button !== undefined)?.setAttribute('tabindex', '0');
        this.container.replaceChildren(this.svg);
        if (focused >= 0 && buttons[focused] !== undefined)
            this.focusOn(buttons[focused]);
    }

    // The grid of one or two swept settings, the first across.
    grid() {
        const { axes, cells } = this.swept;
        const [across, up = { setting: null, values: [null] }] = axes;
        // Square cells, the grid at most the width and mostGridHeight high;
        // a strip of one setting's cells mostStripHeight high.
        const side = Math.min((this.width - margin.left - margin.right) / across.values.length,
            up.setting === null ? Infinity : mostGridHeight / up.values.length);
        const size = { x: side, y: up.setting === null ? Math.min(mostStripHeight, side * 4) : side };
        const plotWidth = side * across.values.length;
        const plotHeight = size.y * up.values.length;
        const x = (i) => margin.left + i * size.x;
        const y = (j) => margin.top + (up.values.length - 1 - j) * size.y;
        this.layout = { x, y, size, upCount: up.values.length };
        const buttons = cells.map((cell, k) => (cell === undefined ? undefined : this.cellButton(k)));
        this.cellGroup = element('g', { class: 'cells' }, ...buttons.filter((button) => button !== undefined));
        const bottom = margin.top + plotHeight;
        // The cells not yet in show the pale ground under the grid.
        const ground = element('rect', { x: margin.left, y: margin.top, width: plotWidth, height: plotHeight, fill: pendingColour });
        const parts = [ground, this.cellGroup,
            ...this.axisLabels(across, labelled(across.values.length, size.x), (k) => [x(k) + size.x / 2, bottom + 16], 'middle'),
            element('text', { ...fontAttributes, x: margin.left + plotWidth / 2, y: bottom + 36, 'text-anchor': 'middle' }, across.setting)];
        if (up.setting !== null) {
            parts.push(...this.axisLabels(up, labelled(up.values.length, size.y), (k) => [margin.left - 6, y(k) + size.y / 2 + 4], 'end'),
                element('text', { ...fontAttributes, x: 12, y: margin.top + plotHeight / 2, 'text-anchor': 'middle',
                    transform: `rotate(-90 12 ${margin.top + plotHeight / 2})` }, up.setting));
        }
        parts.push(...this.ownMark(across, up, x, y, size));
        const never = cells.filter((cell) => cell?.learntAt === null).length;
        const summary = `A map of ${cells.length} lab runs over ${axes.map(({ setting }) => setting).join(' and ')}, `
            + `${never} of them never learnt; each cell a button that runs it`;
        return { height: bottom + margin.bottom, parts, buttons, summary };
    }

    // The box of cell k of the grid, and where it is across and up.
    cellPlace(k) {
        const { x, y, size, upCount } = this.layout;
        const [i, j] = [Math.floor(k / upCount), k % upCount];
        return { x: x(i), y: y(j), width: size.x, height: size.y, across: i, up: j };
    }

    // The button of cell k of the grid: its colour, and a cross when it
    // never learnt.
    cellButton(k) {
        const cell = this.swept.cells[k];
        const { across, up, ...box } = this.cellPlace(k);
        const never = cell.learntAt === null;
        const button = element('g', { role: 'button', tabindex: '-1', 'aria-label': this.cellText(cell), 'data-cell': k },
            element('rect', { ...box, fill: never ? neverColour : binColour(cell.learntAt), stroke: '#ffffff', 'stroke-width': 0.5 }));
        if (never) {
            const inset = Math.min(box.width, box.height) * 0.2;
            const [left, right, top, bottom] = [box.x + inset, box.x + box.width - inset, box.y + inset, box.y + box.height - inset];
            button.append(element('path', { d: `M${left} ${top}L${right} ${bottom}M${right} ${top}L${left} ${bottom}`,
                stroke: markColour, 'stroke-width': 1.2 }));
        }
        button.place = { ...box, across, up };
        return button;
    }

    axisLabels({ values }, picked, at, anchor) {
        return picked.map((k) => {
            const [x, y] = at(k);
            return element('text', { ...fontAttributes, x, y, 'text-anchor': anchor, 'aria-hidden': 'true' }, figureText(values[k]));
        });
    }

    // A ring where velmor's own settings lie in the grid, when they do.
    ownMark(across, up, x, y, size) {
        const i = stepOf(across.values, this.own[across.setting]);
        const j = up.setting === null ? 0 : stepOf(up.values, this.own[up.setting]);
        if (i === undefined || j === undefined)
            return [];
        const [cx, cy] = [x(i) + size.x / 2, y(j) + size.y / 2];
        const r = Math.max(5, Math.min(size.x, size.y) * 0.45);
        return [element('g', { class: 'own', 'aria-hidden': 'true' },
            element('circle', { cx, cy, r, fill: 'none', stroke: '#ffffff', 'stroke-width': 5 }),
            element('circle', { cx, cy, r, fill: 'none', stroke: markColour, 'stroke-width': 2 }))];
    }

    // The histogram of a sweep over the start alone.
    histogram() {
        const cells = this.swept.cells.filter((cell) => cell !== undefined);
        const bars = barsOf(cells);
        const plotWidth = this.width - margin.left - margin.right;
        const plotHeight = 180;
        const most = Math.max(...bars.map((bar) => bar.cells.length), 1);
        const barWidth = plotWidth / bars.length;
        const bottom = margin.top + plotHeight;
        const ownCell = cells.find(({ settings }) => settings.start === this.own.start);
        const hatch = element('pattern', { id: 'lab-map-hatch', width: 6, height: 6, patternUnits: 'userSpaceOnUse', patternTransform: 'rotate(45)' },
            element('rect', { width: 6, height: 6, fill: neverColour }),
            element('line', { x1: 0, y1: 0, x2: 0, y2: 6, stroke: markColour, 'stroke-width': 2 }));
        const buttons = bars.map((bar, k) => {
            const height = (bar.cells.length / most) * plotHeight;
            const box = { x: margin.left + k * barWidth + 1, y: bottom - height, width: Math.max(barWidth - 2, 1), height };
            const button = element('g', { role: 'button', tabindex: '-1', 'aria-label': this.barText(bar), 'data-bar': k },
                element('rect', { x: box.x, y: margin.top, width: box.width, height: plotHeight, fill: '#ffffff' }),
                element('rect', { ...box, fill: bar.low === null ? 'url(#lab-map-hatch)' : '#2a788e', stroke: markColour, 'stroke-width': 1 }));
            button.place = { x: box.x, y: margin.top, width: box.width, height: plotHeight, across: k, up: 0 };
            button.bar = bar;
            if (ownCell !== undefined && bar.cells.includes(ownCell))
                button.append(element('text', { ...fontAttributes, x: box.x + box.width / 2, y: box.y - 4, 'text-anchor': 'middle', 'aria-hidden': 'true' }, '▼'));
            return button;
        });
        const labels = buttons.map(({ bar, place }) => element('text', { ...fontAttributes, x: place.x + place.width / 2, y: bottom + 16,
            'text-anchor': 'middle', 'aria-hidden': 'true' }, bar.low === null ? 'never' : String(bar.low)))
            .filter((_, k) => k % Math.max(1, Math.ceil(48 / barWidth)) === 0 || k === bars.length - 1);
        const never = bars.at(-1).cells.length;
        const parts = [element('defs', {}, hatch), element('g', { class: 'bars' }, ...buttons), ...labels,
            element('text', { ...fontAttributes, x: margin.left + plotWidth / 2, y: bottom + 36, 'text-anchor': 'middle' }, 'learnt after (iterations)'),
            element('text', { ...fontAttributes, x: margin.left - 6, y: margin.top + 10, 'text-anchor': 'end' }, String(most)),
            element('text', { ...fontAttributes, x: margin.left - 6, y: bottom, 'text-anchor': 'end' }, '0')];
        const summary = `A histogram of the learnt counts of ${cells.length} starts, ${never} of which never learn; each bar a button that runs its first start`;
        return { height: bottom + margin.bottom, parts, buttons, summary };
    }

    cellText(cell) {
        const { settings, learntAt, finalErrors } = cell;
        return `${placeText(this.swept.axes, settings)}: ${learntText(learntAt)} in ${settings.iterations}; final errors ${finalErrors.map((error) => error.toPrecision(3)).join(', ')}`;
    }

    barText({ low, high, cells }) {
        const starts = cells.length === 1 ? '1 start' : `${cells.length} starts`;
        return low === null ? `never learnt: ${starts}` : `learnt after ${low} to ${high}: ${starts}`;
    }

    // The map's buttons, each a cell or a bar: hover and focus give its
    // figures, a click or Enter or Space runs it, the arrows move between
    // them. The listeners are the container's, so that a cell drawn as it
    // comes in needs none of its own (on the SVG they would make it a tab
    // stop in Chromium).
    wire() {
        const show = (button) => {
            this.figures.textContent = button.getAttribute('aria-label');
        };
        const run = (button) => {
            show(button);
            const cell = button.bar === undefined ? this.swept.cells[Number(button.dataset.cell)] : button.bar.cells[0];
            if (cell !== undefined)
                this.runCell(cell.settings);
        };
        const on = (type, act) => this.container.addEventListener(type, (event) => {
            const button = event.target.closest('[role="button"]');
            if (button !== null)
                act(button, event);
        });
        on('pointerover', show);
        on('focusin', (button) => {
            show(button);
            const { x, y, width, height } = button.place;
            Object.entries({ x, y, width, height, visibility: 'visible' }).forEach(([key, value]) => this.focusRing.setAttribute(key, value));
        });
        on('focusout', () => this.focusRing.setAttribute('visibility', 'hidden'));
        on('click', run);
        on('keydown', (button, event) => {
            const to = this.moved(button.place, event.key);
            if (event.key === 'Enter' || event.key === ' ') {
                event.preventDefault();
                run(button);
            } else if (to !== undefined) {
                event.preventDefault();
                this.focusOn(to);
            }
        });
    }

    // The button that `key` moves to from `place`, or undefined.
    moved({ across, up }, key) {
        const step = { ArrowRight: [1, 0], ArrowLeft: [-1, 0], ArrowUp: [0, 1], ArrowDown: [0, -1] }[key];
        const drawn = this.drawnButtons();
        if (key === 'Home' || key === 'End')
            return key === 'Home' ? drawn[0] : drawn.at(-1);
        if (step === undefined)
            return undefined;
        return drawn.find(({ place }) => place.across === across + step[0] && place.up === up + step[1]);
    }

    // The buttons of the cells that have come in, in grid order.
    drawnButtons() {
        return this.buttons.filter((button) => button !== undefined);
    }

    focusOn(button) {
        for (const each of this.drawnButtons())
            each.setAttribute('tabindex', each === button ? '0' : '-1');
        button.focus();
    }

    // The cells as a table's rows: each swept setting, the learnt count and
    // the final errors, one per training pattern.
    rows() {
        const { axes, cells } = this.swept;
        return cells.map(({ settings, learntAt, finalErrors }) => [...axes.map(({ setting }) => figureText(settings[setting])),
            learntAt === null ? 'never' : String(learntAt), ...finalErrors.map((error) => error.toPrecision(3))]);
    }
}
