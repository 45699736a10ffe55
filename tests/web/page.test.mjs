// SPDX-License-Identifier: MIT
// The web page in a real browser: whole dialogues typed into the page's
// terminal give, byte for byte, the standard output that the native velmor
// writes for the same replies, and the terminal shows what a terminal shows.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { endNote, enter, pageUnderTest, runNative, screenOf } from './velmor_page.mjs';

const wolf = ['y', 'y', 'y', 'n', 'n', 'n'];
const grandma = ['n', 'y', 'n', 'y', 'y', 'n'];
const woodcutter = ['y', 'n', 'n', 'y', 'n', 'y'];

const velmorPage = pageUnderTest();

describe('a whole dialogue', { timeout: 120000 }, () => {
    const replies = ['l', '', 'l', '32767', 'r', ...wolf, 'r', ...grandma,
        'r', ...woodcutter, 'x', 'q'];
    const native = runNative(replies.map((reply) => reply + enter).join(''));
    let session;

    before(async () => {
        session = await velmorPage.open();
        for (const reply of replies)
            await session.type(reply + enter);
        await session.ended();
    });

    after(async () => {
        await session?.page.close();
    });

    test('standard output is the native one, byte for byte', async () => {
        assert.equal(await session.output(), native.output);
        assert.equal(await session.status(), native.status);
    });

    test('the terminal shows the prompts, the echoed replies and the end', async () => {
        assert.deepEqual(await session.screenLines(),
            [...screenOf(native.merged, replies), endNote]);
    });

    test('standard error shows in red, standard output and echo do not', async () => {
        const colours = await session.page.evaluate(() => {
            const buffer = window.velmor.terminal.buffer.active;
            const colourOf = (text) => {
                for (let y = buffer.length - 1; y >= 0; --y) {
                    const line = buffer.getLine(y);
                    const x = line.translateToString().indexOf(text);
                    if (x >= 0) {
                        const cell = line.getCell(x);
                        return cell.isFgDefault() ? 'plain' : `palette ${cell.getFgColor()}`;
                    }
                }
                return 'not found';
            };
            return [colourOf('Invalid Command'), colourOf('Enter Command'), colourOf('=> q')];
        });
        assert.deepEqual(colours, ['palette 1', 'plain', 'plain']);
        // And the screen paints it so.
        await session.page.waitForFunction(() => [...document.querySelectorAll('.xterm-rows .xterm-fg-1')]
            .some((span) => span.textContent.includes('Invalid')));
    });

    test('the page says plainly that velmor has ended', async () => {
        assert.equal(await session.page.textContent('#status'), endNote);
    });

    test('the save button saves standard output as a text file', async () => {
        const { name, bytes } = await session.saved('#save');
        assert.equal(name, 'velmor-output.txt');
        assert.equal(bytes.toString('latin1'), native.output);
    });

    test('everything the page loads comes from its own folder', () => {
        assert.deepEqual(session.faults, []);
    });
});
