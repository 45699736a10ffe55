// SPDX-License-Identifier: MIT
// A long paste works like a fast typist: 5,000 pasted commands give the
// native output byte for byte while the page goes on painting (velmor
// reads at most 200 lines between two of the page's turns, and each turn
// holds a frame), and a Ctrl-C typed 500 ms into them ends velmor with
// status 130 before the page's next turn, reading nothing more. However
// slow the machine, the page has drawn all that velmor wrote up to a
// pasted line before velmor reads the line after it.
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

// Counts what velmor holds the page to while it works through a paste.
// window.paste.frames counts the page's frames; window.paste.stretches
// holds each stretch of velmor's reading, from its resumption (a read that
// waited for more of the paste, or a turn of the page) to its next turn,
// its next wait or the paste's end: the reads in it and its ms by the
// page's clock; window.paste.unpainted counts the turns that ended
// without a frame, and window.paste.gaps holds the times between two
// frames. Once velmor has written window.paste.length bytes it has worked
// through the paste (window.paste.doneAt is the clock then). The reads of
// a stretch are what the page decides: the seam's turn is due after 8 ms
// of reading lines typed ahead, and slowReads makes every ten reads take
// 2 ms of that clock at least, so that a stretch holds some 50 reads
// however busy the machine, and fewer the more the page is kept waiting.
// A stretch's ms and the gaps between frames also hold whatever else the
// machine runs meanwhile, and are only reported.
function countTheTurns(module) {
    const paste = { length: Infinity, frames: 0, stretches: [], turns: 0, unpainted: 0, gaps: [], doneAt: undefined };
    window.paste = paste;
    let since; // the page's clock at velmor's resumption, while it reads on
    let reads = 0; // the reads since then
    const stop = (at) => {
        if (since !== undefined && paste.doneAt === undefined)
            paste.stretches.push({ reads, ms: at - since });
        since = undefined;
    };
    const resume = () => {
        since = performance.now();
        reads = 0;
    };
    const terminal = module.velmorTerminal;
    const { read, turn, write } = terminal;
    terminal.read = (size) => {
        const calledAt = performance.now();
        ++reads;
        return read(size).then((result) => {
            if (result.waited && paste.length < Infinity) {
                stop(calledAt);
                resume();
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
            resume();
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
// within it. 200 reads take 40 ms of the page's clock at least, five times
// the seam's turn.
test('5,000 pasted commands: the native output, and a painted turn of the page every 200 lines', { timeout: 120000 }, async (t) => {
    const keys = pasted(5000);
    const native = runNative(keys);
    const session = await velmorPage.open({
        moduleHook: hooksInTurn(slowReads, countTheTurns), initScripts: ['window.slowReadMs = 0.2;'],
    });
    const { page } = session;
    await page.evaluate((length) => { window.paste.length = length; }, native.output.length);
    const started = Date.now();
    await paste(page, keys);
    await page.waitForFunction(() => window.paste.doneAt !== undefined, undefined, { timeout: 100000 });
    const took = Date.now() - started;
    const { stretches, turns, unpainted, gaps } = await page.evaluate(() => window.paste);
    const most = (key) => Math.max(...stretches.map((stretch) => stretch[key]));
    t.diagnostic(`${stretches.length} stretches of reading, ${turns} of them after a turn, the most reads in one ${most('reads')}, ` +
        `the longest ${most('ms').toFixed(1)} ms; the longest time between two frames ${Math.max(...gaps).toFixed(1)} ms; the paste ${took} ms`);
    assert.equal(await session.output(), native.output);
    assert.equal(await session.status(), null);
    assert.ok(most('reads') <= 200, `velmor read ${most('reads')} lines without a turn of the page (the paste took ${took} ms)`);
    assert.equal(unpainted, 0, `${unpainted} of ${turns} turns of the page ended without a frame`);
    await page.close();
});

// The page's clock at velmor's end is window.endedAt. From the Ctrl-C's
// keydown (window.interruptedAt, the page's clock), window.readsAfterCtrlC
// counts velmor's reads, and window.endedInTheTurn becomes whether velmor
// had ended when the page's next turn came.
function watchTheEnd(module) {
    const { onExit } = module;
    module.onExit = (code) => {
        window.endedAt = performance.now();
        onExit(code);
    };
    const { read } = module.velmorTerminal;
    window.readsAfterCtrlC = 0;
    module.velmorTerminal.read = (size) => {
        window.readsAfterCtrlC += window.interruptedAt === undefined ? 0 : 1;
        return read(size);
    };
    window.addEventListener('keydown', (event) => {
        if (event.code !== 'KeyC' || !event.ctrlKey || window.interruptedAt !== undefined)
            return;
        window.interruptedAt = performance.now();
        window.endedInTheTurn = new Promise((answer) => {
            const turn = new MessageChannel();
            turn.port1.onmessage = () => answer(window.endedAt !== undefined);
            turn.port2.postMessage(null);
        });
    }, { capture: true });
}

// Its reads slowed by 0.1 ms each, 5,000 commands last over a second.
test('Ctrl-C 500 ms into a long paste ends velmor with 130 before the page\'s next turn', { timeout: 120000 }, async (t) => {
    const keys = pasted(5000);
    const native = runNative(keys);
    const session = await velmorPage.open({
        moduleHook: hooksInTurn(slowReads, watchTheEnd), initScripts: ['window.slowReadMs = 0.1;'],
    });
    const { page } = session;
    await paste(page, keys);
    await sleep(500);
    await page.keyboard.press('Control+C');
    await session.ended();
    assert.equal(await session.status(), 130);
    const output = await session.output();
    assert.ok(output.length < native.output.length / 2, `velmor wrote ${output.length} of ${native.output.length} bytes before the Ctrl-C`);
    assert.equal(output, native.output.slice(0, output.length));
    const { endedInTheTurn, readsAfterCtrlC, wait } = await page.evaluate(async () => ({
        endedInTheTurn: await window.endedInTheTurn, readsAfterCtrlC: window.readsAfterCtrlC,
        wait: window.endedAt - window.interruptedAt,
    }));
    t.diagnostic(`velmor ended ${wait.toFixed(1)} ms after the Ctrl-C`);
    assert.deepEqual({ endedInTheTurn, readsAfterCtrlC }, { endedInTheTurn: true, readsAfterCtrlC: 0 });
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
