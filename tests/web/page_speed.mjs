// SPDX-License-Identifier: MIT
// The page's speed against the native velmor's, side by side in one run:
// a Learn of 32767 iterations, the first and then the second of a fresh
// page with its panel drawing, from its first progress dot to the next
// prompt (and to the frame that shows it), against a Learn of the native
// velmor through a pipe and to /dev/null; each repeated, min and median.
// Also the time from the page's navigation to its first prompt, with its
// offline worker and with service workers blocked; the requests and bytes
// of a first visit, with the worker once its copy is kept (after the
// Learns) and without it; and the bytes of each file it is served, plain
// and gzipped at level 9. A benchmark, run once by .ci/run:
// it prints its figures and fails only when a run goes wrong.
//
//   node tests/web/page_speed.mjs [RUNS]      (9 runs by default)
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launchChromium } from './browsers/chromium.mjs';
import { serve } from './static_server.mjs';
import { figures, median } from './timings.mjs';
import { nativeVelmor, webPage, withModule } from './velmor_page.mjs';

const runs = Number(process.argv[2] ?? 9);
const count = '32767';
const targets = [1.3, 1.1]; // the page's median against native's, per Learn

// The time of one native session with these replies, its standard output
// through a pipe to cat, or to /dev/null.
function nativeSession(replies, to) {
    const start = performance.now();
    const run = spawnSync('sh', ['-c', `"$0" ${to} >/dev/null`, nativeVelmor], { input: replies });
    const time = performance.now() - start;
    if (run.error || run.status === null)
        throw run.error ?? new Error(`${nativeVelmor}: ${run.signal}`);
    return time;
}

// Sessions that run the Learn, and sessions that run a Learn of a single
// iteration instead, which cost the start, the prompts and the end alike.
function nativeSessions(to) {
    return { full: nativeSession(`l\n${count}\nq\n`, to), bare: nativeSession('l\n1\nq\n', to) };
}

// Before the page's scripts: notes, by the page's clock, when velmor's
// standard output shows its first prompt and, for each Learn, its first
// dot and the next prompt. It watches the bytes as they come, not the whole
// output record.
const watchTheOutput = withModule((module) => {
    const times = { firstPrompt: undefined, learns: [] };
    window.velmorTimes = times;
    let learn;
    // The panel (web/panel/panel.js) draws at the frames of a Learn.
    window.timeNextLearn = () => {
        learn = { panelDraws: 0 };
        const { panel } = window.velmor;
        if (panel !== undefined && !panel.drawsCounted) {
            const refresh = panel.refresh.bind(panel);
            panel.refresh = () => {
                if (learn !== undefined)
                    ++learn.panelDraws;
                refresh();
            };
            panel.drawsCounted = true;
        }
    };
    // A prompt ends in "=> ", the last bytes of a write.
    const endsInPrompt = (bytes) => bytes.length >= 3 &&
        bytes[bytes.length - 3] === 0x3d && bytes[bytes.length - 2] === 0x3e &&
        bytes[bytes.length - 1] === 0x20;
    const { write } = module.velmorTerminal;
    module.velmorTerminal.write = (bytes) => {
        if (learn !== undefined)
            learn.firstDot ??= performance.now();
        write(bytes);
        if (!endsInPrompt(bytes))
            return;
        const now = performance.now();
        times.firstPrompt ??= now;
        if (learn?.firstDot !== undefined) {
            const done = learn;
            done.prompt = now;
            learn = undefined;
            // The frame that shows the prompt, after the panel
            // has drawn what the Learn left.
            requestAnimationFrame(() => {
                done.painted = performance.now();
                times.learns.push(done);
            });
        }
    };
});

// A fresh page of a fresh browser context, its first visit: its first
// prompt, by the page's clock from its navigation.
async function firstVisit(browser, url, serviceWorkers) {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 }, serviceWorkers });
    await page.addInitScript(watchTheOutput);
    await page.goto(url);
    await page.waitForFunction(() => window.velmorTimes?.firstPrompt !== undefined);
    return page;
}

// The requests that `server` answered since the `from`-th, and their bytes.
function sentSince(server, from) {
    const sent = server.requests.slice(from);
    return { requests: sent.length, bytes: sent.reduce((sum, { bytes }) => sum + bytes, 0) };
}

// A first visit with service workers blocked: its first prompt, and what
// the page alone is sent up to it.
async function visitWithoutWorker(browser, server) {
    const from = server.requests.length;
    const page = await firstVisit(browser, server.url, 'block');
    const firstPrompt = await page.evaluate(() => window.velmorTimes.firstPrompt);
    await page.close();
    return { firstPrompt, ...sentSince(server, from) };
}

