// SPDX-License-Identifier: MIT
// The learning curve: the error of the Wolf, Grandma and the Woodcutter over
// every training iteration of the session, on a log scale, with the 0.01
// line below which the Learn report counts a pattern as learnt. The chart
// draws the errors' decimal logarithms on a plain scale, labelled as powers
// of ten: the errors of a long training fall below 1e-16, where a chart's
// own log scale runs out of decimals for its ticks. It takes the
// new part of the engine's record at each turn. A chart a few hundred pixels
// wide shows a few thousand points at most: past that, one training cycle
// (three iterations, one per pattern) in two, then in four, and so on, is
// kept, and always the latest.
import '../shell/number_locale.js';
import uPlot from '../vendor/uPlot.esm.js';
import { element, lineKey, picture, text } from './figure_files.js';

// Each pattern's line differs from the others in dash and in lightness as
// well as in hue, so that it is told apart without colour vision: the Wolf
// solid vermilion, Grandma long blue dashes, the Woodcutter black dots. The
// 0.01 line is thin, grey, and dashed and dotted in turn. By pattern number.
export const patternLines = [
    { stroke: '#d55e00', dash: [], cap: 'butt' },
    { stroke: '#0072b2', dash: [10, 5], cap: 'butt' },
    { stroke: '#000000', dash: [0.5, 4.5], cap: 'round' },
];
const lineWidth = 2.25;
export const learntLine = { stroke: '#6f6f6f', dash: [12, 4, 2, 4], cap: 'butt', width: 1 };
const mostCycles = 2000;
// A saved curve's size, and its plot's box in it: the error's ticks and
// name on the left, the iteration's and the keys below.
const curveSize = { width: 640, height: 330 };
const curveBox = { left: 72, right: 624, top: 36, bottom: 250 };

// An error, from its logarithm, as the legend shows it.
const figure = (u, value) => (value == null ? '–' : (10 ** value).toPrecision(6));

// A power of ten as a person reads it: 1, 0.1, 0.01, 0.001 and 0.0001 in
// decimals, the smaller ones as 10⁻⁵, 10⁻⁶ ..., whose zeros are not to be
// counted.
const superscript = (text) => [...text].map((c) => '⁰¹²³⁴⁵⁶⁷⁸⁹⁻'['0123456789-'.indexOf(c)]).join('');
const powerOfTen = (exponent) => (exponent >= -4 ? String(Number(`1e${exponent}`)) : `10${superscript(String(exponent))}`);
export const powersOfTen = (u, ticks) => ticks.map(powerOfTen);

// The legend's key of a line: a short piece of it, dashed as it is drawn.
const svgSpace = 'http://www.w3.org/2000/svg';
function keyOf({ label, stroke, dash, cap, width = lineWidth }) {
    const key = document.createElement('span');
    key.className = 'curve-key';
    const sample = document.createElementNS(svgSpace, 'svg');
    sample.setAttribute('width', '32');
    sample.setAttribute('height', '10');
    sample.setAttribute('aria-hidden', 'true');
    const line = document.createElementNS(svgSpace, 'line');
    for (const [name, value] of Object.entries({
        x1: 2, y1: 5, x2: 30, y2: 5, stroke, 'stroke-width': width,
        'stroke-dasharray': dash.join(' '), 'stroke-linecap': cap,
    }))
        line.setAttribute(name, value);
    sample.append(line);
    key.append(sample, label);
    return key;
}

export class LearningCurve {
    // Draws in `container`, naming the patterns as the scenario does and
    // drawing the line of the Learn report's error threshold (scenario()
    // and training() of the engine view).
    constructor(container, { patternNames }, { errorThreshold }) {
        const patterns = patternNames.map((label, k) => ({ label, ...patternLines[k] }));
        const learnt = { label: `${errorThreshold} line`, ...learntLine };
        this.learntBelow = Math.log10(errorThreshold);
        // The keys of a saved curve: each pattern's line, and the 0.01 line's.
        this.keys = [...patterns, { ...learntLine, label: `${errorThreshold}: learnt below` }];
        this.iterationLabel = new Intl.NumberFormat(navigator.language).format;
        this.cycles = [];            // the iteration that starts each cycle kept
        this.errors = [[], [], []];  // per pattern, log10 of the error in that cycle
        this.taken = 0;              // how many entries of the record were taken
        this.lastIteration = 0;      // the iteration of the last one, from 1
        this.stride = 1;             // cycles kept: those whose number it divides
        this.chart = new uPlot({
            width: Math.max(container.clientWidth, 200),
            height: 240,
            scales: { x: { time: false } },
            series: [
                { label: 'iteration', value: (u, value) => (value == null ? '–' : value) },
                ...patterns.map((pattern) => ({
                    label: keyOf(pattern), stroke: pattern.stroke, dash: pattern.dash, cap: pattern.cap,
                    width: lineWidth, spanGaps: true, value: figure, points: { show: false },
                })),
                // The 0.01 line is in the legend as a key, without a figure.
                {
                    label: keyOf(learnt), class: 'learnt-line', stroke: learnt.stroke, dash: learnt.dash,
                    width: learnt.width, value: () => '', points: { show: false },
                },
            ],
            legend: { markers: { show: false } },
            axes: [{ label: 'iteration' },
                { label: 'error', size: 64, incrs: [1, 2, 5, 10, 20, 50], values: powersOfTen }],
        }, this.data(), container);
        new ResizeObserver(() => this.chart.setSize({
            width: Math.max(container.clientWidth, 200), height: 240,
        })).observe(container);
    }

