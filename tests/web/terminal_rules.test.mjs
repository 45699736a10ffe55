// SPDX-License-Identifier: MIT
// The page's terminal keeps the rules of a terminal in canonical mode: one
// read takes at most one line, lines typed ahead wait in the terminal, a
// line longer than a read leaves its rest there, Backspace erases, Ctrl-U
// the line, Alt-Backspace and Ctrl-W the last word, Ctrl-D hands on what is
// typed and on an empty line ends the input, Ctrl-C interrupts velmor, or
// with text selected copies it. Output shows as it is written, the progress
// dots too.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
    backspace, commandPrompt, endNote, endOfInput, enter, eraseLine, eraseWord, eraseWordAlt,
    interrupt, pageUnderTest, runNative,
} from './velmor_page.mjs';

// Bytes 1 to 511 are an invalid command, byte 512 an l, byte 513 a q.
const lineOf601Bytes = `x${'a'.repeat(510)}lq${'a'.repeat(87)}`;

const velmorPage = pageUnderTest();

// Each entry of `typed` is typed at once, then the test waits for the next
// prompt or the end. `seen` is what velmor reads at a terminal, as replies
// through a pipe (by default what was typed); `screenEnd` the last lines of
// the screen.
const cases = [
    {
        name: 'Ctrl-D on an empty line ends the input',
        typed: ['l' + enter, enter, endOfInput],
        screenEnd: [commandPrompt, endNote],
    },
    {
        // The reply goes on after the q, so its read waits again; the
        // second Ctrl-D, on what is now an empty line, ends the input.
        name: 'Ctrl-D hands on what is typed, without a newline',
        typed: ['q' + endOfInput + endOfInput],
        seen: 'q' + endOfInput,
        screenEnd: [commandPrompt + 'q', endNote],
    },
    {
        name: 'Backspace erases what Enter has not yet handed on',
        typed: ['x' + backspace + 'q' + enter],
        seen: 'q' + enter,
        screenEnd: [commandPrompt + 'q', endNote],
    },
    {
        // Each erased character leaves a blank on the screen, as at a
        // terminal; the q covers the first.
        name: 'Ctrl-U erases the whole line typed so far',
        typed: ['l x' + eraseLine + 'q' + enter],
        seen: 'q' + enter,
        screenEnd: [commandPrompt + 'q  ', endNote],
    },
    {
        // The second Alt-Backspace takes the blank and the 12: a Learn of 5
        // iterations, not 12; "x" left in place would be an invalid command.
        name: 'Alt-Backspace and Ctrl-W erase the last word typed',
        typed: ['l' + enter, '12 34' + eraseWordAlt + eraseWordAlt + '5' + enter, 'x' + eraseWord + 'q' + enter],
        seen: 'l' + enter + '5' + enter + 'q' + enter,
    },
    {
        name: 'lines typed ahead wait in the terminal for the next prompts',
        typed: ['l' + enter + '5' + enter, 'q' + enter],
    },
    {
        // One read takes 512 bytes: the reply keeps 511, the next prompt
        // throws the 512th away, and the terminal still holds the rest.
        name: 'the rest of a line longer than one read answers the next prompt',
        typed: [lineOf601Bytes + enter],
        seen: 'x' + enter + 'q' + enter,
        screenEnd: ['Invalid Command', '', commandPrompt, endNote],
    },
    {
        // 511 bytes and the newline fill one read: the reply keeps the 511,
        // the next prompt throws the newline away, and the terminal holds
        // nothing more of the line; the next line answers that prompt.
        name: 'a line that fills one read is one reply, and the next line answers the next prompt',
        typed: [`x${'a'.repeat(510)}${enter}`, 'l' + enter, endOfInput],
        seen: 'x' + enter + 'l' + enter,
    },
];

for (const { name, typed, seen, screenEnd } of cases) {
    test(name, { timeout: 60000 }, async () => {
        const native = runNative(seen ?? typed.join(''));
        const session = await velmorPage.open();
        for (const keys of typed)
            await session.type(keys);
        await session.ended();
        assert.equal(await session.output(), native.output);
        assert.equal(await session.status(), native.status);
        if (screenEnd) {
            const lines = await session.screenLines();
            assert.deepEqual(lines.slice(-screenEnd.length), screenEnd);
        }
        assert.deepEqual(session.faults, []);
        await session.page.close();
    });
}

