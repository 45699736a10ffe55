// SPDX-License-Identifier: MIT
// The lab's figures as a class sees and takes them away: the chart draws
// the last six runs, which the table marks, at most down to its floor, with
// the threshold's line labelled; on a phone the table's columns can all be
// read; the chart saved as SVG and PNG and the table as CSV hold the
// figures that the page shows, the engine's own.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { pageUnderTest, pngIn } from './velmor_page.mjs';

const velmorPage = pageUnderTest();

const own = { rate: 0.2, momentum: 0.9, start: 1 };
const floorPower = -30;
const tableRows = () => Array.from(document.querySelectorAll('#lab-table tbody tr'),
    (row) => Array.from(row.cells, (cell) => cell.textContent));

// Gives the page this file's readers of its chart and table, as
// window.chartIn and window.tableRows.
const readersIn = (page) => page.evaluate(`window.chartIn = ${chartIn}; window.tableRows = ${tableRows};`);

// A session with the lab open and the runs of `settings` trained, from a
// link that names them.
async function labWith(settings, viewport) {
    const fragment = `#lab=${settings.map(({ rate, momentum, start, iterations }) => [rate, momentum, start, iterations].join(',')).join(';')}`;
    const session = await velmorPage.open({ viewport, fragment });
    await session.page.waitForFunction((count) => document.querySelectorAll('#lab-table tbody tr').length === count,
        settings.length, { timeout: 120000 });
    await readersIn(session.page);
    return session;
}

// In the page: the chart in the SVG text `text`, read as a reader reads
// it: each path's points in the axes' figures (the iteration, and the
// error's decimal log), from the grid lines of the ticks and their labels;
// the threshold's label and its height in the same figures.
function chartIn(text) {
    const svg = new DOMParser().parseFromString(text, 'image/svg+xml').documentElement;
    const exponent = (label) => (/^10[⁻⁰¹²³⁴⁵⁶⁷⁸⁹]+$/.test(label)
        ? Number([...label.slice(2)].map((c) => '-0123456789'['⁻⁰¹²³⁴⁵⁶⁷⁸⁹'.indexOf(c)]).join(''))
        : Math.log10(Number(label)));
    const ticks = (axis, at, figure) => Array.from(svg.querySelectorAll(`.tick.${axis}`),
        (tick) => [Number(tick.querySelector('line').getAttribute(at)), figure(tick.querySelector('text').textContent)]);
    // The linear map through the first and last tick.
    const scale = (pairs) => {
        const [[p0, v0], [p1, v1]] = [pairs[0], pairs.at(-1)];
        return (p) => v0 + ((p - p0) / (p1 - p0)) * (v1 - v0);
    };
    const yTicks = ticks('y', 'y1', exponent);
    const x = scale(ticks('x', 'x1', (label) => Number(label.replace(/\D/g, ''))));
    const y = scale(yTicks);
    const paths = Array.from(svg.querySelectorAll('.curves path'), (path) => ({
        stroke: path.getAttribute('stroke'),
        points: Array.from(path.getAttribute('d').matchAll(/[ML]([-\d.]+) ([-\d.]+)/g), ([, px, py]) => [x(Number(px)), y(Number(py))]),
    }));
    const threshold = svg.querySelector('.threshold');
    return {
        width: Number(svg.getAttribute('width')),
        height: Number(svg.getAttribute('height')),
        lowestTick: Math.min(...yTicks.map(([, value]) => value)),
        paths,
        threshold: {
            label: threshold.querySelector('text').textContent,
            line: y(Number(threshold.querySelector('line').getAttribute('y1'))),
            labelAbove: Number(threshold.querySelector('line').getAttribute('y1')) - Number(threshold.querySelector('text').getAttribute('y')),
        },
    };
}

// The first iterations, from 0, of the cycles that a chart `iterations`
// wide draws: every cycle up to 1,000, then one in `stride`, and the last.
// The test's own working of the chart's rule (lab_chart.js), so that a
// chart that drew other cycles than it says would not match.
function cyclesDrawn(iterations) {
    const cycles = Math.ceil(iterations / 3);
    const stride = Math.ceil(cycles / 1000);
    const drawn = [];
    for (let cycle = 0; cycle < cycles; cycle += stride)
        drawn.push(3 * cycle);
    if (drawn.at(-1) !== 3 * (cycles - 1))
        drawn.push(3 * (cycles - 1));
    return drawn;
}

