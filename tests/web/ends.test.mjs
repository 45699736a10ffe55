// SPDX-License-Identifier: MIT
// Each way velmor ends (Quit, Ctrl-D, Ctrl-C at a prompt or during a
// Learn) leaves nothing in the page's console: velmor's exit throws to
// unwind its stack, and nothing of that throw may reach the browser.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { endOfInput, enter, interrupt, pageUnderTest, runNative } from './velmor_page.mjs';

const velmorPage = pageUnderTest();

const ends = [
    { name: 'Quit', typed: ['q' + enter], status: runNative('q' + enter).status },
    { name: 'Ctrl-D', typed: [endOfInput], status: runNative(endOfInput).status },
    { name: 'Ctrl-C at a prompt', typed: [interrupt], status: 130 },
    { name: 'Ctrl-C during a Learn', typed: ['l' + enter, '32767' + enter + interrupt], status: 130, slow: true },
];

for (const { name, typed, status, slow } of ends) {
    test(`after ${name}, no error in the console`, { timeout: 60000 }, async () => {
        const session = await velmorPage.open();
        if (slow)
            await session.slowDots(true);
        for (const keys of typed.slice(0, -1))
            await session.type(keys);
        const last = typed.at(-1);
        for (const key of last.match(/[^]/gu)) {
            const named = { [enter]: 'Enter', [endOfInput]: 'Control+D', [interrupt]: 'Control+C' }[key];
            await (named ? session.page.keyboard.press(named) : session.page.keyboard.type(key));
        }
        await session.ended();
        assert.equal(await session.status(), status);
        // What the end throws, and what the browser reports of it, comes
        // within a few turns.
        await session.page.evaluate(() => new Promise((settled) => setTimeout(settled, 300)));
        await session.output();
        assert.deepEqual(session.faults, []);
        await session.page.close();
    });
}
