// SPDX-License-Identifier: MIT
// The lab's map of a sweep (web/lab/lab_map.js, lab_sweep_panel.js): set up
// and run from its form by keyboard, its cells coloured by the scale of
// their learnt counts and crossed where they never learn, with velmor's own
// settings ringed; walked with the arrow keys, a cell's figures are those
// of lab.sweep and Enter runs it as a lab run; over starts a histogram;
// the map drawn as the cells come in, at most once a frame; the legend's
// scale from the problem's count of training patterns; axe finds
// nothing with the map at a desk and on a phone.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { axeViolations, pageUnderTest } from './velmor_page.mjs';

const velmorPage = pageUnderTest();

// The scale of lab_map.js, as the legend states it.
const bins = [[100, '#440154'], [300, '#414487'], [1000, '#2a788e'], [3000, '#22a884'], [10000, '#7ad151'], [32767, '#fde725']];
const colourOf = (learntAt) => bins.find(([upTo]) => learntAt <= upTo)[1];

const focused = () => document.activeElement.id || document.activeElement.getAttribute('aria-label') || document.activeElement.textContent.trim();

// Opens the lab and waits for its panel.
async function openLab(page) {
    await page.evaluate(() => { document.getElementById('lab-open').open = true; });
    await page.waitForFunction(() => document.getElementById('lab-rate').value !== '');
}

// Types `values` into the sweep form's fields by id, from the keyboard.
async function typeInto(page, values) {
    for (const [id, value] of Object.entries(values)) {
        await page.evaluate((field) => document.getElementById(field).focus(), id);
        await page.keyboard.press('Control+A');
        await page.keyboard.type(value);
    }
}

// The cells of the map as drawn: each one's label, fill and whether it
// has a cross.
const drawnCells = () => Array.from(document.querySelectorAll('#lab-map [data-cell]'), (cell) => ({
    label: cell.getAttribute('aria-label'),
    fill: cell.querySelector('rect').getAttribute('fill'),
    crossed: cell.querySelector('path') !== null,
}));

test('a sweep set up, run and walked from the keyboard; its cells are the sweep\'s and Enter runs one', { timeout: 120000 }, async () => {
    const { page } = await velmorPage.open();
    await openLab(page);
    await typeInto(page, {
        'lab-sweep-first-from': '0.1', 'lab-sweep-first-to': '6.1', 'lab-sweep-first-steps': '4',
        'lab-sweep-second-from': '0', 'lab-sweep-second-to': '0.9', 'lab-sweep-second-steps': '3',
        'lab-sweep-iterations': '600',
    });
    const order = [];
    for (let k = 0; k < 2; ++k) {
        await page.keyboard.press('Tab');
        order.push(await page.evaluate(focused));
    }
    assert.deepEqual(order, ['Run sweep', 'lab-sweep-cancel']);
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelectorAll('#lab-map [data-cell]').length === 12);
    const swept = await page.evaluate(() => window.velmor.lab.sweep({ over: { rate: [0.1, 6.1, 4], momentum: [0, 0.9, 3] }, iterations: 600 })
        .then(({ cells }) => cells.map(({ learntAt }) => learntAt)));
    assert.ok(swept.includes(null) && swept.some((learntAt) => learntAt !== null));
    const drawn = await page.evaluate(drawnCells);
    assert.deepEqual(drawn.map(({ fill, crossed }) => ({ fill, crossed })),
        swept.map((learntAt) => ({ fill: learntAt === null ? '#ffffff' : colourOf(learntAt), crossed: learntAt === null })));
    // The table of cells says the same.
    assert.deepEqual(await page.evaluate(() => Array.from(document.querySelectorAll('#lab-map-table tbody tr'), (row) => row.cells[2].textContent)),
        swept.map((learntAt) => (learntAt === null ? 'never' : String(learntAt))));
    // velmor's own settings (0.2, 0.9) lie in the grid and are ringed.
    assert.equal(await page.evaluate(() => document.querySelectorAll('#lab-map .own circle').length), 2);
    // From Cancel sweep, Tab comes to the map's one tab stop, its first cell.
    await page.evaluate(() => document.getElementById('lab-sweep-cancel').focus());
    await page.keyboard.press('Tab');
    assert.equal(await page.evaluate(focused), drawn[0].label);
    // Right along the rate, up along the momentum: cell (rate 2.1, momentum 0.45).
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowUp');
    const cell = 1 * 3 + 1;
    assert.equal(await page.evaluate(focused), drawn[cell].label);
    assert.match(drawn[cell].label, /^rate 2\.1, momentum 0\.45: /);
    assert.equal(await page.evaluate(() => document.getElementById('lab-map-figures').textContent), drawn[cell].label);
    // One tab stop: the focused cell holds it.
    assert.deepEqual(await page.evaluate(() => Array.from(document.querySelectorAll('#lab-map [tabindex="0"]'), (each) => each.dataset.cell)), [String(cell)]);
    const rows = await page.evaluate(() => document.querySelectorAll('#lab-table tbody tr').length);
    await page.keyboard.press('Enter');
    await page.waitForFunction((count) => document.querySelectorAll('#lab-table tbody tr').length > count, rows);
    const row = await page.evaluate(() => Array.from(document.querySelector('#lab-table tbody tr:last-child').cells, (each) => each.textContent));
    assert.deepEqual(row.slice(1, 6), ['2.1', '0.45', "1 (velmor's)", '600', swept[cell] === null ? 'not learnt' : String(swept[cell])]);
    await page.close();
});

