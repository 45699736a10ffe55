// SPDX-License-Identifier: MIT
// One page API for the three engines: the part of playwright's Page that
// the page's tests use (with click, hover, tap, focus and textContent of
// an element that a selector finds), over playwright-core (Chromium), puppeteer-core
// (Firefox) or selenium-webdriver (WebKit), chosen by VELMOR_BROWSER
// (chromium, the default, firefox or webkit). Every value comes back from
// the page as JSON that keeps what JSON alone would lose (undefined, NaN,
// the infinities, -0, typed arrays as arrays), so a test sees the same
// values in each engine; and each call brings back the faults the page
// recorded meanwhile (recordFaults). A test's script given as a string
// (`evaluate(source)`) runs as a script of the driver's, as playwright's
// does, outside the page's content security policy.
import { readFileSync } from 'node:fs';

import { within } from './processes.mjs';

export const engineName = process.env.VELMOR_BROWSER ?? 'chromium';
const engines = ['chromium', 'firefox', 'webkit'];
if (!engines.includes(engineName))
    throw new Error(`VELMOR_BROWSER is ${engineName}, not one of ${engines.join(', ')}`);
const engine = await import(`./${engineName}.mjs`);

// What the engine's driver can do: emulate a touch screen, download a
// file, read the clipboard, run the scripts before a page's own in every
// document the page opens (WebKit's: only in the page opened, through the
// test server, and in no document whose policy forbids scripts).
export const can = engine.can;

export async function launchBrowser() {
    const browser = await engine.launch();
    // A browser that does not close within 20 s is left to the exit.
    return { ...browser, close: () => within(browser.close(), 20000, `closing ${engineName}`) };
}

// Runs in the page before its own scripts: keeps in window.velmorFaults
// every uncaught error, every rejection that no handler took, every
// console.error, every element that failed to load, every breach of the
// page's content security policy and every resource from another origin,
// for the next call from the test to take. It also keeps what the page
// saves (window.velmorSaves: each file's name and bytes, one character a
// byte) and what it puts in the clipboard (window.velmorClipboard), and
// when `downloads` is false, the browser downloads nothing.
function recordFaults(downloads) {
    const faults = [];
    window.velmorFaults = faults;
    const text = (value) => (value instanceof Error ? value.message
        : typeof value === 'object' && value !== null ? `${value.constructor?.name ?? 'Object'} ${JSON.stringify(value)}`
            : String(value));
    window.addEventListener('error', (event) => {
        if (event instanceof ErrorEvent)
            faults.push(`page error: ${event.message || text(event.error)}`);
        else
            faults.push(`failed: ${event.target.src ?? event.target.href}`);
    }, true);
    window.addEventListener('unhandledrejection', (event) => {
        // Once every handler has had it, one may have taken it.
        setTimeout(() => {
            if (!event.defaultPrevented)
                faults.push(`page error: unhandled rejection: ${text(event.reason)}`);
        });
    });
    window.addEventListener('securitypolicyviolation', (event) => {
        faults.push(`content security policy: ${event.violatedDirective} ${event.blockedURI}`);
    });
    const { error } = console;
    console.error = (...values) => {
        faults.push(`console: ${values.map(text).join(' ')}`);
        error.apply(console, values);
    };
    new PerformanceObserver((entries) => {
        for (const { name } of entries.getEntries()) {
            if (!name.startsWith(location.origin) && !/^(data|blob):/.test(name))
                faults.push(`elsewhere: ${name}`);
        }
    }).observe({ type: 'resource', buffered: true });

    // Each blob that the page makes an address for, by its address: the
    // page's policy lets no script fetch a blob: address.
    window.velmorSaves = [];
    const blobs = new Map();
    const { createObjectURL } = URL;
    URL.createObjectURL = (blob) => {
        const address = createObjectURL(blob);
        blobs.set(address, blob);
        return address;
    };
    const { click } = HTMLAnchorElement.prototype;
    HTMLAnchorElement.prototype.click = function saveClick() {
        if (this.hasAttribute('download')) {
            const saved = { name: this.download, bytes: null };
            window.velmorSaves.push(saved);
            blobs.get(this.href)?.arrayBuffer().then((buffer) => {
                saved.bytes = Array.from(new Uint8Array(buffer), (byte) => String.fromCharCode(byte)).join('');
            });
            if (!downloads)
                return undefined;
        }
        return click.call(this);
    };
    window.velmorClipboard = null;
    const { setData } = DataTransfer.prototype;
    DataTransfer.prototype.setData = function keepData(type, data) {
        if (type === 'text/plain')
            window.velmorClipboard = data;
        return setData.call(this, type, data);
    };
    const writeText = navigator.clipboard?.writeText;
    if (writeText) {
        navigator.clipboard.writeText = (data) => {
            window.velmorClipboard = data;
            return writeText.call(navigator.clipboard, data);
        };
    }
}

// Calls fn(arg) in the page and gives back its value, or polls it until
// it is truthy when `until` is a time in ms and gives back true; or its
// error; and the faults recorded since the last call, as one JSON text.
function callInPage(fn, arg, until) {
    const marked = function mark(key) {
        const value = this[key];
        if (value === undefined)
            return { '\u0000': 'undefined' };
        if (typeof value === 'number' && (!Number.isFinite(value) || Object.is(value, -0)))
            return { '\u0000': Object.is(value, -0) ? '-0' : String(value) };
        if (typeof value === 'bigint')
            return { '\u0000bigint': String(value) };
        if (ArrayBuffer.isView(value) && !(value instanceof DataView))
            return Array.from(value);
        return value;
    };
    const reply = (fields) => JSON.stringify({ ...fields, faults: (window.velmorFaults ?? []).splice(0) }, marked);
    const pause = () => new Promise((resume) => setTimeout(resume, 10));
    const call = async () => {
        if (until === null)
            return fn(arg);
        const end = performance.now() + until;
        for (;;) {
            const value = await fn(arg);
            if (value)
                return true;
            if (performance.now() > end)
                throw new Error(`waited ${until} ms for ${fn}`);
            await pause();
        }
    };
    return call().then((value) => reply({ value }), (error) => reply({ error: `${error}\n${error?.stack ?? ''}` }));
}

