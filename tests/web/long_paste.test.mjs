// SPDX-License-Identifier: MIT
// A long paste works like a fast typist: 5,000 pasted commands give the
// native output byte for byte while the page goes on painting (velmor
// reads on for at most 100 ms between two of the page's turns, and each
// turn holds a frame), and a Ctrl-C typed 500 ms into them ends velmor
// with status 130 within a turn of the page. However slow the machine,
// the page has drawn all that velmor wrote up to a pasted line before
// velmor reads the line after it.
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { test } from 'node:test';

import { enter, pageUnderTest, runNative } from './velmor_page.mjs';

const velmorPage = pageUnderTest();

const cycle = [`l${enter}5${enter}`, `r${enter}y${enter}n${enter}y${enter}n${enter}y${enter}n${enter}`, `x${enter}`, enter];
export const pasted = (commands) => Array.from({ length: commands }, (_, n) => cycle[n % cycle.length]).join('');

// Every tenth read of velmor takes ten times window.slowReadMs more, as
// on a slower machine, so that a paste's reading lasts however fast this
// one is: a wait of some ms holds to it where the browser coarsens the
// page's clock to a millisecond.
function slowReads(module) {
    const { read } = module.velmorTerminal;
    let reads = 0;
    module.velmorTerminal.read = (size) => {
        const until = performance.now() + (++reads % 10 === 0 ? 10 * window.slowReadMs : 0);
        while (performance.now() < until)
            ; // the reading of a slower machine
        return read(size);
    };
}

// A module hook that runs each of `hooks` in turn (each as its source).
const hooksInTurn = (...hooks) => `(module) => { ${hooks.map((hook) => `(${hook})(module);`).join(' ')} }`;