// The legend's bins as the scale of a problem of `patterns` training
// patterns states them: the first from `patterns`, each after from the
// bin before's end.
const scaleText = (patterns) => bins.map(([upTo], k) => `${k === 0 ? patterns : bins[k - 1][0] + 1} to ${upTo}`);

test("the legend's scale starts at the problem's training patterns: the story's 3, parity's 8", { timeout: 120000 }, async () => {
    const { page } = await velmorPage.open();
    await openLab(page);
    await typeInto(page, { 'lab-sweep-first-from': '0.5', 'lab-sweep-first-to': '2', 'lab-sweep-first-steps': '2', 'lab-sweep-iterations': '300' });
    const legendOfASweep = async () => {
        await page.evaluate(() => {
            document.getElementById('lab-sweep-second').value = '';
            document.getElementById('lab-sweep-status').textContent = '';
            document.querySelector('#lab-sweep-form button[type="submit"]').click();
        });
        await page.waitForFunction(() => /^Sweep of 2 cells done/.test(document.getElementById('lab-sweep-status').textContent), null, { timeout: 60000 });
        return page.evaluate(() => Array.from(document.querySelectorAll('#lab-map-legend li'), (item) => item.textContent).slice(0, 6));
    };
    assert.deepEqual(await legendOfASweep(), scaleText(3));
    await page.evaluate(() => {
        const choice = document.getElementById('lab-problem-choice');
        choice.value = 'parity';
        choice.dispatchEvent(new Event('change'));
    });
    await page.waitForFunction(() => document.getElementById('lab-problem-status').textContent.startsWith('Ready: '), null, { timeout: 60000 });
    assert.deepEqual(await legendOfASweep(), scaleText(8));
    await page.close();
});

test('over starts alone, a histogram of the learnt counts and a hatched bar of the starts that never learn', { timeout: 120000 }, async () => {
    const { page } = await velmorPage.open();
    await openLab(page);
    await typeInto(page, {
        'lab-rate': '3', 'lab-sweep-first-from': '1', 'lab-sweep-first-to': '60', 'lab-sweep-first-steps': '60', 'lab-sweep-iterations': '2000',
    });
    await page.evaluate(() => {
        document.getElementById('lab-sweep-first').value = 'start';
        document.getElementById('lab-sweep-second').value = '';
        document.querySelector('#lab-sweep-form button[type="submit"]').click();
    });
    await page.waitForFunction(() => document.querySelectorAll('#lab-map [data-bar]').length > 0);
    const swept = await page.evaluate(() => window.velmor.lab.sweep({ over: { start: [1, 60, 60] }, rate: 3, iterations: 2000 })
        .then(({ cells }) => cells.map(({ learntAt }) => learntAt)));
    const bars = await page.evaluate(() => Array.from(document.querySelectorAll('#lab-map [data-bar]'), (bar) => ({
        label: bar.getAttribute('aria-label'), fill: bar.querySelectorAll('rect')[1].getAttribute('fill'),
    })));
    const never = swept.filter((learntAt) => learntAt === null).length;
    assert.ok(never > 0 && never < swept.length, `${never} of ${swept.length} starts never learn`);
    assert.deepEqual(bars.at(-1), { label: `never learnt: ${never} starts`, fill: 'url(#lab-map-hatch)' });
    // Each learnt start in exactly one bar, by its range.
    const counted = bars.slice(0, -1).map(({ label }) => {
        const [, low, high, count] = label.match(/^learnt after (\d+) to (\d+): (\d+) starts?$/).map(Number);
        assert.equal(swept.filter((learntAt) => learntAt !== null && learntAt >= low && learntAt <= high).length, count);
        return count;
    });
    assert.equal(counted.reduce((sum, count) => sum + count, 0), swept.length - never);
    await page.close();
});

