// SPDX-License-Identifier: MIT
// axe-core, pinned in web/package-lock.json, finds no violation in the page
// on a phone and at a desk, before a session and after one that has filled
// the panel (a Learn, a Recognize, a unit chosen in the network), with
// the walk-through open, as an exercise with a figure missed and its
// working shown, and in the presentation view.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { axeViolations, enter, pageUnderTest } from './velmor_page.mjs';

const velmorPage = pageUnderTest();

const replies = ['l', '', 'r', 'y', 'y', 'y', 'n', 'n', 'n'];

for (const viewport of [{ width: 390, height: 844 }, { width: 1280, height: 800 }]) {
    test(`no violation at ${viewport.width}x${viewport.height}, before and after a session`, { timeout: 60000 }, async () => {
        const session = await velmorPage.open({ viewport, touch: viewport.width < 500 });
        assert.deepEqual(await axeViolations(session.page), []);
        for (const reply of replies)
            await session.type(reply + enter);
        await session.page.focus('#network g[tabindex="0"]');
        assert.notEqual(await session.page.textContent('#figures'), 'No unit or link chosen.');
        assert.deepEqual(await axeViolations(session.page), []);
        // The walk-through open in the backward pass, its links lit.
        await session.page.evaluate(() => {
            document.getElementById('walk-open').click();
            while (!document.querySelector('.walk-table caption').textContent.startsWith('The delta of h1'))
                document.getElementById('walk-next').click();
        });
        assert.deepEqual(await axeViolations(session.page), []);
        await session.page.evaluate(() => document.getElementById('walk-exercise').click());
        await session.page.focus('#walk-answer');
        await session.page.keyboard.type('1');
        await session.page.keyboard.press('Enter');
        assert.match(await session.page.textContent('.walk-verdict'), /^Not 1: .* Worked out: /);
        assert.deepEqual(await axeViolations(session.page), []);
        await session.page.keyboard.press('Shift+Tab');
        await session.page.keyboard.press('p');
        assert.equal(await session.page.evaluate(() => document.documentElement.className), 'presenting');
        assert.deepEqual(await axeViolations(session.page), []);
        await session.page.close();
    });
}