// Records, at every turn the page gets, how many dots the last Learn has
// written to standard output and to the screen, and whether it is done.
function sampleTheDots() {
    window.dotSamples = [];
    const screenDots = () => [...document.querySelectorAll('.xterm-rows > div')]
        .reduce((dots, row) => dots + row.textContent.split('.').length - 1, 0);
    const turns = new MessageChannel();
    turns.port1.onmessage = () => {
        const { output } = window.velmor;
        const learning = output.lastIndexOf('Learning ');
        const done = learning >= 0 && output.includes(' Done', learning);
        const dots = learning < 0 ? 0 : /^\.*/.exec(output.slice(learning + 9))[0].length;
        window.dotSamples.push({ dots, done, screen: screenDots() });
        if (!done)
            turns.port2.postMessage(null);
    };
    turns.port2.postMessage(null);
}

// With its dots slowed, a Learn of 32767 iterations takes long enough to
// span many frames: the page paints while it goes on.
test('progress dots show while training goes on', { timeout: 60000 }, async (t) => {
    const session = await velmorPage.open();
    await session.type('l' + enter);
    await session.slowDots(true);
    await session.page.evaluate(sampleTheDots);
    await session.type('32767' + enter);
    // The prompt may be seen before the sampler's turn that sees the Done.
    await session.page.waitForFunction(() => window.dotSamples.at(-1).done);
    const samples = await session.page.evaluate(() => window.dotSamples);
    const training = samples.filter(({ dots, done }) => dots > 0 && !done);
    const counts = new Set(training.map(({ dots }) => dots));
    const screens = new Set(training.map(({ screen }) => screen));
    assert.ok(counts.size >= 3, `dots written in ${counts.size} steps: ${[...counts]}`);
    assert.ok(screens.size >= 3, `dots painted in ${screens.size} steps: ${[...screens]}`);
    assert.ok(samples.at(-1).done && samples.at(-1).dots === 3277);
    t.diagnostic(`written in ${counts.size} steps, painted in ${screens.size}`);
    await session.page.close();
});

const interruptNote = 'velmor was interrupted (Ctrl-C, exit status 130). Reload the page to start again.';

// Ctrl-C ends velmor with the status of a program that a terminal's
// interrupt ends: at a prompt, or while a Learn runs. The Learn's reply and
// the Ctrl-C are pressed one after the other: the page takes the key at the
// Learn's first turn, its dots slowed so that the Learn is still running
// then. With text selected, Ctrl-C copies it instead and
// clears the selection; velmor goes on, and the next Ctrl-C interrupts it.
const interruptCases = [
    { name: 'Ctrl-C at a prompt interrupts velmor', typed: 'l', screenEnd: [commandPrompt + 'l^C', interruptNote] },
    { name: 'Ctrl-C during a Learn interrupts it', before: 'l' + enter, typed: '32767\r', learning: true },
    {
        name: 'Ctrl-C with text selected copies it, and interrupts once nothing is selected',
        copied: 'l' + enter, typed: '7', screenEnd: ['Enter # iterations (default is 250 )  7^C', interruptNote],
    },
];

// Selects the whole screen, presses Ctrl-C, waits until nothing is
// selected, and returns what was selected and what the clipboard holds.
async function copyTheScreen(session) {
    const { page } = session;
    const selected = await page.evaluate(() => {
        window.velmor.terminal.selectAll();
        return window.velmor.terminal.getSelection();
    });
    await page.keyboard.press('Control+C');
    await page.waitForFunction(() => !window.velmor.terminal.hasSelection());
    return { selected, clipboard: await session.clipboard() };
}

for (const { name, before, copied, typed, learning, screenEnd } of interruptCases) {
    test(name, { timeout: 60000 }, async () => {
        const session = await velmorPage.open({ clipboard: Boolean(copied) });
        const { page } = session;
        if (before)
            await session.type(before);
        if (copied) {
            const copy = await copyTheScreen(session);
            assert.ok(copy.selected.includes(commandPrompt.trimEnd()), copy.selected);
            assert.equal(copy.clipboard, copy.selected);
            // velmor answers the reply typed next: its output is what the
            // native velmor writes for that reply before it reads again.
            await session.type(copied);
            assert.equal(await session.status(), null);
            assert.equal(await session.output(), runNative(copied).output);
        }
        if (learning)
            await session.slowDots(true);
        const atPrompt = await session.output();
        await page.keyboard.type(typed);
        await page.keyboard.press('Control+C');
        await session.ended();
        assert.equal(await session.status(), 130);
        const output = await session.output();
        assert.ok(output.startsWith(atPrompt));
        assert.equal(output.includes('Learning .'), Boolean(learning));
        assert.ok(!output.includes(' Done'), 'the Learn did not finish');
        assert.equal(await page.textContent('#status'), interruptNote);
        const lines = await session.screenLines();
        assert.equal(lines.at(-1), interruptNote);
        if (screenEnd)
            assert.deepEqual(lines.slice(-screenEnd.length), screenEnd);
        assert.deepEqual(session.faults, []);
        await page.close();
    });
}
