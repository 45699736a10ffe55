// SPDX-License-Identifier: MIT
// A page whose files do not all come says so: with a script, a module or
// a stylesheet missing or cut short on the server, the status line names
// the file and asks for a reload within the time load.js states, where it
// would otherwise say that velmor is loading for ever. Each case serves a
// copy of the built site with one file broken.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, truncateSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';

import { launchBrowser, openPage } from './browsers/page.mjs';
import { serve } from './static_server.mjs';
import { webPage } from './velmor_page.mjs';

const startWithin = 10000; // web/shell/load.js
assert.match(readFileSync(join(webPage, 'shell/load.js'), 'utf8'), new RegExp(`startWithin = ${startWithin};`));

const didNotLoad = (file) => `${file} did not load whole (it is missing, cut short or refused)`;
const cases = [
    { file: 'bridge/velmor.js', broken: 'missing', says: `velmor could not start: ${didNotLoad('bridge/velmor.js')}. Reload the page.` },
    { file: 'shell/page.js', broken: 'cut short', says: `velmor could not start: ${didNotLoad('shell/page.js')}. Reload the page.` },
    { file: 'vendor/xterm.mjs', broken: 'missing', says: `velmor could not start: ${didNotLoad('vendor/xterm.mjs')}. Reload the page.` },
    { file: 'bridge/velmor.wasm', broken: 'cut short', says: `velmor could not start: ${didNotLoad('bridge/velmor.wasm')}. Reload the page.` },
    // velmor runs without its style; the page says what it lacks.
    { file: 'shell/velmor.css', broken: 'missing', says: `velmor runs, but ${didNotLoad('shell/velmor.css')}: reload the page.` },
];

const browser = await launchBrowser();
const sites = [];
after(async () => {
    await browser.close();
    for (const site of sites)
        rmSync(site, { recursive: true, force: true });
});

for (const { file, broken, says } of cases) {
    test(`${file} ${broken}: the status line names it within ${startWithin / 1000} s`, { timeout: 60000 }, async () => {
        const site = mkdtempSync(join(tmpdir(), 'velmor-site-'));
        sites.push(site);
        cpSync(webPage, site, { recursive: true });
        const path = join(site, file);
        if (broken === 'missing')
            rmSync(path);
        else
            truncateSync(path, Math.floor(readFileSync(path).length / 2));
        const server = await serve(site);
        const start = Date.now();
        const page = await openPage(browser, server, server.url, { viewport: { width: 960, height: 800 }, fault: () => {} });
        try {
            await page.waitForFunction((text) => document.getElementById('status')?.textContent === text,
                says, { timeout: startWithin + 10000 });
            const elapsed = Date.now() - start;
            assert.ok(elapsed < startWithin + 1000, `the message came after ${elapsed} ms`);
        } finally {
            await page.close();
            await server.close();
        }
    });
}
