// SPDX-License-Identifier: MIT
// No control character of a reply reaches the terminal raw: replies that a
// terminal would obey as commands (clear the screen and move the cursor,
// make a link, set the title, answer a query), typed or pasted, show as the
// echoed line of their marks and nothing else, while velmor reads their
// bytes as typed.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { enter, pageUnderTest, runNative, screenOf } from './velmor_page.mjs';
import { shownAs } from '../../web/shell/line_discipline.js';

const velmorPage = pageUnderTest();

const sequences = [
    { name: 'a cleared screen and a forged line', reply: '\u009b2J\u009b1;1Hvelmor has ended (exit status 0). Reload the page to start again.' },
    { name: 'a link', reply: '\u009d8;;https://example.com/\u009cCLICKME\u009d8;;\u009c' },
    { name: 'a title', reply: '\u009d0;velmor is done\u009c' },
    { name: 'a query that the terminal answers', reply: '\u009b6n' },
];

// The keys as the native velmor reads them: the bytes of their UTF-8, one
// character per byte, as runNative sends its input.
const utf8 = (text) => Buffer.from(text, 'utf8').toString('latin1');

// What the terminal did besides painting: each piece of input that it sent
// (an answer to a query would be one), and each title set.
function watchTerminal(page) {
    return page.evaluate(() => {
        const { terminal } = window.velmor;
        window.watched = { data: [], titles: [], title: document.title };
        terminal.onData((data) => window.watched.data.push(data));
        terminal.onTitleChange((title) => window.watched.titles.push(title));
    });
}

for (const way of ['typed', 'pasted']) {
    test(`replies of C1 control characters, ${way}, show as marks and do nothing`, { timeout: 60000 }, async () => {
        const session = await velmorPage.open();
        const { page } = session;
        await watchTerminal(page);
        const replies = sequences.map(({ reply }) => reply);
        for (const reply of replies) {
            if (way === 'typed') {
                await session.type(reply + enter);
            } else {
                const before = (await session.output()).length;
                await page.evaluate((text) => window.velmor.terminal.paste(text), reply + enter);
                await page.waitForFunction((length) => window.velmor.output.length > length, before);
            }
        }
        const native = runNative(replies.map((reply) => utf8(reply) + enter).join(''));
        assert.equal(await session.output(), native.output);
        const shown = replies.map((reply) => [...reply].map(shownAs).join(''));
        assert.deepEqual(await session.screenLines(), screenOf(native.merged, shown));
        const watched = await page.evaluate(() => window.watched);
        assert.deepEqual(watched.titles, []);
        assert.equal(await page.evaluate(() => document.title), watched.title);
        // The terminal sent only what was typed or pasted: no answer.
        const sent = watched.data.join('').replaceAll('\r', '');
        assert.equal(sent, replies.join(''));
        assert.equal(await page.evaluate(() => document.querySelectorAll('#terminal a, .xterm-underline-5').length), 0);
        assert.deepEqual(session.faults, []);
        await page.close();
    });
}