// Seven runs: the first one short, undrawn once six come after it; the
// last a rate of 2 whose errors fall to 2.3e-32, below the chart's floor.
const sevenRuns = [
    { ...own, momentum: 0, iterations: 300 },
    ...[2, 3, 4, 5, 6].map((start) => ({ ...own, start, iterations: 600 })),
    { rate: 2, momentum: 0.5, start: 7, iterations: 32767 },
];

describe('the lab with seven runs, at a desk', { timeout: 180000 }, () => {
    let session;
    before(async () => {
        session = await labWith(sevenRuns, { width: 1280, height: 800 });
    });
    after(() => session?.page.close());

    test('the table marks the six runs drawn, and the caption names them and the floor', async () => {
        const shown = await session.page.evaluate(() => ({
            drawn: window.tableRows().map((cells) => cells.at(-1)),
            head: document.querySelector('#lab-table thead tr').lastElementChild.textContent,
            caption: document.querySelector('#lab-figure figcaption').textContent.replace(/\s+/g, ' '),
        }));
        assert.deepEqual(shown.drawn, ['no', 'yes', 'yes', 'yes', 'yes', 'yes', 'yes']);
        assert.equal(shown.head, 'Drawn');
        assert.match(shown.caption, /draws the last six runs \(now runs 2 to 7\)/);
        assert.match(shown.caption, /An error below 10⁻³⁰, the chart's floor, is drawn at the floor\./);
    });

    test("the chart saved as SVG is the one shown, its curves the runs' errors down to the floor", async () => {
        const { name, bytes } = await session.saved('#lab-saves [data-file="svg"]');
        assert.equal(name, 'velmor-lab-chart.svg');
        const text = bytes.toString('utf8');
        const { chart, shown, threshold, errors } = await session.page.evaluate(async ([saved, runs]) => {
            const { lab } = window.velmor;
            const { errorThreshold, mostIterations } = await lab.own();
            const everyRun = [{ ...runs[0], start: 1, momentum: 0.9, iterations: mostIterations }, ...runs.slice(1)];
            return {
                chart: window.chartIn(saved),
                shown: window.chartIn(new XMLSerializer().serializeToString(document.querySelector('#lab-curve svg'))),
                threshold: errorThreshold,
                errors: await Promise.all(everyRun.map(async (settings) => Array.from((await lab.run(settings)).errors))),
            };
        }, [text, [{ ...own, momentum: 0.9 }, ...sevenRuns.slice(1)]]);
        assert.deepEqual(chart, shown);
        assert.equal(chart.lowestTick, floorPower);
        // velmor's own settings' three curves, then the three of each run
        // drawn, across the widest run.
        assert.equal(chart.paths.length, 3 * 7);
        const starts = cyclesDrawn(32767);
        const far = [];
        chart.paths.forEach(({ points }, k) => {
            const run = errors[Math.floor(k / 3)];
            const expected = starts.filter((start) => start + (k % 3) < run.length)
                .map((start) => [start + 1, Math.max(Math.log10(run[start + (k % 3)]), floorPower)]);
            assert.equal(points.length, expected.length, `path ${k}`);
            points.forEach(([x, y], at) => {
                if (Math.abs(x - expected[at][0]) > 0.5 || Math.abs(y - expected[at][1]) > 0.01)
                    far.push(`path ${k} point ${at}: ${x}, ${y} for ${expected[at]}`);
            });
        });
        assert.deepEqual(far.slice(0, 5), []);
        // The last run reaches the floor and is drawn along it.
        assert.ok(chart.paths.slice(-3).every(({ points }) => points.at(-1)[1] === floorPower || Math.abs(points.at(-1)[1] - floorPower) < 0.01));
        assert.equal(chart.threshold.label, `${threshold}: learnt below`);
        assert.ok(Math.abs(chart.threshold.line - Math.log10(threshold)) < 0.01);
        assert.ok(chart.threshold.labelAbove > 0 && chart.threshold.labelAbove < 12, `label ${chart.threshold.labelAbove} px above`);
    });

    test('the chart saved as PNG is the chart at twice its size, and drawn', async () => {
        const { name, bytes } = await session.saved('#lab-saves [data-file="png"]');
        assert.equal(name, 'velmor-lab-chart.png');
        assert.deepEqual([...bytes.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
        const decoded = await session.page.evaluate(pngIn, [bytes.toString('base64'), [0x7a, 0x6a, 0x00]]);
        const shown = await session.page.evaluate(() => {
            const svg = document.querySelector('#lab-curve svg');
            return [Number(svg.getAttribute('width')), Number(svg.getAttribute('height'))];
        });
        assert.deepEqual(decoded.size, shown.map((size) => 2 * size));
        assert.ok(decoded.inked > 0.02, `${decoded.inked} of the pixels inked`);
        // Run 7, the sixth drawn, in the sixth run colour along the floor.
        assert.ok(decoded.coloured > 2000, `${decoded.coloured} pixels in run 7's colour`);
    });
});

test("the runs saved as CSV are the table's, every figure the engine's double", { timeout: 120000 }, async () => {
    const session = await velmorPage.open({ viewport: { width: 1280, height: 800 } });
    const { page } = session;
    await page.evaluate(() => {
        document.getElementById('lab-open').open = true;
        document.querySelector('[data-preset="momentum"]').click();
    });
    await page.waitForFunction(() => document.querySelectorAll('#lab-table tbody tr').length === 2, undefined, { timeout: 60000 });
    if (process.env.VELMOR_WEB_LAB_SCREENSHOT) {
        const clip = await page.evaluate(() => {
            const { left, top, width, height } = document.getElementById('lab').getBoundingClientRect();
            return { x: left + scrollX, y: top + scrollY, width, height };
        });
        await page.screenshot({ path: process.env.VELMOR_WEB_LAB_SCREENSHOT, fullPage: true, clip });
    }
    const { name, bytes } = await session.saved('#lab-saves [data-file="csv"]');
    assert.equal(name, 'velmor-lab-runs.csv');
    const lines = bytes.toString('utf8').split('\r\n');
    assert.equal(lines.pop(), '');
    const [head, ...rows] = lines.map((line) => line.split(','));
    await readersIn(page);
    const shown = await page.evaluate(() => ({
        head: Array.from(document.querySelector('#lab-table thead tr').cells, (cell) => cell.textContent),
        rows: window.tableRows(),
    }));
    assert.deepEqual(head, shown.head);
    const settings = [{ ...own, momentum: 0, iterations: 3000 }, { ...own, iterations: 3000 }];
    const results = await page.evaluate((all) => Promise.all(all.map((each) => window.velmor.lab.run(each)
        .then(({ learntAt, network }) => ({ learntAt, patternErrors: network.patternErrors })))), settings);
    assert.deepEqual(rows.map((row) => row.length), [10, 10]);
    rows.forEach((row, k) => {
        const { rate, momentum, start, iterations } = settings[k];
        assert.deepEqual(row.slice(0, 6).map(Number), [k + 1, rate, momentum, start, iterations, results[k].learntAt]);
        // Full precision: each figure gives back the engine's double.
        assert.deepEqual(row.slice(6, 9).map(Number), results[k].patternErrors);
        assert.equal(row[9], 'yes');
        // The table shows the same figures, to three digits.
        assert.deepEqual([row[0], row[4], row[5], ...row.slice(6, 9).map((figure) => Number(figure).toPrecision(3)), row[9]],
            [shown.rows[k][0], ...shown.rows[k].slice(4)]);
    });
    await page.close();
});

test('on a phone, the table scrolls in its own box, says so, and every column can be read', { timeout: 120000 }, async () => {
    const session = await labWith([{ ...own, momentum: 0, iterations: 300 }, { ...own, iterations: 300 }], { width: 390, height: 844 });
    const seen = await session.page.evaluate(() => {
        const box = document.getElementById('lab-runs');
        const sign = document.getElementById('lab-scroll-sign');
        const within = (inner, outer) => inner.left >= outer.left - 0.5 && inner.right <= outer.right + 0.5;
        const boxRect = box.getBoundingClientRect();
        return {
            boxInPage: boxRect.left >= 0 && boxRect.right <= innerWidth,
            scrolls: box.scrollWidth > box.clientWidth,
            signShown: !sign.hidden && sign.getBoundingClientRect().height > 0,
            columns: Array.from(document.querySelectorAll('#lab-table thead th'), (head) => {
                head.scrollIntoView({ block: 'nearest', inline: 'nearest' });
                const rect = head.getBoundingClientRect();
                const atCentre = document.elementFromPoint(rect.left + rect.width / 2, rect.top + rect.height / 2);
                return { name: head.textContent, seen: within(rect, box.getBoundingClientRect()) && head.contains(atCentre),
                    whole: head.scrollWidth <= head.clientWidth };
            }),
        };
    });
    assert.ok(seen.boxInPage, 'the box stands inside the page');
    assert.equal(seen.signShown, seen.scrolls, 'the sign shows while the table scrolls');
    assert.deepEqual(seen.columns.filter(({ seen: shown, whole }) => !shown || !whole), []);
    assert.ok(seen.columns.some(({ name }) => name === 'All learnt after'));
    await session.page.close();
});
