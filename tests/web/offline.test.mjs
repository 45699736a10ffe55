// SPDX-License-Identifier: MIT
// Offline after the first visit: once the page has loaded, its offline
// worker keeps the site's files; a new build takes over at the next load,
// and with the server gone the page reloads from the files kept and runs a
// whole dialogue byte for byte as the native velmor does, at its address
// with a query too. The site served is a copy of the built one, which the
// test changes as a new build would; the server lets browsers keep its style
// sheet for a day, so that a stale copy waits in the browser's own cache.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, test } from 'node:test';

import { commandPrompt, enter, pageUnderTest, runNative, screenOf, webPage } from './velmor_page.mjs';

const site = mkdtempSync(join(tmpdir(), 'velmor-site-'));
cpSync(webPage, site, { recursive: true });
after(() => rmSync(site, { recursive: true, force: true }));

const velmorPage = pageUnderTest(site, { lasting: ['/shell/velmor.css'] });

// Loads the page again, with `query` added to its address's query when
// given, and waits for its first prompt.
async function reload(page, query = '') {
    await page.evaluate((added) => {
        window.beforeReload = true;
        if (added !== '')
            history.replaceState(null, '', `${location.search}${location.search === '' ? '?' : '&'}${added}`);
        setTimeout(() => location.reload());
    }, query);
    await page.waitForFunction((prompt) => !window.beforeReload && window.velmor?.panel &&
        window.velmor.output.endsWith(prompt), commandPrompt);
}

const keptBuilds = (page) => page.evaluate(() => caches.keys());
const heading = (page) => page.evaluate(() => document.querySelector('h1').textContent);
// The text of the site's `file` as the offline worker keeps it, or null.
const keptText = (page, file) => page.evaluate(async (name) => (await caches.match(name))?.text() ?? null, file);
// The text of `file` as the page fetches it.
const fetchedText = (page, file) => page.evaluate(async (name) => (await fetch(name)).text(), file);

let session;

test('a new build takes over at the next load, and its worker keeps only its files', { timeout: 60000 }, async () => {
    session = await velmorPage.open();
    const { page } = session;
    await page.waitForFunction(() => navigator.serviceWorker.controller?.state === 'activated');
    const worker = join(site, 'offline_worker.js');
    const [first] = await keptBuilds(page);
    assert.match(first, /^velmor-[0-9a-f]{16}$/);
    assert.ok(readFileSync(worker, 'utf8').includes(first.slice('velmor-'.length)));

    const index = join(site, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8').replace('<h1>velmor</h1>', '<h1>velmor, built again</h1>'));
    const style = join(site, 'shell', 'velmor.css');
    writeFileSync(style, `${readFileSync(style, 'utf8')}/* built again */\n`);
    writeFileSync(worker, readFileSync(worker, 'utf8').replace(/const version = '[0-9a-f]+'/, "const version = 'built-again'"));
    await reload(page);
    assert.equal(await heading(page), 'velmor, built again');
    // The new worker has kept the new build's files, and dropped the old.
    const until = Date.now() + 20000;
    while ((await keptBuilds(page)).join() !== 'velmor-built-again' && Date.now() < until)
        await sleep(50);
    assert.deepEqual(await keptBuilds(page), ['velmor-built-again']);
    // Every file that changed is kept as the new build has it, the one that
    // the browser's cache still holds as before too.
    for (const file of ['index.html', 'shell/velmor.css'])
        assert.equal(await keptText(page, file), readFileSync(join(site, file), 'utf8'), file);
});

test('with the server gone, the page loads from its offline worker, with a query too, and runs a whole dialogue', { timeout: 60000 }, async () => {
    const { page } = session;
    const served = velmorPage.server.served.size;
    await velmorPage.server.close();
    await reload(page, 'from=offline');
    assert.equal(await heading(page), 'velmor, built again');
    assert.equal(await fetchedText(page, 'bridge/velmor.js?from=offline'), readFileSync(join(site, 'bridge', 'velmor.js'), 'utf8'));
    const replies = ['l', '', 'r', 'y', 'n', 'n', 'y', 'n', 'y', 'x', 'q'];
    for (const reply of replies)
        await session.type(reply + enter);
    await session.ended();
    const native = runNative(replies.map((reply) => reply + enter).join(''));
    assert.equal(await session.output(), native.output);
    assert.equal(await session.status(), native.status);
    assert.deepEqual((await session.screenLines()).slice(0, -1), screenOf(native.merged, replies));
    assert.equal(velmorPage.server.served.size, served);
    await page.close();
});
