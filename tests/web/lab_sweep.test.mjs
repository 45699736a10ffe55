// SPDX-License-Identifier: MIT
// The lab's sweeps (web/lab/lab_sweep.js): each cell gives, to the bit,
// what the native engine's run of its settings gives (tools/engine_state
// --lab, under glibc's exp without fused multiply-add, as lab.test.mjs);
// the cells' settings follow the axis rule; a sweep's cells are those of
// the native sweep tool's same grid (tools/sweep); a second sweep trains
// on the workers of the first, whatever problem they held, and those made
// when the lab opens; a cancelled sweep leaves no worker of its pool
// running and the lab usable; bad sweeps are refused with a plain message;
// velmor's dialogue goes on byte for byte while a sweep trains.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { answeredWithinATurn, enter, pageUnderTest, runNative } from './velmor_page.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const xor = readFileSync(join(root, 'scenario/problems/xor.json'), 'utf8');
const engineState = process.env.VELMOR_ENGINE_STATE ?? join(root, 'build/test/tools/engine_state');
const sweepTool = process.env.VELMOR_SWEEP ?? join(root, 'build/test/tools/sweep');
const withoutFma = { ...process.env, GLIBC_TUNABLES: 'glibc.cpu.hwcaps=-FMA,-AVX2' };

// The native engine's learntAt and final errors for `settings`, in hex.
function nativeCell({ rate, momentum, start, iterations }) {
    const run = spawnSync(engineState, ['--lab', String(rate), String(momentum), String(start), String(iterations)], {
        env: withoutFma, encoding: 'latin1', maxBuffer: 64 * 1024 * 1024,
    });
    assert.equal(run.status, 0, `${engineState}: ${run.error ?? run.stderr}`);
    const { learntAt, network: { patternErrors } } = JSON.parse(run.stdout);
    return { learntAt, finalErrors: patternErrors };
}

const hexOf = (value) => {
    const bytes = Buffer.alloc(8);
    bytes.writeDoubleBE(value);
    return bytes.toString('hex');
};

// The native sweep tool's cells of `request`, each its settings, learnt
// count and final errors, every double in hex as the tool writes it.
function nativeSweep({ over, iterations, ...fixed }) {
    const options = [...Object.entries(over), ...Object.entries(fixed)]
        .flatMap(([setting, value]) => [`--${setting}`, ...[value].flat().map(String)]);
    const run = spawnSync(sweepTool, [...options, '--iterations', String(iterations), '--threads', '3'], {
        env: withoutFma, encoding: 'latin1', maxBuffer: 64 * 1024 * 1024,
    });
    assert.equal(run.status, 0, `${sweepTool}: ${run.error ?? run.stderr}`);
    return JSON.parse(run.stdout).cells;
}

// In the page: the sweep of `request`, every final error in hex, and the
// progress reports as they came ([done, total] each).
async function sweepInHex(request) {
    const hex = (value) => {
        const view = new DataView(new ArrayBuffer(8));
        view.setFloat64(0, value);
        return view.getBigUint64(0).toString(16).padStart(16, '0');
    };
    const progress = [];
    const { axes, cells } = await window.velmor.lab.sweep({
        ...request, onProgress: ({ done, total }) => progress.push([done, total]),
    });
    return {
        axes,
        cells: cells.map(({ settings, learntAt, finalErrors }) => ({ settings, learntAt, finalErrors: finalErrors.map(hex) })),
        progress,
    };
}

// Counts the page's workers: those started in window.madeWorkers, those
// started and not ended in window.liveWorkers.
function countWorkers() {
    window.liveWorkers = 0;
    window.madeWorkers = 0;
    const Native = window.Worker;
    window.Worker = class extends Native {
        constructor(url, options) {
            super(url, options);
            ++window.liveWorkers;
            ++window.madeWorkers;
        }

        terminate() {
            --window.liveWorkers;
            super.terminate();
        }
    };
}

const velmorPage = pageUnderTest();
const own = { rate: 0.2, momentum: 0.9, start: 1 };

