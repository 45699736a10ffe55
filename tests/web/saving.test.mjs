// SPDX-License-Identifier: MIT
// Keeping the session: "Save output" saves standard output byte for byte,
// "Save transcript" what the terminal showed (prompts, replies as they
// stand after erasing, standard error, the end note) as plain text; after
// either, the terminal has the focus back and Enter answers the prompt.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { backspace, endNote, enter, pageUnderTest, runNative, shownText } from './velmor_page.mjs';

const velmorPage = pageUnderTest();

async function saved(session, button) {
    const { name, bytes } = await session.saved(button);
    return { name, text: bytes.toString('utf8') };
}

for (const [button, name] of [['#save', 'velmor-output.txt'], ['#save-transcript', 'velmor-transcript.txt']]) {
    test(`after ${name} is saved, Enter answers the prompt`, { timeout: 60000 }, async () => {
        const session = await velmorPage.open();
        await session.type('l' + enter);
        assert.equal((await saved(session, button)).name, name);
        await session.type(enter);
        await session.type('q' + enter);
        await session.ended();
        assert.deepEqual(await session.savedNames(), [name]);
        assert.equal(await session.output(), runNative('l\n\nq\n').output);
        await session.page.close();
    });
}

test('the transcript is the text the terminal showed', { timeout: 60000 }, async () => {
    const typed = ['x', 'lz' + backspace, '', 'r', 'y', 'y', 'n' + backspace + 'y', 'n', 'é', 'n', 'q'];
    const replies = ['x', 'l', '', 'r', 'y', 'y', 'y', 'n', 'é', 'n', 'q'];
    const native = runNative(replies.map((reply) => reply + enter).join(''));
    const session = await velmorPage.open();
    for (const keys of typed)
        await session.type(keys + enter);
    await session.ended();
    const { text } = await saved(session, '#save-transcript');
    const merged = Buffer.from(native.merged, 'latin1').toString('utf8');
    assert.equal(text, `${shownText(merged, replies)}${endNote}\n`);
    await session.page.close();
});
