// SPDX-License-Identifier: MIT
// The lab's speed in the page against the native sweep tool's, side by side
// in one run: sweeps of rate and momentum, a 20 x 20 grid of 3000
// iterations a cell and a 100 x 100 grid of 1000, in headless Chromium on
// one worker and on the pool (as many workers as the machine's processors,
// at most 8), from lab.sweep() to its promise's end: on one worker and the
// pool's first sweep cold, the workers' start included, then the pool's
// second sweep warm, on the workers the first left; and tools/sweep on one
// thread, on as many threads as the pool has workers and on every core,
// its own time of the sweep (--time). Also
// the lab's single run of 32767 iterations, the first after the engine has
// loaded and the later ones on the same instance. Each on a fresh page,
// repeated; min and median. A benchmark: it prints its figures and fails
// only when a run goes wrong.
//
//   node tests/web/sweep_speed.mjs [RUNS]      (5 runs by default)
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './browsers/chromium.mjs';
import { serve } from './static_server.mjs';
import { figures, median } from './timings.mjs';
import { webPage } from './velmor_page.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const sweepTool = process.env.VELMOR_SWEEP ?? join(root, 'build/test/tools/sweep');
const runs = Number(process.argv[2] ?? 5);
const grids = [
    { name: '20 x 20 cells of 3000 iterations', over: { rate: [0.05, 5, 20], momentum: [0, 0.95, 20] }, iterations: 3000 },
    { name: '100 x 100 cells of 1000 iterations', over: { rate: [0.05, 5, 100], momentum: [0, 0.95, 100] }, iterations: 1000 },
];
const targets = { one: 1.3, pool: 1.5 }; // the page's median against native's
const laterRuns = 4;

// In the page: the times of the single runs, first and later, and of each
// grid's sweep on one worker and on the pool, cold and warm, in ms, with
// the time to the first cells that came in: the workers' start, when cold,
// and a first batch. lab.cancel() ends the pool's idle workers, so that
// the next sweep starts its workers anew.
async function timesInPage({ grids: requests, later }) {
    const { lab } = window.velmor;
    await lab.own();
    const timed = async (work) => {
        const began = performance.now();
        await work();
        return performance.now() - began;
    };
    const settings = { rate: 0.2, momentum: 0.9, start: 1, iterations: 32767 };
    const first = await timed(() => lab.run(settings));
    const afterwards = [];
    for (let k = 0; k < later; ++k)
        afterwards.push(await timed(() => lab.run({ ...settings, start: k + 2 })));
    const swept = async (request) => {
        let firstCell;
        const began = performance.now();
        const total = await timed(() => lab.sweep({ ...request, onProgress: () => { firstCell ??= performance.now() - began; } }));
        return { total, firstCell };
    };
    const sweeps = [];
    for (const { over, iterations } of requests) {
        lab.cancel();
        const one = await swept({ over, iterations, workers: 1 });
        lab.cancel();
        sweeps.push({ one, cold: await swept({ over, iterations }), warm: await swept({ over, iterations }) });
    }
    return { first, afterwards, sweeps, workers: Math.min(navigator.hardwareConcurrency || 1, 8) };
}

// The native tool's time of the sweep of `grid` on `threads` threads, in
// ms (threads 0: the tool's own choice, every core).
function nativeSweep({ over, iterations }, threads) {
    const axes = Object.entries(over).flatMap(([setting, range]) => [`--${setting}`, ...range.map(String)]);
    const run = spawnSync(sweepTool, [...axes, '--iterations', String(iterations), '--time',
        ...(threads === 0 ? [] : ['--threads', String(threads)])], { encoding: 'latin1', maxBuffer: 64 * 1024 * 1024 });
    const took = / ([0-9.]+) s, /.exec(run.stderr ?? '');
    if (run.status !== 0 || took === null)
        throw new Error(`${sweepTool}: ${run.error ?? run.stderr}`);
    return 1000 * Number(took[1]);
}

const server = await serve(webPage);
const browser = await launchChromium();
const times = { first: [], later: [] };
const paged = grids.map(() => ({ one: [], cold: [], warm: [], oneFirst: [], coldFirst: [], warmFirst: [] }));
const native = grids.map(() => ({ one: [], pool: [], every: [] }));
let workers;
try {
    for (let run = 0; run < runs; ++run) {
        const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
        await page.goto(server.url);
        await page.waitForFunction(() => window.velmor?.lab !== undefined);
        const inPage = await page.evaluate(timesInPage, { grids, later: laterRuns });
        await page.close();
        times.first.push(inPage.first);
        times.later.push(...inPage.afterwards);
        workers = inPage.workers;
        inPage.sweeps.forEach((sweeps, g) => {
            for (const [name, { total, firstCell }] of Object.entries(sweeps)) {
                paged[g][name].push(total);
                paged[g][`${name}First`].push(firstCell);
            }
            native[g].one.push(nativeSweep(grids[g], 1));
            native[g].pool.push(nativeSweep(grids[g], workers));
            native[g].every.push(nativeSweep(grids[g], 0));
        });
    }
} finally {
    await browser.close();
    await server.close();
}

// The median's cost of a cell, in ms and in ns an iteration.
const perCell = (values, { over, iterations }) => {
    const cells = Object.values(over).reduce((product, [, , steps]) => product * steps, 1);
    const ms = median(values) / cells;
    return `${ms.toFixed(3)} ms a cell, ${((1e6 * ms) / iterations).toFixed(0)} ns an iteration`;
};
const ratio = (page, against, target) => `${(median(page) / median(against)).toFixed(2)}x native's` +
    (target === undefined ? '' : ` (aim at most ${target}x)`);
console.log(`The lab's sweeps in headless Chromium against tools/sweep, ${runs} runs each (min / median):`);
grids.forEach((grid, g) => {
    const [page, tool] = [paged[g], native[g]];
    console.log(`  ${grid.name}:`);
    console.log(`    one worker ${figures(page.one)} (its first cells in after ${figures(page.oneFirst)}), ${perCell(page.one, grid)}; ` +
        `one native thread ${figures(tool.one)}, ${perCell(tool.one, grid)}; the page ${ratio(page.one, tool.one, targets.one)}`);
    console.log(`    the pool of ${workers} workers cold ${figures(page.cold)} (its first cells in after ${figures(page.coldFirst)}), ${perCell(page.cold, grid)}; ` +
        `${workers} native threads ${figures(tool.pool)}, ${perCell(tool.pool, grid)}; the page ${ratio(page.cold, tool.pool)}; ` +
        `native on every core ${figures(tool.every)}`);
    console.log(`    the pool warm, its second sweep ${figures(page.warm)} (its first cells in after ${figures(page.warmFirst)}), ${perCell(page.warm, grid)}; ` +
        `the page ${ratio(page.warm, tool.pool, targets.pool)}`);
});
console.log(`  a single run of 32767 iterations: the first ${figures(times.first)}, ` +
    `the ${laterRuns} after it on the same instance ${figures(times.later)}; ` +
    `the first's median ${(median(times.first) / median(times.later)).toFixed(2)}x a later one's`);