// Times what velmor holds the page to while it works through a paste, by
// the page's clock. window.paste.frames counts the page's frames,
// window.paste.readingMs holds each stretch of velmor's reading, from its
// resumption (a read that waited for more of the paste, or a turn of the
// page) to its next turn, its next wait or the paste's end;
// window.paste.unpainted counts the turns that ended without a frame, and
// window.paste.gaps holds the times between two frames. Once velmor has
// written window.paste.length bytes it has worked through the paste
// (window.paste.doneAt is the clock then). A stretch is what the page
// decides (the seam's turn is due after 8 ms of reading lines typed
// ahead); a gap between frames also holds whatever else the machine runs
// meanwhile, and is only reported.
function timeTheTurns(module) {
    const paste = { length: Infinity, frames: 0, readingMs: [], turns: 0, unpainted: 0, gaps: [], doneAt: undefined };
    window.paste = paste;
    let since; // the page's clock at velmor's resumption, while it reads on
    const stop = (at) => {
        if (since !== undefined && paste.doneAt === undefined)
            paste.readingMs.push(at - since);
        since = undefined;
    };
    const terminal = module.velmorTerminal;
    const { read, turn, write } = terminal;
    terminal.read = (size) => {
        const calledAt = performance.now();
        return read(size).then((result) => {
            if (result.waited && paste.length < Infinity) {
                stop(calledAt);
                since = performance.now();
            }
            return result;
        });
    };
    terminal.turn = () => {
        stop(performance.now());
        const frames = paste.frames;
        return turn().then(() => {
            if (paste.doneAt === undefined) {
                ++paste.turns;
                paste.unpainted += paste.frames === frames ? 1 : 0;
            }
            since = performance.now();
        });
    };
    terminal.write = (bytes) => {
        write(bytes);
        if (window.velmor?.output.length >= paste.length && paste.doneAt === undefined) {
            stop(performance.now());
            paste.doneAt = performance.now();
        }
    };
    let last = performance.now();
    const frame = (now) => {
        ++paste.frames;
        paste.gaps.push(now - last);
        last = now;
        if (paste.doneAt === undefined)
            requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
}

const paste = (page, text) => page.evaluate((keys) => window.velmor.terminal.paste(keys), text);

// Its reads slowed by 0.2 ms each, a piece of the paste (2 KB, some 1,000
// lines) takes velmor over 200 ms to read: it must hand the page turns
// within it.
test('5,000 pasted commands: the native output, and a painted turn of the page every 100 ms', { timeout: 120000 }, async (t) => {
    const keys = pasted(5000);
    const native = runNative(keys);
    const session = await velmorPage.open({
        moduleHook: hooksInTurn(slowReads, timeTheTurns), initScripts: ['window.slowReadMs = 0.2;'],
    });
    const { page } = session;
    await page.evaluate((length) => { window.paste.length = length; }, native.output.length);
    const started = Date.now();
    await paste(page, keys);
    await page.waitForFunction(() => window.paste.doneAt !== undefined, undefined, { timeout: 100000 });
    const took = Date.now() - started;
    const { readingMs, turns, unpainted, gaps } = await page.evaluate(() => window.paste);
    const longest = Math.max(...readingMs);
    t.diagnostic(`${readingMs.length} stretches of reading, ${turns} of them after a turn, the longest ${longest.toFixed(1)} ms; ` +
        `the longest time between two frames ${Math.max(...gaps).toFixed(1)} ms; the paste ${took} ms`);
    assert.equal(await session.output(), native.output);
    assert.equal(await session.status(), null);
    assert.ok(longest <= 100, `velmor read on for ${longest.toFixed(1)} ms without a turn of the page (the paste took ${took} ms)`);
    assert.equal(unpainted, 0, `${unpainted} of ${turns} turns of the page ended without a frame`);
    await page.close();
});

// The page's clock at velmor's end is window.endedAt.
function timeTheEnd(module) {
    const { onExit } = module;
    module.onExit = (code) => {
        window.endedAt = performance.now();
        onExit(code);
    };
}

// Its reads slowed by 0.1 ms each, 5,000 commands last over a second.
test('Ctrl-C 500 ms into a long paste ends velmor with 130 within a turn', { timeout: 120000 }, async () => {
    const keys = pasted(5000);
    const native = runNative(keys);
    const session = await velmorPage.open({
        moduleHook: hooksInTurn(slowReads, timeTheEnd), initScripts: ['window.slowReadMs = 0.1;'],
    });
    const { page } = session;
    await page.evaluate(() => window.addEventListener('keydown', (event) => {
        if (event.code === 'KeyC' && event.ctrlKey)
            window.interruptedAt = performance.now();
    }, { capture: true }));
    await paste(page, keys);
    await sleep(500);
    await page.keyboard.press('Control+C');
    await session.ended();
    assert.equal(await session.status(), 130);
    const output = await session.output();
    assert.ok(output.length < native.output.length / 2, `velmor wrote ${output.length} of ${native.output.length} bytes before the Ctrl-C`);
    assert.equal(output, native.output.slice(0, output.length));
    const wait = await page.evaluate(() => window.endedAt - window.interruptedAt);
    assert.ok(wait >= 0 && wait < 100, `velmor ended ${wait.toFixed(1)} ms after the Ctrl-C`);
    await page.close();
});

// Each read of velmor takes 10 ms more, as on a much slower machine: longer
// than velmor may keep the page from drawing while it reads lines typed
// ahead. window.undrawn lists each read of a line typed ahead before which
// the page had not yet drawn a frame of all that velmor wrote before the
// read of the line that came first.
function slowReadsAndWatchTheDrawing(module) {
    const { read } = module.velmorTerminal;
    let reads = 0;
    let drawnBefore = 0; // the page has drawn what velmor wrote before this read
    window.undrawn = [];
    module.velmorTerminal.read = (size) => {
        const count = ++reads;
        const drawn = drawnBefore;
        const until = performance.now() + 10;
        while (performance.now() < until)
            ; // the reading of a much slower machine
        // After the page hands this task's output to the terminal.
        queueMicrotask(() => window.velmor.terminal.write('', () => requestAnimationFrame(() => {
            drawnBefore = Math.max(drawnBefore, count);
        })));
        return read(size).then((result) => {
            if (!result.waited && drawn < count - 1)
                window.undrawn.push(count);
            return result;
        });
    };
}

test('pasted lines on a slow machine: each read finds the output before the last one drawn', { timeout: 120000 }, async () => {
    const keys = pasted(20);
    const native = runNative(keys);
    const session = await velmorPage.open({ moduleHook: slowReadsAndWatchTheDrawing });
    const { page } = session;
    await paste(page, keys);
    await page.waitForFunction((length) => window.velmor.output.length >= length, native.output.length);
    assert.equal(await session.output(), native.output);
    const undrawn = await page.evaluate(() => window.undrawn);
    assert.deepEqual(undrawn, [], `velmor read on with what it wrote not yet drawn at reads ${undrawn.join(', ')}`);
    await page.close();
});