    // Takes the part of the engine's record that is new since the last
    // turn, from `view`, window.velmor. The record keeps its entries in
    // place until it thins its tail; then the entry taken last has moved,
    // and the curve finds its place in the whole record.
    update(view) {
        let from = this.taken;
        let iterations = view.errorIterations(Math.max(from - 1, 0));
        if (from > 0 && iterations[0] !== this.lastIteration) {
            iterations = view.errorIterations();
            from = firstAfter(iterations, this.lastIteration);
            iterations = iterations.subarray(from);
        } else if (from > 0) {
            iterations = iterations.subarray(1);
        }
        if (iterations.length === 0)
            return;
        const errors = view.errors(from);
        iterations.forEach((iteration, k) => this.add(iteration, errors[k]));
        this.taken = from + iterations.length;
        this.lastIteration = iterations[iterations.length - 1];
        this.chart.setData(this.data());
    }

    // Iteration t, from 1, presents pattern (t - 1) % 3; its cycle starts at
    // the Wolf's iteration.
    add(iteration, error) {
        const pattern = (iteration - 1) % 3;
        const start = iteration - pattern;
        if (this.cycles.at(-1) !== start) {
            if (this.cycles.length > 0 && !this.kept(this.cycles.at(-1)))
                this.dropLast();
            this.cycles.push(start);
            for (const column of this.errors)
                column.push(null);
        }
        this.errors[pattern][this.cycles.length - 1] = Math.log10(error);
        if (this.cycles.length > mostCycles)
            this.thin();
    }

    kept(start) {
        return ((start - 1) / 3) % this.stride === 0;
    }

    dropLast() {
        this.cycles.pop();
        for (const column of this.errors)
            column.pop();
    }

    thin() {
        this.stride *= 2;
        const keep = this.cycles.map((start, at) => this.kept(start) || at === this.cycles.length - 1);
        this.cycles = this.cycles.filter((_, at) => keep[at]);
        this.errors = this.errors.map((column) => column.filter((_, at) => keep[at]));
    }

    data() {
        return [this.cycles, ...this.errors, this.cycles.map(() => this.learntBelow)];
    }

    // The curve as an SVG picture titled `title`, from the points that the
    // chart draws, on a log scale of whole decades that holds the 0.01
    // line, with the patterns' dashes and a key of each line under it.
    svg(title) {
        const values = this.errors.flat().filter((value) => value !== null);
        const y = { low: Math.floor(Math.min(this.learntBelow, ...values)), high: Math.ceil(Math.max(0, ...values)) };
        const x = { low: this.cycles[0] ?? 1, high: Math.max(this.cycles.at(-1) ?? 1, (this.cycles[0] ?? 1) + 1) };
        const { left, right, top, bottom } = curveBox;
        const px = (value) => left + ((value - x.low) / (x.high - x.low)) * (right - left);
        const py = (value) => top + ((y.high - value) / (y.high - y.low)) * (bottom - top);
        const grid = { stroke: '#e3e3e3' };
        const ticks = [
            ...ticksOf(y.low, y.high, 8).map((value) => element('g', { class: 'tick y' },
                element('line', { x1: left, x2: right, y1: py(value), y2: py(value), ...grid }),
                text({ x: left - 6, y: py(value) + 4, 'text-anchor': 'end' }, powerOfTen(value)))),
            ...ticksOf(x.low, x.high, 7).map((value) => element('g', { class: 'tick x' },
                element('line', { x1: px(value), x2: px(value), y1: top, y2: bottom, ...grid }),
                text({ x: px(value), y: bottom + 16, 'text-anchor': 'middle' }, this.iterationLabel(value)))),
        ];
        const line = ({ stroke, dash, cap, width = lineWidth }) => ({
            fill: 'none', stroke, 'stroke-width': width, 'stroke-linecap': cap, 'stroke-dasharray': dash.join(' ') || 'none',
        });
        const curves = this.errors.map((column, k) => element('path', {
            d: pathOf(column.map((value, at) => (value === null ? null : [px(this.cycles[at]), py(value)]))),
            ...line(patternLines[k]),
        }));
        const middle = (top + bottom) / 2;
        return picture(curveSize.width, curveSize.height, title,
            text({ x: left, y: 20, 'font-size': 14 }, title), ...ticks,
            text({ x: (left + right) / 2, y: bottom + 34, 'text-anchor': 'middle' }, 'iteration'),
            text({ x: 14, y: middle, 'text-anchor': 'middle', transform: `rotate(-90 14 ${middle})` }, 'error'),
            element('g', { class: 'threshold' }, element('line', {
                x1: left, x2: right, y1: py(this.learntBelow), y2: py(this.learntBelow), ...line(learntLine),
            })),
            element('g', { class: 'curves' }, ...curves),
            ...this.keys.flatMap((key, k) => lineKey(left + 140 * k, curveSize.height - 20, key, key.label)));
    }
}

// The ticks from `low` to `high`: the multiples of one step, 1, 2 or 5
// times a power of ten, fewer than `fewer`.
function ticksOf(low, high, fewer) {
    let step = 1;
    for (let power = 1; (high - low) / step >= fewer; power *= 10)
        step = [1, 2, 5].map((m) => m * power).find((s) => (high - low) / s < fewer) ?? 10 * power;
    const ticks = [];
    for (let tick = Math.ceil(low / step) * step; tick <= high; tick += step)
        ticks.push(tick);
    return ticks;
}

// A path through the points, [x, y] or null; a null is stepped over, as
// the chart spans its gaps.
const pathOf = (points) => points.filter((point) => point !== null)
    .map(([x, y], k) => `${k === 0 ? 'M' : 'L'}${x.toFixed(2)} ${y.toFixed(2)}`).join(' ');

// The index of the first entry of the sorted `iterations` after `iteration`.
function firstAfter(iterations, iteration) {
    let low = 0;
    let high = iterations.length;
    while (low < high) {
        const middle = (low + high) >> 1;
        if (iterations[middle] <= iteration)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}