// In the page: each time cells of the grid are drawn into the map, the
// frame it happened in (a count of animation frames), the cells drawn then
// and how many the map holds, in window.mapDraws. The map's final drawing
// puts a whole new SVG in and is not counted.
function watchMapDraws() {
    window.mapDraws = [];
    let frames = 0;
    const count = () => {
        ++frames;
        requestAnimationFrame(count);
    };
    requestAnimationFrame(count);
    new MutationObserver((records) => {
        const added = records.flatMap(({ addedNodes }) => [...addedNodes].filter((node) => node.dataset?.cell !== undefined));
        if (added.length > 0) {
            window.mapDraws.push({
                frame: frames, held: document.querySelectorAll('#lab-map [data-cell]').length,
                cells: added.map((cell) => [Number(cell.dataset.cell), cell.querySelector('rect').getAttribute('fill')]),
            });
        }
    }).observe(document.getElementById('lab-map'), { childList: true, subtree: true });
}

test('the map is drawn as the cells come in, at most once a frame, each cell as the finished map has it', { timeout: 120000 }, async () => {
    const { page } = await velmorPage.open();
    await openLab(page);
    await typeInto(page, { 'lab-sweep-first-steps': '40', 'lab-sweep-second-steps': '40', 'lab-sweep-iterations': '20000' });
    await page.evaluate(watchMapDraws);
    await page.evaluate(() => document.querySelector('#lab-sweep-form button[type="submit"]').click());
    await page.waitForFunction(() => /^Sweep of 1600 cells done/.test(document.getElementById('lab-sweep-status').textContent),
        null, { timeout: 100000 });
    const draws = await page.evaluate(() => window.mapDraws);
    const final = await page.evaluate(drawnCells);
    assert.equal(final.length, 1600);
    assert.ok(draws.length > 1 && draws[0].held < 1600, `the cells came in over ${draws.length} draws`);
    // One draw a frame, the cells held growing by those drawn.
    draws.slice(1).forEach((draw, k) => {
        assert.ok(draw.frame > draws[k].frame, `two draws in frame ${draw.frame}`);
        assert.equal(draw.held, draws[k].held + draw.cells.length);
    });
    // Every cell drawn once, in its place, as the finished map colours it.
    const drawn = draws.flatMap(({ cells }) => cells);
    assert.equal(new Set(drawn.map(([k]) => k)).size, drawn.length);
    for (const [k, fill] of drawn)
        assert.equal(fill, final[k].fill, `cell ${k}`);
    await page.close();
});

for (const viewport of [{ width: 390, height: 844 }, { width: 1280, height: 800 }]) {
    test(`axe finds no violation with the map drawn at ${viewport.width}x${viewport.height}`, { timeout: 120000 }, async () => {
        const { page } = await velmorPage.open({ viewport, touch: viewport.width < 500 });
        await openLab(page);
        await page.evaluate(() => document.querySelector('#lab-sweep-form button[type="submit"]').click());
        await page.waitForFunction(() => document.querySelectorAll('#lab-map [data-cell]').length === 400, null, { timeout: 100000 });
        await page.evaluate(() => { document.getElementById('lab-map-cells').open = true; });
        assert.deepEqual(await axeViolations(page), []);
        // The map fits the page's width.
        const { map, page: width } = await page.evaluate(() => ({
            map: document.querySelector('#lab-map svg').getBoundingClientRect().right, page: document.documentElement.clientWidth,
        }));
        assert.ok(map <= width, `the map reaches ${map} px of ${width}`);
        assert.deepEqual(await page.evaluate(() => window.policyViolations), []);
        const shot = process.env.VELMOR_WEB_MAP_SCREENSHOT;
        if (shot) {
            await page.evaluate(() => { document.getElementById('lab-map-cells').open = false; });
            const clip = await page.evaluate(() => {
                const { left, top, width: w, height } = document.getElementById('lab-sweep').getBoundingClientRect();
                return { x: left + scrollX, y: top + scrollY, width: w, height };
            });
            await page.screenshot({ path: shot.replace('.png', `_${viewport.width}.png`), fullPage: true, clip });
        }
        await page.close();
    });
}