describe('a sweep', { timeout: 180000 }, () => {
    let session;
    before(async () => {
        session = await velmorPage.open({ initScripts: [`(${countWorkers})();`] });
    });
    after(() => session?.page.close());

    // Two settings, where the doubles of the rule show (a step of
    // (to - from) / (steps - 1) added i times, or from * (1 - t) + to * t,
    // give others); starts, rounded to whole numbers; one step, which gives
    // `from`.
    for (const { request, axes, learnsAndFails = false } of [
        { request: { over: { momentum: [0, 0.9, 4], rate: [0.1, 2.1, 6] }, iterations: 1000 },
            axes: [{ setting: 'rate', values: [0.1, 0.5, 0.9, 1.3, 1.7000000000000002, 2.1] },
                { setting: 'momentum', values: [0, 0.3, 0.6, 0.9] }],
            learnsAndFails: true },
        { request: { over: { start: [1, 2, 4] }, rate: 2, momentum: 0.5, iterations: 400 },
            axes: [{ setting: 'start', values: [1, 1, 2, 2] }] },
        { request: { over: { start: [3, 4000000000, 5], rate: [10, 0.05, 1] }, iterations: 800 },
            axes: [{ setting: 'rate', values: [10] }, { setting: 'start', values: [3, 1000000002, 2000000002, 3000000001, 4000000000] }] },
    ]) {
        test(`gives the native engine's cells to the bit: ${JSON.stringify(request)}`, async () => {
            const swept = await session.page.evaluate(sweepInHex, request);
            assert.deepEqual(swept.axes, axes);
            const [first, second = { values: [undefined] }] = axes;
            const settings = first.values.flatMap((a) => second.values.map((b) => ({
                ...own, rate: request.rate ?? own.rate, momentum: request.momentum ?? own.momentum,
                [first.setting]: a, ...(second.setting ? { [second.setting]: b } : {}), iterations: request.iterations,
            })));
            assert.deepEqual(swept.cells.map((cell) => cell.settings), settings);
            assert.deepEqual(swept.cells.map(({ learntAt, finalErrors }) => ({ learntAt, finalErrors })), settings.map(nativeCell));
            assert.deepEqual(swept.progress, settings.map((_, k) => [k + 1, settings.length]));
            // The grid finds where learning works and where it does not.
            if (learnsAndFails)
                assert.ok(swept.cells.some(({ learntAt }) => learntAt === null) && swept.cells.some(({ learntAt }) => learntAt !== null));
        });
    }

    // Two settings, learnt and not; and starts, among them a value of
    // 10.5, which rounds up. The tool writes the rate and the momentum in
    // hex, the start whole.
    for (const { request, learnsAndFails = false } of [
        { request: { over: { rate: [0.3, 9.3, 4], momentum: [0.1, 0.95, 3] }, start: 7, iterations: 1500 }, learnsAndFails: true },
        { request: { over: { start: [1, 20, 7] }, rate: 2, momentum: 0.5, iterations: 600 } },
    ]) {
        test(`gives the native sweep tool's cells to the bit: ${JSON.stringify(request)}`, async () => {
            const swept = await session.page.evaluate(sweepInHex, request);
            const cells = swept.cells.map(({ settings: { rate, momentum, start }, learntAt, finalErrors }) => ({
                rate: hexOf(rate), momentum: hexOf(momentum), start, learntAt, errors: finalErrors,
            }));
            assert.deepEqual(cells, nativeSweep(request));
            if (learnsAndFails)
                assert.ok(cells.some(({ learntAt }) => learntAt === null) && cells.some(({ learntAt }) => learntAt !== null));
        });
    }

    test('refuses a bad sweep with a plain message', async () => {
        const cases = [
            [undefined, 'A sweep goes over one or two of rate, momentum and start, as { over: { rate: [from, to, steps] } }, not over undefined.'],
            [{ over: {}, iterations: 10 }, 'A sweep goes over one or two of rate, momentum and start, not 0.'],
            [{ over: { rate: [0.1, 1, 2], momentum: [0, 0.5, 2], start: [1, 2, 2] }, iterations: 10 }, 'A sweep goes over one or two of rate, momentum and start, not 3.'],
            [{ over: { iterations: [1, 2, 2] }, iterations: 10 }, 'A sweep goes over rate, momentum or start, not "iterations".'],
            [{ over: { rate: [0.1, 1] }, iterations: 10 }, 'The sweep over rate must be [from, to, steps], not [0.1, 1].'],
            [{ over: { rate: ['0.1', 1, 2] }, iterations: 10 }, 'The sweep over rate must go from a number to a number, not from "0.1" to 1.'],
            [{ over: { momentum: [0, true, 2] }, iterations: 10 }, 'The sweep over momentum must go from a number to a number, not from 0 to true.'],
            [{ over: { rate: [0.1, 1, 0] }, iterations: 10 }, 'The sweep over rate must have a whole number of steps from 1 to 10000, not 0.'],
            [{ over: { start: [1, 9, 10001] }, iterations: 10 }, 'The sweep over start must have a whole number of steps from 1 to 10000, not 10001.'],
            [{ over: { rate: [0.1, 1, 2.5] }, iterations: 10 }, 'The sweep over rate must have a whole number of steps from 1 to 10000, not 2.5.'],
            [{ over: { rate: [0.1, 1, 101], momentum: [0, 0.5, 100] }, iterations: 10 }, 'The sweep has 10100 cells, more than the 10000 it may.'],
            [{ over: { momentum: [0, 0.5, 2] }, momentum: 0.5, iterations: 10 }, 'A sweep cannot both go over momentum and fix it at 0.5.'],
            [{ over: { rate: [0, 1, 3] }, iterations: 10 }, 'Cell 1 of the sweep (rate 0, momentum 0.9, start 1) cannot run: The learning rate must be a number above 0 and at most 10, not 0.'],
            [{ over: { momentum: [0, 1, 3] }, iterations: 10 }, 'Cell 3 of the sweep (rate 0.2, momentum 1, start 1) cannot run: The momentum must be a number from 0 up to but not including 1, not 1.'],
            [{ over: { start: [0.4, 2, 3] }, iterations: 10 }, 'Cell 1 of the sweep (rate 0.2, momentum 0.9, start 0) cannot run: The start must be a whole number from 1 to 4294967295, not 0.'],
            [{ over: { rate: [0.1, 1, 2] } }, 'Cell 1 of the sweep (rate 0.1, momentum 0.9, start 1) cannot run: The number of iterations must be a whole number from 1 to 32767, not undefined.'],
            [{ over: { rate: [0.1, 1, 2] }, iterations: 10, workers: 9 }, "A sweep's workers must be a whole number from 1 to 8, not 9."],
            [{ over: { rate: [0.1, 1, 2] }, iterations: 10, onProgress: 'yes' }, "A sweep's onProgress must be a function, not \"yes\"."],
        ];
        const { refusals, made } = await session.page.evaluate(async (all) => {
            await window.velmor.lab.own();
            const before = window.madeWorkers;
            const refused = await Promise.all(all.map(
                (request) => window.velmor.lab.sweep(request ?? undefined).then(() => 'ran', (fault) => fault.message)));
            return { refusals: refused, made: window.madeWorkers - before };
        }, cases.map(([request]) => request ?? null));
        assert.deepEqual(refusals, cases.map(([, message]) => message));
        // No refused sweep started a worker.
        assert.equal(made, 0);
    });

    // Both ways of cancelling: the handle and lab.cancel().
    for (const how of ['handle', 'lab']) {
        test(`cancelled by its ${how} mid-way, it ends every worker of its pool and the lab goes on`, async () => {
            const { page } = session;
            const outcome = await page.evaluate(async (way) => {
                const { lab } = window.velmor;
                await lab.own();
                let reports = 0;
                const swept = lab.sweep({
                    over: { start: [1, 4000, 4000] }, iterations: 32767,
                    onProgress: () => {
                        if (++reports === 10)
                            (way === 'handle' ? swept : lab).cancel();
                    },
                });
                const fault = await swept.then(() => 'ran', (error) => error.message);
                const atCancel = reports;
                const live = window.liveWorkers;
                await new Promise((wait) => { setTimeout(wait, 1000); });
                return { fault, live, moreReports: reports - atCancel };
            }, how);
            // Only the lab's own worker is left: the pool's are all ended.
            assert.deepEqual(outcome, { fault: "The lab's sweep was cancelled.", live: 1, moreReports: 0 });
            const [run, again, made] = await page.evaluate(async () => {
                const before = window.madeWorkers;
                return [
                    (await window.velmor.lab.run({ rate: 0.2, momentum: 0.9, start: 1, iterations: 300 })).learntAt,
                    (await window.velmor.lab.sweep({ over: { start: [1, 1, 1] }, iterations: 300 })).cells.map(({ learntAt }) => learntAt),
                    window.madeWorkers - before,
                ];
            });
            // The next sweep made its one worker anew and keeps it.
            assert.deepEqual([run, again, made], [266, [266], 1]);
            assert.equal(await page.evaluate(() => window.liveWorkers), 2);
        });
    }

    // The story, then xor on the workers that held the story, then the
    // story again on those that held xor: each worker takes the problem
    // its cells ask for, and gives what fresh workers give.
    test('a second sweep trains on the workers of the first, whatever problem they held; after a cancel the next makes them anew', async () => {
        const outcome = await session.page.evaluate(async (problem) => {
            const { lab } = window.velmor;
            await lab.own();
            lab.cancel();
            const request = { over: { rate: [0.5, 3, 4], momentum: [0.3, 0.9, 3] }, iterations: 800, workers: 3 };
            const made = [];
            const swept = async (asked) => {
                const before = window.madeWorkers;
                const { cells } = await lab.sweep(asked);
                made.push(window.madeWorkers - before);
                return cells.map(({ learntAt, finalErrors }) => [learntAt, ...finalErrors]);
            };
            const story = await swept(request);
            const xorOnStory = await swept({ ...request, problem });
            const storyOnXor = await swept(request);
            const kept = window.liveWorkers;
            let reports = 0;
            const cancelled = lab.sweep({ over: { start: [1, 600, 600] }, iterations: 32767, workers: 3,
                onProgress: () => { if (++reports === 3) cancelled.cancel(); } });
            const fault = await cancelled.then(() => 'ran', (error) => error.message);
            const left = window.liveWorkers;
            const xorAnew = await swept({ ...request, problem });
            return { story, xorOnStory, storyOnXor, xorAnew, made, kept, fault, left };
        }, xor);
        const { story, xorOnStory, storyOnXor, xorAnew, made, kept, fault, left } = outcome;
        assert.deepEqual(made, [3, 0, 0, 3]);
        // The lab's own worker and the pool's three, kept between sweeps;
        // after the cancel, the lab's own alone.
        assert.deepEqual([kept, fault, left], [4, "The lab's sweep was cancelled.", 1]);
        assert.deepEqual(storyOnXor, story);
        assert.deepEqual(xorOnStory, xorAnew);
        assert.deepEqual([story[0].length, xorOnStory[0].length], [1 + 3, 1 + 4]);
        assert.notDeepEqual(xorOnStory.map(([learntAt]) => learntAt), story.map(([learntAt]) => learntAt));
    });
});

