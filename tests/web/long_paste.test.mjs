// SPDX-License-Identifier: MIT
// A long paste works like a fast typist: 5,000 pasted commands give the
// native output byte for byte while the page goes on painting (no gap of
// over 100 ms between its frames), and a Ctrl-C typed 500 ms into them ends
// velmor with status 130 within a turn of the page. However slow the
// machine, the page has drawn all that velmor wrote up to a pasted line
// before velmor reads the line after it.
import assert from 'node:assert/strict';
import { setTimeout as sleep } from 'node:timers/promises';
import { test } from 'node:test';

import { enter, pageUnderTest, runNative } from './velmor_page.mjs';

const velmorPage = pageUnderTest();

const cycle = [`l${enter}5${enter}`, `r${enter}y${enter}n${enter}y${enter}n${enter}y${enter}n${enter}`, `x${enter}`, enter];
export const pasted = (commands) => Array.from({ length: commands }, (_, n) => cycle[n % cycle.length]).join('');

// Once velmor has written `length` bytes of output, window.pasteDoneAt is
// the page's clock then: velmor has worked through the typed-ahead lines
// and waits for more.
function markTheEnd(module) {
    const { write } = module.velmorTerminal;
    module.velmorTerminal.write = (bytes) => {
        write(bytes);
        if (window.velmor?.output.length >= window.pasteLength)
            window.pasteDoneAt ??= performance.now();
    };
}

// From now on, window.frames.longest is the longest time between two of the
// page's frames, in ms, while velmor works through the paste: the gap
// that its last byte ends in counts up to that byte, and what the page
// draws once velmor waits again does not.
function watchFrames(page, length) {
    return page.evaluate((pasteLength) => {
        window.pasteLength = pasteLength;
        window.frames = { longest: 0, ended: false };
        let last = performance.now();
        const frame = (now) => {
            const until = Math.min(now, window.pasteDoneAt ?? Infinity);
            window.frames.longest = Math.max(window.frames.longest, until - last);
            last = now;
            if (window.pasteDoneAt === undefined)
                requestAnimationFrame(frame);
            else
                window.frames.ended = true;
        };
        requestAnimationFrame(frame);
    }, length);
}

const paste = (page, text) => page.evaluate((keys) => window.velmor.terminal.paste(keys), text);

test('5,000 pasted commands: the native output, and a frame at least every 100 ms', { timeout: 120000 }, async (t) => {
    const keys = pasted(5000);
    const native = runNative(keys);
    const session = await velmorPage.open({ moduleHook: markTheEnd });
    const { page } = session;
    await watchFrames(page, native.output.length);
    const started = Date.now();
    await paste(page, keys);
    await page.waitForFunction((length) => window.velmor.output.length >= length, native.output.length);
    const took = Date.now() - started;
    await page.waitForFunction(() => window.frames.ended);
    const longest = await page.evaluate(() => window.frames.longest);
    t.diagnostic(`longest time between two frames ${longest.toFixed(1)} ms, the paste ${took} ms`);
    assert.equal(await session.output(), native.output);
    assert.equal(await session.status(), null);
    assert.ok(longest <= 100, `the longest time between two frames was ${longest.toFixed(1)} ms (the paste took ${took} ms)`);
    await page.close();
});

// Each read of velmor takes 0.1 ms more, as on a slower machine, so that
// 5,000 commands last over a second however fast this one is; and the
// page's clock at velmor's end is window.endedAt.
function slowReadsAndTimeTheEnd(module) {
    const { read } = module.velmorTerminal;
    module.velmorTerminal.read = (size) => {
        const until = performance.now() + 0.1;
        while (performance.now() < until)
            ; // the reading of a slower machine
        return read(size);
    };
    const { onExit } = module;
    module.onExit = (code) => {
        window.endedAt = performance.now();
        onExit(code);
    };
}

test('Ctrl-C 500 ms into a long paste ends velmor with 130 within a turn', { timeout: 120000 }, async () => {
    const keys = pasted(5000);
    const native = runNative(keys);
    const session = await velmorPage.open({ moduleHook: slowReadsAndTimeTheEnd });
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
