// SPDX-License-Identifier: MIT
// The page's view of the engine (window.velmor.network() and the others of
// web/bridge/engine_view.js) gives, to the bit, the state of the native engine
// after the same replies, as tools/engine_state writes it; the native
// engine runs with glibc's exp for processors without fused multiply-add,
// whose results are those of the page's exp.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { enter, pageUnderTest, runNative } from './velmor_page.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const engineState = process.env.VELMOR_ENGINE_STATE ?? join(root, 'build/test/tools/engine_state');
const withoutFma = { ...process.env, GLIBC_TUNABLES: 'glibc.cpu.hwcaps=-FMA,-AVX2' };

// The native state after `replies` (then the end of input), in the form of
// tools/engine_state.
function nativeState(replies) {
    const folder = mkdtempSync(join(tmpdir(), 'velmor-state-'));
    try {
        const file = join(folder, 'state.json');
        const run = spawnSync(engineState, [file], {
            input: replies.map((reply) => `${reply}\n`).join(''), env: withoutFma,
        });
        assert.equal(run.status, 0, `${engineState}: ${run.error ?? run.stderr}`);
        return JSON.parse(readFileSync(file, 'utf8'));
    } finally {
        rmSync(folder, { recursive: true });
    }
}

// The errors of the first `count` iterations, in hex, as the native engine
// records them.
function nativeErrors(count) {
    const run = spawnSync(engineState, ['--errors', String(count)], {
        env: withoutFma, encoding: 'latin1', maxBuffer: 64 * 1024 * 1024,
    });
    assert.equal(run.status, 0, `${engineState}: ${run.error ?? run.stderr}`);
    return run.stdout.split('\n').slice(0, count);
}

// In the page: what the view gives, every double as the 16 hex digits of
// its bits, in the form of tools/engine_state.
function viewedState() {
    const hex = (value) => {
        const view = new DataView(new ArrayBuffer(8));
        view.setFloat64(0, value);
        return view.getBigUint64(0).toString(16).padStart(16, '0');
    };
    const velmor = window.velmor;
    const { units, links, patternErrors } = velmor.network();
    const { features, behaviours, inputs, targets } = velmor.scenario();
    const { threshold, decided, answers } = velmor.recognition();
    const { nextPattern, iterations } = velmor.training();
    return {
        network: {
            units: units.map(({ id, output, delta }) => ({ id, output: hex(output), delta: hex(delta) })),
            links: links.map(({ from, to, weight, change }) => ({ from, to, weight: hex(weight), change: hex(change) })),
            patternErrors: patternErrors.map(hex),
        },
        scenario: {
            features, behaviours, inputs: inputs.map((row) => row.map(hex)), targets: targets.map((row) => row.map(hex)),
        },
        training: { nextPattern, iterations },
        recognition: { threshold: hex(threshold), decided, answers: answers.map(hex) },
    };
}

// In the page: errors() in hex, and errorIterations().
function viewedErrors() {
    const errors = window.velmor.errors();
    const bits = new BigUint64Array(errors.buffer, errors.byteOffset, errors.length);
    return {
        errors: Array.from(bits, (value) => value.toString(16).padStart(16, '0')),
        iterations: Array.from(window.velmor.errorIterations()),
    };
}

const velmorPage = pageUnderTest();

const grandma = ['n', 'y', 'n', 'y', 'y', 'n'];
const woodcutter = ['y', 'n', 'n', 'y', 'n', 'y'];
const stranger = ['y', 'n', 'y', 'n', 'y', 'n'];