test('the dialogue goes on byte for byte while a sweep trains, and the page answers a key within a turn', { timeout: 120000 }, async () => {
    const session = await velmorPage.open();
    const { page } = session;
    await page.evaluate(() => {
        window.sweepDone = 0;
        window.swept = window.velmor.lab.sweep({
            over: { start: [1, 3000, 3000] }, iterations: 32767, onProgress: ({ done }) => { window.sweepDone = done; },
        });
        window.swept.catch(() => {});
    });
    await page.waitForFunction(() => window.sweepDone >= 10);
    await page.keyboard.type('l');
    await page.evaluate(answeredWithinATurn);
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => window.answered), true);
    const replies = ['500', 'r', 'y', 'y', 'y', 'n', 'n', 'n'];
    for (const reply of replies)
        await session.type(reply + enter);
    assert.ok(await page.evaluate(() => window.sweepDone < 3000), 'the sweep was still training when the dialogue had gone through');
    await session.type('q' + enter);
    await session.ended();
    assert.equal(await session.output(), runNative(['l', ...replies, 'q'].map((reply) => reply + enter).join('')).output);
    await page.evaluate(() => window.swept.cancel());
    await page.close();
});

test('the sweep\'s form, reached, makes the pool for its first sweep while the page answers a key within a turn', { timeout: 120000 }, async () => {
    const session = await velmorPage.open({ initScripts: [`(${countWorkers})();`] });
    const { page } = session;
    await page.evaluate(() => { document.getElementById('lab-open').open = true; });
    // The lab opened for its runs makes no sweep worker: its own alone.
    await page.waitForFunction(() => document.getElementById('lab-own-rate').textContent !== '', null,
        { timeout: 30000 });
    assert.equal(await page.evaluate(() => window.madeWorkers), 1);
    await page.focus('#lab-sweep-first-from');
    await page.focus('#terminal textarea');
    await page.keyboard.type('l');
    await page.waitForFunction(() => window.madeWorkers > 1);
    await page.evaluate(answeredWithinATurn);
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => window.answered), true);
    // The lab's own worker and the pool's, as many as a sweep of the
    // machine's size has; the sweep makes none of its own.
    await page.waitForFunction(() => window.madeWorkers === 1 + Math.min(navigator.hardwareConcurrency || 1, 8), null, { timeout: 10000 });
    const { made, learnt } = await page.evaluate(async () => {
        const before = window.madeWorkers;
        const { cells } = await window.velmor.lab.sweep({ over: { start: [1, 16, 16] }, iterations: 300 });
        return { made: window.madeWorkers - before, learnt: cells[0].learntAt };
    });
    assert.deepEqual({ made, learnt }, { made: 0, learnt: 266 });
    // Clearing the runs, as a new problem does, ends the idle pool; the
    // learner back at the form makes it anew.
    await page.evaluate(() => document.getElementById('lab-clear').click());
    await page.focus('#terminal textarea');
    await page.focus('#lab-sweep-first-from');
    await page.waitForFunction(() => window.madeWorkers === 1 + 2 * Math.min(navigator.hardwareConcurrency || 1, 8), null, { timeout: 10000 });
    await page.close();
});