// A fresh page: the time to its first prompt, then two Learns, then what
// the visit was sent once its offline worker has kept its copy.
async function pageRun(browser, server) {
    const from = server.requests.length;
    const page = await firstVisit(browser, server.url, 'allow');
    for (let learns = 1; learns <= 2; ++learns) {
        await page.keyboard.type('l');
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => window.velmor.output.endsWith(')  '));
        await page.keyboard.type(count);
        await page.evaluate(() => window.timeNextLearn());
        await page.keyboard.press('Enter');
        await page.waitForFunction((n) => window.velmorTimes.learns.length === n, learns);
    }
    const times = await page.evaluate(() => window.velmorTimes);
    await page.waitForFunction(() => navigator.serviceWorker.controller?.state === 'activated');
    const visit = sentSince(server, from);
    await page.close();
    return {
        visit,
        firstPrompt: times.firstPrompt,
        learns: times.learns.map(({ firstDot, prompt }) => prompt - firstDot),
        painted: times.learns.map(({ firstDot, painted }) => painted - firstDot),
        panelDraws: times.learns.map(({ panelDraws }) => panelDraws),
    };
}

const server = await serve(webPage);
const browser = await launchChromium();
const native = { piped: [], discarded: [] };
const paged = [[], []];
const painted = [[], []];
const panelDraws = [[], []];
const firstPrompts = [];
const withoutWorker = [];
const visits = [];
try {
    for (let run = 0; run < runs; ++run) {
        native.piped.push(nativeSessions('| cat'));
        native.discarded.push(nativeSessions(''));
        withoutWorker.push(await visitWithoutWorker(browser, server));
        const pageTimes = await pageRun(browser, server);
        visits.push(pageTimes.visit);
        for (const k of [0, 1]) {
            paged[k].push(pageTimes.learns[k]);
            painted[k].push(pageTimes.painted[k]);
            panelDraws[k].push(pageTimes.panelDraws[k]);
        }
        firstPrompts.push(pageTimes.firstPrompt);
    }
} finally {
    await browser.close();
    await server.close();
}

// A native Learn: each session that runs it, less the median of those
// that do not.
for (const what of ['piped', 'discarded']) {
    const bare = median(native[what].map((times) => times.bare));
    native[what] = native[what].map((times) => times.full - bare);
}
console.log(`A Learn of ${count} iterations, ${runs} runs each (min / median):`);
console.log(`  native velmor, a session l, ${count}, q less the median one of l, 1, q: through a pipe ${figures(native.piped)}, ` +
    `to /dev/null ${figures(native.discarded)}`);
for (const k of [0, 1]) {
    const which = k === 0 ? 'first' : 'second';
    const ratio = (nativeTimes) => (median(paged[k]) / median(nativeTimes)).toFixed(2);
    console.log(`  the page's ${which} Learn, from its first dot to the next prompt: ${figures(paged[k])}; ` +
        `its median ${ratio(native.piped)}x native's through a pipe (target at most ${targets[k]}x), ` +
        `${ratio(native.discarded)}x to /dev/null; to the frame that shows the prompt ${figures(painted[k])}; ` +
        `the panel drew ${Math.min(...panelDraws[k])} to ${Math.max(...panelDraws[k])} times during it`);
}
console.log(`From the page's navigation to its first prompt: ${figures(firstPrompts)}; ` +
    `with service workers blocked ${figures(withoutWorker.map(({ firstPrompt }) => firstPrompt))}`);
// The most of a figure over the runs, and its least where that differs.
const range = (values) => (Math.min(...values) === Math.max(...values) ? `${values[0]}`
    : `${Math.min(...values)} to ${Math.max(...values)}`);
const sent = (what) => `${range(what.map(({ requests }) => requests))} requests, ` +
    `${range(what.map(({ bytes }) => bytes))} bytes`;
console.log(`A first visit, sent: ${sent(visits)} with its offline copy kept; ` +
    `${sent(withoutWorker)} to its first prompt with service workers blocked`);
// Every file the page asked for, by name, with its bytes plain and gzipped.
let plain = 0;
let packed = 0;
const files = [];
for (const path of server.served.keys()) {
    const name = path.endsWith('/') ? `${path.slice(1)}index.html` : path.slice(1);
    const body = readFileSync(join(webPage, name));
    const gzipped = gzipSync(body, { level: 9 }).length;
    plain += body.length;
    packed += gzipped;
    files.push([name, body.length, gzipped]);
}
files.sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
files.push(['in all', plain, packed]);
const width = Math.max(...files.map(([name]) => name.length));
console.log('Served, in bytes, plain and gzipped by zlib at level 9:');
for (const [name, size, gzipped] of files)
    console.log(`  ${name.padEnd(width)} ${String(size).padStart(7)} ${String(gzipped).padStart(7)}`);