describe('after Learn and Recognize commands', { timeout: 120000 }, () => {
    // Learns of 2, 2 (the count kept) and 32767 iterations, so that the
    // cycle ends part-way; three Recognize commands, the last of which
    // lowers the threshold.
    const replies = ['l', '2', 'r', ...grandma, 'l', '', 'r', ...woodcutter,
        'l', '32767', 'r', ...stranger, 'x'];
    const iterationsRun = 2 + 2 + 32767;
    let session;
    let viewed;

    before(async () => {
        session = await velmorPage.open();
        for (const reply of replies)
            await session.type(reply + enter);
        viewed = await session.page.evaluate(viewedState);
    });

    after(() => session?.page.close());

    test('network(), scenario(), training() and recognition() equal the native engine', () => {
        assert.deepEqual(viewed, nativeState(replies));
        // The last Recognize lowered the threshold, and the invalid command
        // after it reset the engine's: the view still shows where it stopped.
        assert.equal(viewed.recognition.decided, 1);
        const startingThreshold = '3fe999999999999a'; // 0.8
        assert.notEqual(viewed.recognition.threshold, startingThreshold);
    });

    test('errors() holds the error of every iteration, oldest first, as the engine records it', async () => {
        const { errors, iterations } = await session.page.evaluate(viewedErrors);
        assert.equal(errors.length, iterationsRun);
        assert.deepEqual(errors, nativeErrors(iterationsRun));
        assert.deepEqual(iterations, Array.from({ length: iterationsRun }, (_, i) => i + 1));
        // The last three are those that the Learn report printed.
        const { patternErrors } = viewed.network;
        const last = iterationsRun - 3;
        for (let t = last; t < iterationsRun; ++t)
            assert.equal(errors[t], patternErrors[(iterations[t] - 1) % 3]);
        // From a given entry on, the same entries.
        const tail = await session.page.evaluate((from) => [
            Array.from(window.velmor.errors(from)), Array.from(window.velmor.errorIterations(from)),
        ], last);
        const whole = await session.page.evaluate(() => Array.from(window.velmor.errors()));
        assert.deepEqual(tail, [whole.slice(last), [last + 1, last + 2, last + 3]]);
    });

    test('the view only reads: the dialogue goes on as the native one', async () => {
        await session.type('q' + enter);
        await session.ended();
        const native = runNative([...replies, 'q'].map((reply) => reply + enter).join(''));
        assert.equal(await session.output(), native.output);
        assert.equal(await session.status(), native.status);
    });
});

// The facts that the page takes from the engine rather than state again.
test('shape(), the pattern names, the thresholds and a recognition() before any Recognize', { timeout: 60000 }, async () => {
    const session = await velmorPage.open();
    const viewed = await session.page.evaluate(() => ({
        shape: window.velmor.shape(),
        patternNames: window.velmor.scenario().patternNames,
        recognition: window.velmor.recognition(),
        errorThreshold: window.velmor.training().errorThreshold,
        links: window.velmor.network().links,
    }));
    assert.equal(viewed.errorThreshold, 0.01);
    const ids = (first, end) => Array.from({ length: end - first }, (_, k) => first + k);
    assert.deepEqual(viewed.shape, { inputs: ids(0, 6), hidden: ids(6, 9), outputs: ids(9, 16), bias: 16 });
    assert.deepEqual(viewed.patternNames, ['Wolf', 'Grandma', 'Woodcutter']);
    // Every hidden unit takes each input and the bias; every output unit
    // each hidden unit and the bias.
    const { inputs, hidden, outputs, bias } = viewed.shape;
    const sources = (to) => viewed.links.filter((link) => link.to === to).map((link) => link.from).sort((a, b) => a - b);
    for (const to of hidden)
        assert.deepEqual(sources(to), [...inputs, bias]);
    for (const to of outputs)
        assert.deepEqual(sources(to), [...hidden, bias]);
    assert.deepEqual(viewed.recognition, {
        count: 0, startThreshold: 0.8, thresholdStep: 0.01, threshold: 0.8, decided: 0, marks: 0, printed: [],
        answers: [0, 0, 0, 0, 0, 0],
    });
    await session.page.close();
});

