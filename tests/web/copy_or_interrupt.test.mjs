// SPDX-License-Identifier: MIT
// The page's copy keys (web/shell/page.js): with text selected in the terminal,
// Ctrl-C and Ctrl-Shift-C copy it and clear the selection, and velmor goes
// on; Ctrl-Shift-C never interrupts; on a Mac, where Cmd-C copies, Ctrl-C
// always interrupts. A Mac is a browser whose navigator.platform says so
// before the page's scripts run. What the page copies is what it hands
// navigator.clipboard.writeText, kept by a script run before the page's.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { commandPrompt, enter, pageUnderTest, runNative } from './velmor_page.mjs';

const velmorPage = pageUnderTest();

const onAMac = `Object.defineProperty(Navigator.prototype, 'platform', {
    configurable: true, get: () => 'MacIntel' });`;

// Keeps in window.copied each text that the page writes to the clipboard.
const keepWhatIsCopied = `(() => {
    window.copied = [];
    const { clipboard } = navigator;
    if (!clipboard)
        return;
    const write = clipboard.writeText.bind(clipboard);
    clipboard.writeText = (text) => {
        window.copied.push(text);
        return write(text);
    };
})();`;

const interruptNote = 'velmor was interrupted (Ctrl-C, exit status 130). Reload the page to start again.';

const cases = [
    { name: 'Ctrl-Shift-C with text selected copies it, and velmor goes on', key: 'Control+Shift+C', selected: true, copies: true },
    { name: 'Ctrl-Shift-C with nothing selected does nothing', key: 'Control+Shift+C', selected: false },
    { name: 'Ctrl-C with text selected copies it, and velmor goes on', key: 'Control+C', selected: true, copies: true },
    { name: 'on a Mac, Ctrl-C with text selected interrupts velmor', mac: true, key: 'Control+C', selected: true, interrupts: true },
    { name: 'on a Mac, Ctrl-C with nothing selected interrupts velmor', mac: true, key: 'Control+C', selected: false, interrupts: true },
];

for (const { name, mac, key, selected, copies, interrupts } of cases) {
    test(name, { timeout: 60000 }, async () => {
        const session = await velmorPage.open({ initScripts: mac ? [onAMac, keepWhatIsCopied] : [keepWhatIsCopied] });
        const { page } = session;
        assert.equal(await page.evaluate(() => navigator.platform === 'MacIntel'), Boolean(mac));
        const selection = selected
            ? await page.evaluate(() => {
                window.velmor.terminal.selectAll();
                return window.velmor.terminal.getSelection();
            })
            : '';
        if (selected)
            assert.ok(selection.includes(commandPrompt.trimEnd()), selection);
        await page.keyboard.press(key);
        if (interrupts) {
            await session.ended();
            assert.equal(await session.status(), 130);
            assert.equal(await page.evaluate(() => document.getElementById('status').textContent), interruptNote);
            assert.deepEqual(await page.evaluate(() => window.copied), []);
        } else {
            // The page clears a selection that it copied in a later task.
            if (copies)
                await page.waitForFunction(() => !window.velmor.terminal.hasSelection());
            // velmor answers the reply typed next as the native one does.
            await session.type('l' + enter);
            assert.equal(await session.status(), null);
            assert.equal(await session.output(), runNative('l' + enter).output);
            const after = await page.evaluate(() => ({
                copied: window.copied, selected: window.velmor.terminal.hasSelection(),
            }));
            assert.deepEqual(after, { copied: copies ? [selection] : [], selected: false });
        }
        assert.deepEqual(session.faults, []);
        await page.close();
    });
}
