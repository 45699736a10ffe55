// SPDX-License-Identifier: MIT
// Offline after the first visit: once the page has loaded, its offline
// worker keeps the site's files, each fetched once in that visit, the page's
// and the worker's fetches together; after a new build, each load is one build
// whole, the old or the new, although the server lets the browser keep
// its files for an hour; the new one takes over, and with the server gone
// the page reloads from the files kept and runs a whole dialogue byte for
// byte as the native velmor does, whatever query its address and its
// requests carry; a damaged file of the kept copy is not
// served but dropped, and the page says so. The site served is a copy of
// the built one, which the test changes as a new build would.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, test } from 'node:test';

import { commandPrompt, enter, pageUnderTest, runNative, screenOf, webPage } from './velmor_page.mjs';

const site = mkdtempSync(join(tmpdir(), 'velmor-site-'));
cpSync(webPage, site, { recursive: true });
after(() => rmSync(site, { recursive: true, force: true }));

const velmorPage = pageUnderTest(site, { maxAge: 3600 });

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
const statusLine = (page) => page.evaluate(() => document.getElementById('status').textContent);
// The text of `file` as the page fetches it.
const fetchedText = (page, file) => page.evaluate(async (name) => (await fetch(name)).text(), file);

// Builds the site again with `from` changed to `to` in the file `name`, as
// the web preset would: the worker lists the file's new hash and has
// another version.
function buildAgain(name, from, to) {
    const file = join(site, name);
    const before = readFileSync(file);
    const after = Buffer.from(before.toString('utf8').replace(from, to));
    assert.notDeepEqual(after, before);
    writeFileSync(file, after);
    const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
    const worker = join(site, 'offline_worker.js');
    writeFileSync(worker, readFileSync(worker, 'utf8').replace(sha256(before), sha256(after))
        .replace(/const version = '[0-9a-z-]+'/, "const version = 'built-again'"));
}