function unmarked(key, value) {
    if (value === null || typeof value !== 'object')
        return value;
    if ('\u0000' in value)
        return value['\u0000'] === 'undefined' ? undefined : Number(value['\u0000']);
    if ('\u0000bigint' in value)
        return BigInt(value['\u0000bigint']);
    return value;
}

// Runs in the page: loads the script at `path` as one of its own.
const loadScript = (path) => new Promise((loaded, failed) => {
    const script = document.createElement('script');
    Object.assign(script, { src: path, onload: loaded, onerror: () => failed(new Error(`${path} did not load`)) });
    document.head.append(script);
});

class InPageError extends Error {}

const sourceOf = (fn) => (typeof fn === 'function' ? String(fn) : `() => (${fn})`);
const argumentOf = (arg) => (arg === undefined ? 'undefined' : JSON.stringify(arg));

// A new page of `browser` at `url`, in a window of `viewport`, with a touch
// screen when `touch` (where the engine can), after each of `initScripts`
// (sources) has run in it before its own scripts. `server` serves the page
// (static_server.mjs): it tells of every file it could not serve, and puts
// the scripts first in the page for an engine that cannot run them
// itself. Each fault seen goes to `fault`.
export async function openPage(browser, server, url, { viewport, touch = false, initScripts = [], fault }) {
    const page = await browser.newPage({ viewport, touch: touch && can.touch, fault });
    const scripts = [`(${recordFaults})(${can.download});`, ...initScripts];
    if (page.addInitScript) {
        for (const script of scripts)
            await page.addInitScript(script);
    } else {
        const query = `?velmor-before=${server.script(scripts.join('\n')).id}`;
        const fragment = url.indexOf('#');
        url = fragment < 0 ? url + query : url.slice(0, fragment) + query + url.slice(fragment);
    }
    const stopListening = server.failed(fault);
    const run = async (fn, arg, until) => {
        const text = await page.evaluate(`(${callInPage})(${sourceOf(fn)}, ${argumentOf(arg)}, ${until})`);
        const { value, error, faults } = JSON.parse(text, unmarked);
        faults.forEach(fault);
        if (error !== undefined)
            throw new InPageError(`in the page: ${error}`);
        return value;
    };
    // A wait goes on in the next document when the page navigates, as
    // playwright's does: the driver's error then is no verdict.
    const waitFor = async (fn, arg, timeout) => {
        const end = Date.now() + timeout;
        for (;;) {
            try {
                return await run(fn, arg, Math.max(end - Date.now(), 0));
            } catch (error) {
                if (error instanceof InPageError || Date.now() > end)
                    throw error;
                await new Promise((later) => setTimeout(later, 50));
            }
        }
    };
    // A point outside the window is first scrolled into it, as a person
    // scrolls to what they click; the drivers of WebDriver take no point
    // outside the window.
    const within = (act) => async (x, y) => {
        const [dx, dy] = await run(([px, py]) => {
            const past = (at, size) => (at < 0 ? at - size / 4 : at >= size ? at - size * 3 / 4 : 0);
            const scroll = [past(px, innerWidth), past(py, innerHeight)];
            const [left, top] = [scrollX, scrollY];
            window.scrollBy(...scroll);
            return [scrollX - left, scrollY - top];
        }, [x, y], null);
        await act(x - dx, y - dy);
    };
    await page.goto(url);
    // The centre of the element that `selector` finds, in the window's
    // pixels, once it is scrolled into view.
    const centreOf = (selector) => run((chosen) => {
        const element = document.querySelector(chosen);
        if (element === null)
            throw new Error(`nothing is ${chosen}`);
        element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
        const { left, top, width, height } = element.getBoundingClientRect();
        return { x: left + width / 2, y: top + height / 2 };
    }, selector, null);
    const at = (act) => async (selector) => {
        const { x, y } = await centreOf(selector);
        await act(x, y);
    };
    return {
        evaluate: (fn, arg) => (typeof fn === 'string' ? page.script(fn) : run(fn, arg, null)),
        waitForFunction: (fn, arg, { timeout = 30000 } = {}) => waitFor(fn, arg, timeout),
        keyboard: { press: page.press, type: page.type, down: page.down, up: page.up },
        mouse: { click: within(page.click), move: within(page.move) },
        touchscreen: { tap: page.tap },
        // What a person does with the mouse, a finger or the Tab key to the
        // element that `selector` finds, and the text it shows.
        click: at(page.click),
        hover: at(page.move),
        tap: at((x, y) => page.tap(x, y)),
        focus: (selector) => run((chosen) => document.querySelector(chosen).focus(), selector, null),
        textContent: (selector) => run((chosen) => document.querySelector(chosen).textContent, selector, null),
        // A script of the test's, in a file that the test server serves, as
        // playwright's addScriptTag({ path }) or ({ content }) loads it.
        addScriptTag: ({ path, content }) =>
            run(loadScript, server.script(content ?? readFileSync(path, 'utf8')).path, null),
        setViewportSize: page.setViewportSize,
        screenshot: page.screenshot,
        grantClipboard: page.grantClipboard,
        download: page.download,
        async close() {
            stopListening();
            await page.close();
        },
    };
}
