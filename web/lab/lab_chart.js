// SPDX-License-Identifier: MIT
// The lab's chart: each run's learning curves, the error of the Wolf,
// Grandma and the Woodcutter at every iteration, drawn over those of
// velmor's own settings (wide and light grey, so that a run with the same
// settings shows in them) on the log scale of the session's curve,
// with the line of the Learn report's error threshold, 0.01. A pattern
// keeps its dash of the session's curve
// (learning_curve.js); each run has a colour of its own, which the table of
// runs shows beside it. Past 1,000 cycles of three iterations, one cycle in
// two is drawn, then one in three and so on, and always the last.
import '../shell/number_locale.js';
import uPlot from '../vendor/uPlot.esm.js';
import { learntLine, patternLines, powersOfTen } from '../panel/learning_curve.js';

// Colours told apart from each other and from the grey, each at least 3:1
// against the chart's white.
export const runColours = ['#0072b2', '#c35a00', '#007a55', '#a8447c', '#6a5acd', '#7a6a00'];
const ownColour = '#bdbdbd';
const mostCycles = 1000;
const height = 260;

const widthOf = (container) => Math.max(container.clientWidth, 200);

// The cycles drawn of a chart `iterations` wide: their first iterations,
// counted from 0.
function cyclesDrawn(iterations) {
    const cycles = Math.ceil(iterations / 3);
    const stride = Math.ceil(cycles / mostCycles);
    const drawn = [];
    for (let cycle = 0; cycle < cycles; cycle += stride)
        drawn.push(3 * cycle);
    if (drawn.at(-1) !== 3 * (cycles - 1))
        drawn.push(3 * (cycles - 1));
    return drawn;
}

// A run's three curves at the cycles drawn: the log of each pattern's error
// in the cycle, none past the run's end.
const curvesOf = (errors, starts) => patternLines.map((_, k) => starts.map((start) => {
    const error = errors[start + k];
    return error === undefined ? null : Math.log10(error);
}));

export class LabChart {
    // Draws in `container`, with the line of `errorThreshold`.
    constructor(container, errorThreshold) {
        this.container = container;
        this.learntBelow = Math.log10(errorThreshold);
        this.chart = null;
        new ResizeObserver(() => this.chart?.setSize({ width: widthOf(container), height }))
            .observe(container);
    }

    // Draws `runs` ({ colour, errors }) over `own`, velmor's own settings'
    // errors, across `iterations` iterations.
    draw(own, runs, iterations) {
        const starts = cyclesDrawn(iterations);
        const lines = [{ colour: ownColour, errors: own, width: 5 }, ...runs.map((run) => ({ ...run, width: 2 }))];
        const series = [{ label: 'iteration' }];
        const data = [starts.map((start) => start + 1)];
        for (const { colour, errors, width } of lines) {
            const curves = curvesOf(errors, starts);
            patternLines.forEach(({ dash, cap }, k) => {
                series.push({ stroke: colour, dash, cap, width, spanGaps: false, points: { show: false } });
                data.push(curves[k]);
            });
        }
        const { stroke, dash, width } = learntLine;
        series.push({ stroke, dash, width, points: { show: false } });
        data.push(starts.map(() => this.learntBelow));
        this.chart?.destroy();
        this.chart = new uPlot({
            width: widthOf(this.container),
            height,
            scales: { x: { time: false } },
            series,
            legend: { show: false },
            cursor: { show: false },
            axes: [{ label: 'iteration' },
                { label: 'error', size: 64, incrs: [1, 2, 5, 10, 20, 50], values: powersOfTen }],
        }, data, this.container);
    }
}
