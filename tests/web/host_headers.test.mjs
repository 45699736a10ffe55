// SPDX-License-Identifier: MIT
// The headers that the site asks its host for (web/headers, served as
// _headers, which static_server.mjs follows): their policies are the
// page's and the guide's own; with them no frame of another site shows
// the page, and without them the page itself refuses to run in one, and
// says why; the lab's worker runs under the page's policy, which refuses
// eval. The site served is a copy of the built one, whose lab worker
// first tries an eval and tells the page how it went.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { after, test } from 'node:test';

import { openPage } from './browsers/page.mjs';
import { serve } from './static_server.mjs';
import { pageUnderTest, webPage } from './velmor_page.mjs';

const site = mkdtempSync(join(tmpdir(), 'velmor-site-'));
cpSync(webPage, site, { recursive: true });
const labWorker = join(site, 'lab/lab_worker.js');
writeFileSync(labWorker, `${readFileSync(labWorker, 'utf8')}
try {
    (0, eval)('1');
    postMessage({ velmorEval: 'ran' });
} catch (error) {
    postMessage({ velmorEval: error.name });
}
`);
const framing = mkdtempSync(join(tmpdir(), 'velmor-framing-'));
after(() => {
    rmSync(site, { recursive: true, force: true });
    rmSync(framing, { recursive: true, force: true });
});

const velmorPage = pageUnderTest(site);

const policyOf = (html) => /<meta http-equiv="Content-Security-Policy" content="([^"]*)">/.exec(html)[1];
// The headers that _headers gives the path `path`, each by its name.
async function headersOf(path) {
    const response = await fetch(new URL(path, velmorPage.server.url));
    return Object.fromEntries(['content-security-policy', 'x-content-type-options', 'referrer-policy']
        .map((name) => [name, response.headers.get(name)]));
}

test('the host is asked for the page\'s policy and the documents\', no frame, the types sent and no referrer', async () => {
    const [page, guide, problems] = ['index.html', 'guide.html', 'problems.html']
        .map((name) => policyOf(readFileSync(join(webPage, name), 'utf8')));
    const everyFile = { 'x-content-type-options': 'nosniff', 'referrer-policy': 'no-referrer' };
    for (const [path, policy] of [['/', page], ['/index.html', page], ['/lab/lab_worker.js', page],
        ['/guide.html', guide], ['/problems.html', problems]])
        assert.deepEqual(await headersOf(path), { 'content-security-policy': `frame-ancestors 'none', ${policy}`, ...everyFile }, path);
    assert.deepEqual(await headersOf('/shell/page.js'), { 'content-security-policy': "frame-ancestors 'none'", ...everyFile });
});

test('eval in the lab\'s worker is refused', async () => {
    const { page } = await velmorPage.open();
    const tried = await page.evaluate(() => new Promise((told) => {
        const worker = new Worker('lab/lab_worker.js', { type: 'module' });
        worker.addEventListener('message', ({ data }) => {
            if (data?.velmorEval) {
                told(data.velmorEval);
                worker.terminate();
            }
        });
        worker.addEventListener('error', (event) => told(`the worker failed: ${event.message}`));
    }));
    assert.equal(tried, 'EvalError');
    await page.close();
});

// Runs in the framed page before its own scripts: tells the page that
// frames it every text of the status line.
function reportStatus() {
    addEventListener('DOMContentLoaded', () => {
        const status = document.getElementById('status');
        const report = () => parent.postMessage(status.textContent, '*');
        new MutationObserver(report).observe(status, { childList: true, characterData: true, subtree: true });
        report();
    });
}

// The page of `velmor` (a server of the site) in a frame of a page of
// another origin (a second server, on another port): the status lines that
// the framed page told, once `until(told)` holds or after 10 s.
async function framed(velmor, until) {
    const reporter = velmor.script(`(${reportStatus})();`);
    writeFileSync(join(framing, 'frame.html'), `<!DOCTYPE html>
<html lang="en"><head><title>Another site</title>
<script>window.told = []; addEventListener('message', ({ data }) => window.told.push(data));</script>
</head><body><iframe title="velmor" width="900" height="700" src="${velmor.url}?velmor-before=${reporter.id}"></iframe></body></html>
`);
    const other = await serve(framing);
    const page = await openPage(velmorPage.browser, other, `${other.url}frame.html`, { viewport: { width: 960, height: 800 }, fault: () => {} });
    try {
        const end = Date.now() + 10000;
        let told = [];
        while (Date.now() < end && !until(told)) {
            await sleep(100);
            told = await page.evaluate(() => window.told);
        }
        return told;
    } finally {
        await page.close();
        await other.close();
    }
}

test('with the host\'s headers, a frame of another site does not show the page', { timeout: 60000 }, async () => {
    const velmor = await serve(webPage);
    try {
        const told = await framed(velmor, () => false);
        assert.ok(velmor.served.has('/'), 'the frame asked for the page');
        assert.deepEqual(told, []);
        assert.equal(velmor.served.has('/shell/load.js'), false);
    } finally {
        await velmor.close();
    }
});

test('from a host without those headers, the page refuses to run in a frame of another site and says why', { timeout: 60000 }, async () => {
    const velmor = await serve(webPage, { hostHeaders: false });
    const refusal = `velmor does not run inside a frame of another site, which could cover it with its own page and read what is typed: open ${velmor.url}?velmor-before=`;
    try {
        const told = await framed(velmor, (texts) => texts.some((text) => text.startsWith(refusal)));
        assert.ok(told.some((text) => text.startsWith(refusal)), told.join('\n'));
        assert.ok(told.at(-1).endsWith(' in a tab of its own.'), told.at(-1));
        assert.ok(velmor.served.has('/shell/load.js'));
        for (const file of ['/bridge/velmor.js', '/shell/page.js', '/offline_worker.js'])
            assert.equal(velmor.served.has(file), false, file);
    } finally {
        await velmor.close();
    }
});
