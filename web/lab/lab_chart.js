// SPDX-License-Identifier: MIT
// The lab's chart, an SVG that is also the file saved: each run's learning
// curves, the error of the Wolf, Grandma and the Woodcutter at every
// iteration, drawn over those of velmor's own settings (wide and light
// grey, so that a run with the same settings shows in them) on the log
// scale of the session's curve, with the labelled line of the Learn
// report's error threshold. A pattern keeps its dash of the session's
// curve (learning_curve.js); each run has a colour of its own, which the
// table of runs shows beside it. Past 1,000 cycles of three iterations,
// one cycle in two is drawn, then one in three and so on, and always the
// last. An error below the floor, 10⁻³⁰, is drawn at the floor, so that
// the scale keeps the decades where the runs differ. On a problem of the
// lab's (lab_problem.js) a cycle is one iteration per training pattern,
// and each run has two curves, whatever its count of patterns: the worst
// training pattern's error in the cycle, solid, which falls below the
// threshold once every pattern is learnt, and the worst test pattern's,
// dashed.
import '../shell/number_locale.js';
import { element, font, picture, pngBlob, svgText } from '../panel/figure_files.js';
import { learntLine, patternLines, powersOfTen } from '../panel/learning_curve.js';

// Colours told apart from each other and from the grey, each at least 3:1
// against the chart's white.
export const runColours = ['#0072b2', '#c35a00', '#007a55', '#a8447c', '#6a5acd', '#7a6a00'];
export const floorPower = -30;
const ownColour = '#bdbdbd';
const gridColour = '#e3e3e3';
const mostCycles = 1000;
const height = 260;
// The plot's margins in the chart, in px: the error's ticks and name on
// the left, the iteration's below.
const margin = { left: 72, right: 16, top: 12, bottom: 46 };
// A white edge around a label, so that it reads over the curves.
const halo = { stroke: '#ffffff', 'stroke-width': 4, 'stroke-linejoin': 'round', 'paint-order': 'stroke' };

const widthOf = (container) => Math.max(container.clientWidth, 200);

// The cycles drawn of a chart `iterations` wide, of `size` iterations
// each (one per training pattern): their first iterations, counted from 0.
function cyclesDrawn(iterations, size) {
    const cycles = Math.ceil(iterations / size);
    const stride = Math.ceil(cycles / mostCycles);
    const drawn = [];
    for (let cycle = 0; cycle < cycles; cycle += stride)
        drawn.push(size * cycle);
    if (drawn.at(-1) !== size * (cycles - 1))
        drawn.push(size * (cycles - 1));
    return drawn;
}

// An error's height on the chart: its log, at the floor when below it;
// none past the run's end.
const heightOf = (error) => (error === undefined ? null : Math.max(Math.log10(error), floorPower));

// The worst of `count` errors of `errors` from `first`: none when the
// first is past the run's end.
function worst(errors, first, count) {
    if (first >= errors.length)
        return undefined;
    let most = errors[first];
    for (let k = 1; k < count && first + k < errors.length; ++k)
        most = Math.max(most, errors[first + k]);
    return most;
}

// The curves of a problem: the worst training pattern's error in each
// cycle, solid, and the worst test pattern's at its first iteration,
// dashed, in the run's colour; the story's, each pattern's error in the
// cycle, in its dash of the session's curve.
export const problemLines = [{ dash: [], cap: 'butt' }, { dash: [7, 4], cap: 'butt' }];

function curvesOf({ errors, testErrors }, starts, task) {
    if (task === null)
        return patternLines.map((line, k) => ({ ...line, values: starts.map((start) => heightOf(errors[start + k])) }));
    const training = starts.map((start) => heightOf(worst(errors, start, task.patterns)));
    if (task.tests === 0)
        return [{ ...problemLines[0], values: training }];
    const tests = starts.map((start) => heightOf(worst(testErrors, start * task.tests, task.tests)));
    return [{ ...problemLines[0], values: training }, { ...problemLines[1], values: tests }];
}

// The ticks from `low` to `high`: the multiples of one step, 1, 2 or 5
// times a power of ten, fewer than `fewer`.
function ticksOf(low, high, fewer) {
    let step = 1;
    for (let power = 1; (high - low) / step >= fewer; power *= 10)
        step = [power, 2 * power, 5 * power].find((each) => (high - low) / each < fewer) ?? 10 * power;
    const ticks = [];
    for (let tick = Math.ceil(low / step) * step; tick <= high; tick += step)
        ticks.push(tick);
    return ticks;
}

// The least and the greatest of the logs drawn, with those of the line.
function extentOf(lines, learntBelow) {
    let [low, high] = [learntBelow, learntBelow];
    for (const { values } of lines) {
        for (const value of values) {
            if (value !== null) {
                low = Math.min(low, value);
                high = Math.max(high, value);
            }
        }
    }
    return { low: Math.floor(low), high: Math.max(0, Math.ceil(high)) };
}

// A curve's path through `points`, [x, y] in px or null where it breaks.
function pathOf(points) {
    let d = '';
    let move = true;
    for (const point of points) {
        if (point === null) {
            move = true;
        } else {
            d += `${move ? 'M' : 'L'}${point[0].toFixed(2)} ${point[1].toFixed(2)}`;
            move = false;
        }
    }
    return d;
}

