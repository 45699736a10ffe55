// SPDX-License-Identifier: MIT
// The lab's run of the largest problem (8-8-8, 16 training and 16 test
// patterns, 32767 iterations) in the page against the native engine's,
// side by side in one run: in headless Chromium, lab.run from its call to
// its promise's end, the first after the engine has loaded and the later
// ones on the same instance, and, in the page's own thread, the engine's
// run alone (velmor_lab_run of a second instance of lab_engine.wasm, no
// worker, no copy of its figures); natively, engine_state --lab-time, the
// same run with its errors kept in memory, as the page keeps them, and
// the whole engine_state --lab, which writes every figure in hex, to
// /dev/null. Each on a fresh page, repeated; min and median. A benchmark:
// it prints its figures and fails only when a run goes wrong.
//
//   node tests/web/problem_speed.mjs [RUNS]      (5 runs by default)
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium } from './browsers/chromium.mjs';
import { serve } from './static_server.mjs';
import { figures, median } from './timings.mjs';
import { webPage } from './velmor_page.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const engineState = process.env.VELMOR_ENGINE_STATE ?? join(root, 'build/test/tools/engine_state');
const runs = Number(process.argv[2] ?? 5);
const laterRuns = 4;
const target = 1.5; // the page's later runs' median against native's
const settings = { rate: 0.2, momentum: 0.9, start: 1, iterations: 32767 };

// The largest problem: 8 questions, 8 hidden units, 8 behaviours, 16
// training and 16 test patterns, answers and targets from a fixed rule.
const eight = Array.from({ length: 8 }, (_, k) => k);
const rows = (name) => Array.from({ length: 16 }, (_, p) => ({
    name: `${name} ${p + 1}`, answers: eight.map((j) => ((p + j) >> 1) & 1), targets: eight.map((c) => ((p + c) % 3 === 0 ? 0.9 : 0.1)),
}));
const largest = JSON.stringify({
    learner: 'Largest', questions: eight.map((j) => `Question ${j + 1}?`), behaviours: eight.map((c) => `Behaviour ${c + 1}`),
    hidden: 8, patterns: rows('Pattern'), tests: rows('Test'),
});

// In the page: the times of lab.run, first and later, and of the engine's
// run alone in a second instance on the page's thread, in ms.
async function timesInPage({ problem, settings: asked, later }) {
    const timed = async (work) => {
        const began = performance.now();
        await work();
        return performance.now() - began;
    };
    const { lab } = window.velmor;
    await lab.own();
    const first = await timed(() => lab.run({ ...asked, problem }));
    const afterwards = [];
    for (let k = 0; k < later; ++k)
        afterwards.push(await timed(() => lab.run({ ...asked, problem })));
    const { default: createLabEngine } = await import('./bridge/lab_engine.js');
    const engine = await createLabEngine();
    const text = new TextEncoder().encode(problem);
    const address = engine._malloc(text.length + 1);
    engine.HEAPU8.set(text, address);
    engine.HEAPU8[address + text.length] = 0;
    engine._velmor_lab_take_problem(address);
    engine._free(address);
    const alone = [];
    for (let k = 0; k <= later; ++k) {
        const began = performance.now();
        engine._velmor_lab_run(asked.rate, asked.momentum, asked.start, asked.iterations);
        alone.push(performance.now() - began);
    }
    return { first, afterwards, alone };
}

// engine_state with `args` on the problem file, its own time of the run
// (--lab-time) or the whole process's, in ms.
function native(file, args) {
    const began = performance.now();
    const run = spawnSync(engineState, ['--problem', file, ...args], { encoding: 'latin1', maxBuffer: 64 * 1024 * 1024 });
    const took = performance.now() - began;
    if (run.status !== 0)
        throw new Error(`${engineState}: ${run.error ?? run.stderr}`);
    return args[0] === '--lab-time' ? Number(run.stdout) : took;
}

const folder = mkdtempSync(join(tmpdir(), 'velmor-speed-'));
const file = join(folder, 'largest.json');
writeFileSync(file, largest);
const server = await serve(webPage);
const browser = await launchChromium();
const times = { first: [], later: [], alone: [], run: [], written: [] };
const asNumbers = Object.values(settings).map(String);
try {
    for (let run = 0; run < runs; ++run) {
        const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
        await page.goto(server.url);
        await page.waitForFunction(() => window.velmor?.lab !== undefined);
        const inPage = await page.evaluate(timesInPage, { problem: largest, settings, later: laterRuns });
        await page.close();
        times.first.push(inPage.first);
        times.later.push(...inPage.afterwards);
        times.alone.push(...inPage.alone.slice(1));
        for (let k = 0; k < laterRuns; ++k)
            times.run.push(native(file, ['--lab-time', ...asNumbers]));
        times.written.push(native(file, ['--lab', ...asNumbers]));
    }
} finally {
    await browser.close();
    await server.close();
    rmSync(folder, { recursive: true, force: true });
}

const ratio = (values) => `${(median(values) / median(times.run)).toFixed(2)}x native's`;
console.log(`The lab's run of an 8-8-8 problem, 16 training and 16 test patterns, ${settings.iterations} iterations, ` +
    `in headless Chromium against engine_state, ${runs} pages (min / median):`);
console.log(`  the page's lab.run: the first ${figures(times.first)}, the ${laterRuns} after it on the same instance ` +
    `${figures(times.later)}, ${ratio(times.later)} (aim at most ${target}x)`);
console.log(`  the engine's run alone on the page's thread (velmor_lab_run, no worker, no copy): ${figures(times.alone)}, ` +
    `${ratio(times.alone)}`);
console.log(`  native, engine_state --lab-time (the run alone, its figures kept in memory): ${figures(times.run)}; ` +
    `the whole engine_state --lab, every figure written in hex to a pipe: ${figures(times.written)}`);