// The SHA-256 of each file of the site's build, as its worker lists them.
const listedFiles = () => new Map([...readFileSync(join(site, 'offline_worker.js'), 'utf8')
    .matchAll(/\['([^']+)', '([0-9a-f]{64})'\],/g)].map(([, name, hash]) => [name, hash]));

// In the page: each file of the copy kept, by its name from the top of the
// site, with the SHA-256 of what is kept.
async function keptFiles() {
    const [build] = (await caches.keys()).filter((name) => /^velmor-[0-9a-f]{16}$/.test(name));
    const cache = await caches.open(build);
    const top = new URL('.', location.href).href;
    const hex = (buffer) => Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');
    const files = (await cache.keys()).filter(({ url }) => !url.endsWith('/velmor-files') && !url.includes('/velmor-client/'));
    return Promise.all(files.map(async (request) => [request.url.slice(top.length),
        hex(await crypto.subtle.digest('SHA-256', await (await cache.match(request)).arrayBuffer()))]));
}

// The addresses that the server sent from `from` on.
const sentSince = (from) => velmorPage.server.requests.slice(from).map(({ url }) => url);

// Whether the browser of `page` takes a file again from its HTTP cache: a
// browser session that keeps none (WebKit's under its WebDriver) fetches
// each file from the server each time, the worker's copy too.
async function keepsAnHttpCache(page) {
    const from = velmorPage.server.requests.length;
    await page.evaluate(async () => {
        await fetch('_headers');
        await fetch('_headers');
    });
    return sentSince(from).length === 1;
}

// The worker keeps its copy once the page waits at its first prompt, from
// what the page has loaded and the server's other files. A page opened with
// a query (a browser whose driver runs its scripts so) is an address of its
// own.
test('a first visit fetches each file once, and the worker keeps every file whole', { timeout: 60000 }, async () => {
    const from = velmorPage.server.requests.length;
    const visit = await velmorPage.open();
    await visit.page.waitForFunction(() => navigator.serviceWorker.controller?.state === 'activated');
    const urls = sentSince(from);
    const kept = new Map(await visit.page.evaluate(keptFiles));
    assert.deepEqual([...kept].sort(), [...listedFiles()].sort());
    if (await keepsAnHttpCache(visit.page))
        assert.deepEqual(urls.filter((url, k) => urls.indexOf(url) !== k), [], urls.join(' '));
    await visit.page.close();
});

// A page whose address has a query comes from the server with what it asks
// for, however late it comes: the worker notes the build of the page that
// a navigation makes when it answers it, and tidies its notes 2 s after
// (afterLeaving in offline_worker.js.in). A page held back longer than that
// is still coming then, and its note must stay, or its files would come
// from the copy kept: from another build than its own after a new one.
test('a page with a query that comes late takes the files it asks for from the server too', { timeout: 60000 }, async () => {
    const visit = await velmorPage.open();
    await visit.page.waitForFunction(() => navigator.serviceWorker.controller?.state === 'activated');
    const from = velmorPage.server.requests.length;
    await reload(visit.page, 'velmor-hold=5000');
    const sent = sentSince(from).map((url) => url.replace(/\?.*/, ''));
    for (const file of ['/', '/bridge/velmor.js', '/bridge/velmor.wasm', '/shell/page.js', '/lab/lab_panel.js'])
        assert.ok(sent.includes(file), `${file} did not come from the server, which sent ${sent.join(' ')}`);
    await visit.page.close();
});

let session;

test('after a new build every load is one build whole, and the new one takes over', { timeout: 90000 }, async () => {
    session = await velmorPage.open();
    const { page } = session;
    await page.waitForFunction(() => navigator.serviceWorker.controller?.state === 'activated');
    const [first] = await keptBuilds(page);
    assert.match(first, /^velmor-[0-9a-f]{16}$/);
    assert.ok(readFileSync(join(site, 'offline_worker.js'), 'utf8').includes(first.slice('velmor-'.length)));

    buildAgain('index.html', '<h1>velmor</h1>', '<h1>velmor, built again</h1>');
    buildAgain('shell/page.js', '`velmor is running:', '`velmor, built again, is running:');
    const builds = [];
    for (let load = 0; load < 3; ++load) {
        await reload(page);
        const [newPage, newScript] = [(await heading(page)) === 'velmor, built again',
            (await statusLine(page)).startsWith('velmor, built again, is running:')];
        builds.push(newPage ? 'new' : 'old');
        assert.equal(newScript, newPage, `load ${load + 1}: the ${builds.at(-1)} index.html with the other page.js`);
        if (load === 0) {
            await page.waitForFunction(async () => {
                const registration = await navigator.serviceWorker.getRegistration();
                return registration.installing === null && registration.waiting === null &&
                    (await caches.keys()).includes('velmor-built-again');
            });
            // The page open when the new worker took over keeps its build.
            const laterPageScript = await page.evaluate(() => fetch('shell/page.js').then((response) => response.text()));
            assert.equal(laterPageScript.includes('velmor, built again'), newPage);
        }
    }
    assert.equal(builds.at(-1), 'new', builds.join(', '));
    // Once no page of the old build is left, only the new one is kept.
    const until = Date.now() + 20000;
    while ((await keptBuilds(page)).join() !== 'velmor-built-again' && Date.now() < until)
        await sleep(50);
    assert.deepEqual(await keptBuilds(page), ['velmor-built-again']);
});

test('with the server gone, the page reloads from its offline worker, with a query too, and runs a whole dialogue', { timeout: 60000 }, async () => {
    const { page } = session;
    const served = velmorPage.server.served.size;
    await velmorPage.server.close();
    await reload(page, 'from=offline');
    assert.equal(await heading(page), 'velmor, built again');
    assert.equal(await fetchedText(page, 'bridge/velmor.js?from=offline'),
        readFileSync(join(site, 'bridge', 'velmor.js'), 'utf8'));
    const replies = ['l', '', 'r', 'y', 'n', 'n', 'y', 'n', 'y', 'x', 'q'];
    for (const reply of replies)
        await session.type(reply + enter);
    await session.ended();
    const native = runNative(replies.map((reply) => reply + enter).join(''));
    assert.equal(await session.output(), native.output);
    assert.equal(await session.status(), native.status);
    assert.deepEqual((await session.screenLines()).slice(0, -1), screenOf(native.merged, replies));
    assert.equal(velmorPage.server.served.size, served);
});

test('a damaged file of the copy kept is dropped, not served, and the page says so', { timeout: 60000 }, async () => {
    const { page } = session;
    const [build] = await keptBuilds(page);
    await page.evaluate(async (name) => {
        const cache = await caches.open(name);
        const wasm = await cache.match('bridge/velmor.wasm');
        const bytes = new Uint8Array(await wasm.arrayBuffer());
        bytes[bytes.length >> 1] ^= 0xff;
        await cache.put('bridge/velmor.wasm', new Response(bytes, { headers: wasm.headers }));
    }, build);
    const start = Date.now();
    await page.evaluate(() => {
        window.beforeReload = true;
        setTimeout(() => location.reload());
    });
    await page.waitForFunction(() => !window.beforeReload &&
        document.getElementById('status')?.textContent.includes('bridge/velmor.wasm'), undefined, { timeout: 20000 });
    assert.ok(Date.now() - start < 10000, `the message came after ${Date.now() - start} ms`);
    assert.match(await statusLine(page), /^velmor could not start: bridge\/velmor\.wasm of the page's offline copy is damaged, and the copy is being dropped\. Reload the page once the network is back\.$/);
    assert.equal(await page.evaluate(() => caches.match('bridge/velmor.wasm')), undefined);
    await page.close();
});
