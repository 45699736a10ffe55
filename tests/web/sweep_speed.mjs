// SPDX-License-Identifier: MIT
// The lab's speed in the page, in headless Chromium: a sweep of a 20 x 20
// grid of rate and momentum, 3000 iterations a cell, on one worker and on
// the pool (as many workers as the machine's processors, at most 8), from
// lab.sweep() to its promise's end, workers' start included; and the lab's
// single run of 32767 iterations, the first after the engine has loaded
// and the later ones on the same instance. Each on a fresh page, repeated;
// min and median. A benchmark: it prints its figures and fails only when a
// run goes wrong.
//
//   node tests/web/sweep_speed.mjs [RUNS]      (5 runs by default)
import { launchChromium } from './browsers/chromium.mjs';
import { serve } from './static_server.mjs';
import { figures, median } from './timings.mjs';
import { webPage } from './velmor_page.mjs';

const runs = Number(process.argv[2] ?? 5);
const grid = { over: { rate: [0.05, 5, 20], momentum: [0, 0.95, 20] }, iterations: 3000 };
const laterRuns = 4;

// In the page: the times of the single runs, first and later, and of the
// sweep on one worker and on the pool, in ms.
async function timesInPage({ request, later }) {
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
    const one = await timed(() => lab.sweep({ ...request, workers: 1 }));
    const pool = await timed(() => lab.sweep(request));
    return { first, afterwards, one, pool, workers: Math.min(navigator.hardwareConcurrency || 1, 8) };
}

const server = await serve(webPage);
const browser = await launchChromium();
const times = { first: [], later: [], one: [], pool: [] };
let workers;
try {
    for (let run = 0; run < runs; ++run) {
        const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
        await page.goto(server.url);
        await page.waitForFunction(() => window.velmor?.lab !== undefined);
        const inPage = await page.evaluate(timesInPage, { request: grid, later: laterRuns });
        times.first.push(inPage.first);
        times.later.push(...inPage.afterwards);
        times.one.push(inPage.one);
        times.pool.push(inPage.pool);
        workers = inPage.workers;
        await page.close();
    }
} finally {
    await browser.close();
    await server.close();
}

console.log(`The lab in headless Chromium, ${runs} fresh pages (min / median):`);
console.log(`  a sweep of 20 x 20 cells of 3000 iterations: on one worker ${figures(times.one)}; ` +
    `on the pool of ${workers} workers ${figures(times.pool)}; ` +
    `the pool's median ${(median(times.one) / median(times.pool)).toFixed(2)}x as fast`);
console.log(`  a single run of 32767 iterations: the first ${figures(times.first)}, ` +
    `the ${laterRuns} after it on the same instance ${figures(times.later)}; ` +
    `the first's median ${(median(times.first) / median(times.later)).toFixed(2)}x a later one's`);