// At every turn the page gets until the Learn is done: how many errors the
// record holds, the last of them in hex, how many links network() gives,
// and of iteration() its number, its error in hex and whether each link's
// weight before it plus its change is the weight after it.
function sampleTheRecord() {
    window.recordSamples = [];
    const turns = new MessageChannel();
    const hex = (value) => {
        const bits = new DataView(new ArrayBuffer(8));
        bits.setFloat64(0, value);
        return bits.getBigUint64(0).toString(16).padStart(16, '0');
    };
    turns.port1.onmessage = () => {
        const errors = window.velmor.errors();
        const iteration = window.velmor.iteration();
        window.recordSamples.push({
            count: errors.length,
            last: hex(errors.at(-1) ?? 0),
            links: window.velmor.network().links.length,
            iteration: iteration && {
                number: iteration.number,
                error: hex(iteration.error),
                whole: iteration.links.every(({ weightBefore, change, weightAfter }) =>
                    weightBefore + change === weightAfter),
            },
        });
        const { output } = window.velmor;
        if (!output.includes(' Done', output.lastIndexOf('Learning ')))
            turns.port2.postMessage(null);
    };
    turns.port2.postMessage(null);
}

// With its dots slowed, a Learn spans many of the page's turns.
test('during a Learn, each turn of the page sees the record of whole iterations', { timeout: 60000 }, async () => {
    const session = await velmorPage.open();
    await session.type('l' + enter);
    await session.slowDots(true);
    await session.page.evaluate(sampleTheRecord);
    await session.type('32767' + enter);
    const samples = await session.page.evaluate(() => window.recordSamples);
    const native = nativeErrors(32767);
    const during = samples.filter(({ count }) => count > 0 && count < 32767);
    assert.ok(new Set(during.map(({ count }) => count)).size >= 3, `${during.length} turns during the Learn`);
    for (const { count, last, links, iteration } of during) {
        // A turn comes before the iteration of each tenth dot.
        assert.equal(count % 10, 0);
        assert.equal(last, native[count - 1]);
        assert.equal(links, 49);
        // The walk-through's iteration is the one just run, taken whole.
        assert.deepEqual(iteration, { number: count, error: last, whole: true });
    }
    await session.page.close();
});

// The record past its first 2^20 iterations: what it keeps of them, and
// where the halving of its tail leaves the iterations it still holds.
function thinnedRecord() {
    const errors = window.velmor.errors();
    const iterations = window.velmor.errorIterations();
    const whole = 1 << 20;
    const bits = new BigUint64Array(errors.buffer, errors.byteOffset, errors.length);
    return {
        errors: Array.from(bits, (value) => value.toString(16).padStart(16, '0')).join('\n'),
        count: iterations.length,
        wholeInOrder: iterations.subarray(0, whole).every((iteration, i) => iteration === i + 1),
        tail: Array.from(iterations.subarray(whole)),
    };
}

test('past 2^20 iterations the record thins its tail and stays bounded', { timeout: 240000 }, async () => {
    const learns = 40;
    const iterationsRun = learns * 32767;
    const whole = 2 ** 20;
    const session = await velmorPage.open();
    for (let k = 0; k < learns; ++k) {
        await session.type('l' + enter);
        await session.type('32767' + enter);
    }
    const { errors, count, wholeInOrder, tail } = await session.page.evaluate(thinnedRecord);
    const native = nativeErrors(iterationsRun);
    assert.ok(wholeInOrder);
    assert.ok(count > whole && count <= whole + 2 ** 16, `${count} entries`);
    // The tail holds every stride-th iteration from the one after the
    // 2^20th on (iterations count from 1), up to the last stride-th one
    // run, for a stride of a power of two.
    const stride = tail[1] - tail[0];
    assert.ok(stride > 1 && Number.isInteger(Math.log2(stride)), `stride ${stride}`);
    assert.deepEqual(tail, Array.from(tail, (_, j) => whole + 1 + j * stride));
    assert.ok(tail.at(-1) + stride > iterationsRun && tail.at(-1) <= iterationsRun);
    const expected = [...native.slice(0, whole), ...tail.map((iteration) => native[iteration - 1])];
    assert.equal(errors, expected.join('\n'));
    await session.page.close();
});
