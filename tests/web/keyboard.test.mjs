// SPDX-License-Identifier: MIT
// No keyboard trap: Tab is the terminal's, and Escape then Tab leaves it
// for the rest of the page, as the key line says; from load, by the
// keyboard alone, a user reaches the buttons and the network's units, comes
// back to the terminal and answers velmor.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { enter, pageUnderTest, runNative } from './velmor_page.mjs';

const velmorPage = pageUnderTest();

// Where the focus is: in the terminal, or the id (or tag) of the element.
const focused = (page) => page.evaluate(() => {
    const element = document.activeElement;
    if (element.closest('#terminal'))
        return 'terminal';
    const within = element.closest('[id]');
    return `${within?.id ?? ''} ${element.tagName.toLowerCase()} ${element.getAttribute('aria-label') ?? element.textContent}`;
});

test('Escape then Tab leaves the terminal; Tab reaches the buttons and the network, Shift-Tab comes back', { timeout: 60000 }, async () => {
    const session = await velmorPage.open();
    const { page } = session;
    assert.equal(await focused(page), 'terminal');
    // Tab alone stays in the terminal and types a tab into the reply.
    await session.type(`\tx${enter}`);
    assert.equal(await focused(page), 'terminal');
    assert.equal(await session.output(), runNative(`\tx${enter}`).output);

    await page.keyboard.press('Escape');
    await page.keyboard.press('Tab');
    const path = [await focused(page)];
    while (!path[path.length - 1].startsWith('network') && path.length < 40) {
        await page.keyboard.press('Tab');
        path.push(await focused(page));
    }
    assert.deepEqual(path.slice(0, 3).map((stop) => stop.split(' ')[0]), ['save', 'save-transcript', 'copy-link']);
    assert.match(path[path.length - 1], /^network /);
    assert.ok(!path.includes('terminal'), path.join(' | '));

    // Escape then Shift-Tab leaves backwards as well; here the terminal is
    // reached again by Shift-Tab from the buttons, and takes replies.
    for (let back = 0; back < path.length && (await focused(page)) !== 'terminal'; ++back)
        await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(page), 'terminal');
    await session.type(`l${enter}`);
    await session.type(`1${enter}`);
    assert.equal(await session.output(), runNative(`\tx${enter}l${enter}1${enter}`).output);
    // Escape followed by a key other than Tab is nothing but that key.
    await page.keyboard.press('Escape');
    await session.type(`x${enter}`);
    assert.equal(await focused(page), 'terminal');
    assert.equal(await session.output(), runNative(`\tx${enter}l${enter}1${enter}x${enter}`).output);
    assert.deepEqual(session.faults, []);
    await page.close();
});

// A click on the walk-through's Next or Back leaves the focus in the
// terminal, so that what is typed next answers velmor; the walk-through's
// keys act only while the focus is in it.
test('after Next and Back by the mouse, typing answers velmor, and the arrow keys stay the terminal\'s', { timeout: 60000 }, async () => {
    const session = await velmorPage.open({ viewport: { width: 1280, height: 800 } });
    const { page } = session;
    await session.type(`l${enter}`);
    await session.type(`1${enter}`);
    const place = () => page.evaluate(() => document.querySelector('.walk-place').textContent.split(',')[0]);
    await page.evaluate(() => document.getElementById('walk-open').click());
    for (const id of ['walk-next', 'walk-next', 'walk-back']) {
        const { x, y, width, height } = await page.evaluate((button) =>
            document.getElementById(button).getBoundingClientRect().toJSON(), id);
        await page.mouse.click(x + width / 2, y + height / 2);
    }
    assert.equal(await place(), 'Stage 2 of 26');
    assert.equal(await focused(page), 'terminal');
    await page.keyboard.press('ArrowRight');
    await session.type(`l${enter}`);
    await session.type(`1${enter}`);
    assert.equal(await session.output(), runNative(`l${enter}1${enter}l${enter}1${enter}`).output);
    assert.equal(await place(), 'Stage 1 of 26', 'the new iteration from its first stage');
    assert.deepEqual(session.faults, []);
    await page.close();
});