// The axes: grid lines and ticks labelled by `label`, and each axis's name.
function axesOf(x, y, place, iterationLabel) {
    const { left, top, right, bottom } = place.box;
    const vertical = x.ticks.map((tick) => element('g', { class: 'tick x' },
        element('line', { x1: place.x(tick), x2: place.x(tick), y1: top, y2: bottom, stroke: gridColour }),
        element('text', { ...font, x: place.x(tick), y: bottom + 16, 'text-anchor': 'middle' }, iterationLabel(tick))));
    const powers = powersOfTen(null, y.ticks);
    const horizontal = y.ticks.map((tick, k) => element('g', { class: 'tick y' },
        element('line', { x1: left, x2: right, y1: place.y(tick), y2: place.y(tick), stroke: gridColour }),
        element('text', { ...font, x: left - 6, y: place.y(tick) + 4, 'text-anchor': 'end' }, powers[k])));
    return [...vertical, ...horizontal,
        element('text', { ...font, x: (left + right) / 2, y: bottom + 38, 'text-anchor': 'middle' }, 'iteration'),
        element('text', { ...font, x: 14, y: (top + bottom) / 2, 'text-anchor': 'middle',
            transform: `rotate(-90 14 ${(top + bottom) / 2})` }, 'error')];
}

// The line of the threshold, labelled with its figure at its right end.
function thresholdOf(place, learntBelow, errorThreshold) {
    const { left, right } = place.box;
    const { stroke, dash, width } = learntLine;
    const y = place.y(learntBelow);
    return element('g', { class: 'threshold' },
        element('line', { x1: left, x2: right, y1: y, y2: y, stroke, 'stroke-width': width, 'stroke-dasharray': dash.join(' ') }),
        element('text', { ...font, ...halo, x: right - 4, y: y - 5, 'text-anchor': 'end' },
            `${errorThreshold}: learnt below`));
}

export class LabChart {
    // Draws in `container`, with the line of `errorThreshold`.
    constructor(container, errorThreshold) {
        this.container = container;
        this.errorThreshold = errorThreshold;
        this.learntBelow = Math.log10(errorThreshold);
        this.iterationLabel = new Intl.NumberFormat(navigator.language).format;
        this.drawn = null;
        this.width = 0;
        new ResizeObserver(() => {
            if (this.drawn !== null && widthOf(container) !== this.width)
                this.render();
        }).observe(container);
    }

    // Draws `runs` ({ number, colour, errors, testErrors }) over `own`,
    // velmor's own settings' { errors, testErrors }, across `iterations`
    // iterations, of the problem `task` ({ patterns, tests }, its counts),
    // or of the story when it is null.
    draw(own, runs, iterations, task = null) {
        this.drawn = { own, runs, iterations, task };
        this.render();
    }

    render() {
        const { own, runs, iterations, task } = this.drawn;
        this.width = widthOf(this.container);
        const starts = cyclesDrawn(iterations, task === null ? patternLines.length : task.patterns);
        const lines = [{ ...own, colour: ownColour, width: 5 }, ...runs.map((run) => ({ ...run, width: 2 }))]
            .flatMap((run) => curvesOf(run, starts, task).map((line) => ({ ...line, stroke: run.colour, width: run.width })));
        const x = { low: 1, high: Math.max(3, starts.at(-1) + 1) };
        const y = extentOf(lines, this.learntBelow);
        const box = { left: margin.left, right: this.width - margin.right, top: margin.top, bottom: height - margin.bottom };
        const place = {
            box,
            x: (value) => box.left + ((value - x.low) / (x.high - x.low)) * (box.right - box.left),
            y: (value) => box.top + ((y.high - value) / (y.high - y.low)) * (box.bottom - box.top),
        };
        x.ticks = ticksOf(x.low, x.high, Math.max(4, Math.floor((box.right - box.left) / 90)));
        y.ticks = ticksOf(y.low, y.high, 7);
        const curves = lines.map(({ stroke, dash, cap, width, values }) => element('path', {
            d: pathOf(values.map((value, k) => (value === null ? null : [place.x(starts[k] + 1), place.y(value)]))),
            fill: 'none', stroke, 'stroke-width': width, 'stroke-dasharray': dash.join(' '), 'stroke-linecap': cap,
        }));
        const numbers = runs.map(({ number }) => number);
        const title = numbers.length === 0 ? "velmor's own settings' learning curves"
            : `The learning curves of run${numbers.length === 1 ? ` ${numbers[0]}` : `s ${numbers[0]} to ${numbers.at(-1)}`}`
                + " over velmor's own settings'";
        this.svg = picture(this.width, height, title,
            ...axesOf(x, y, place, this.iterationLabel),
            element('g', { class: 'curves' }, ...curves),
            thresholdOf(place, this.learntBelow, this.errorThreshold));
        this.container.replaceChildren(this.svg);
    }

    // The chart as an SVG file's text.
    svgText() {
        return svgText(this.svg);
    }

    // A promise of the chart as a PNG, twice its size on the page.
    png() {
        return pngBlob(this.svg);
    }
}
