// SPDX-License-Identifier: MIT
// WebKitGTK's MiniBrowser, driven by selenium-webdriver through
// webkit2gtk-driver's WebKitWebDriver, a new browser for each page. The
// MiniBrowser has no headless mode: it needs an X display (xvfb-run). Its
// driver runs no script before a page's own (the page's server adds them,
// velmor_page.mjs) and reports nothing the page logs (the page records its
// own faults).
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { pressChord } from './keys.mjs';
import { killStarted, within } from './processes.mjs';

const root = fileURLToPath(new URL('../../..', import.meta.url));
const require = createRequire(join(root, 'web/package.json'));
const { Builder, Capabilities, Key, Origin } = require('selenium-webdriver');
const remote = require('selenium-webdriver/remote');
const { findFreePort } = require('selenium-webdriver/net/portprober');

const driverProgram = process.env.WEBKIT_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';
const miniBrowser = process.env.WEBKIT_MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

export const can = { touch: false, download: false, clipboard: false, everyDocument: false };

// The MiniBrowser's window keeps its toolbar, whose buttons and address
// field make it at least 447 px wide; this style of GTK's, in the browser's
// own configuration folder `config`, shrinks them, so that the page can be
// as narrow as a phone's.
function narrowToolbar(config) {
    mkdirSync(join(config, 'gtk-3.0'), { recursive: true });
    writeFileSync(join(config, 'gtk-3.0', 'gtk.css'),
        'window > * *, window > * { min-width: 0; min-height: 0; padding: 0; margin: 0; border-width: 0; font-size: 1px; }\n');
}

const keyOf = {
    Enter: Key.ENTER, Backspace: Key.BACK_SPACE, Tab: Key.TAB, Escape: Key.ESCAPE, Delete: Key.DELETE,
    Control: Key.CONTROL, Alt: Key.ALT, Shift: Key.SHIFT, Meta: Key.META,
    ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT, ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN,
    Home: Key.HOME, End: Key.END, PageUp: Key.PAGE_UP, PageDown: Key.PAGE_DOWN, Space: ' ',
};
const webdriverKey = (key) => keyOf[key] ?? key;
// A character typed that a key gives, as playwright types it.
const typedKeys = { '\t': Key.TAB, '\r': Key.ENTER, '\n': Key.ENTER };
const typedKey = (character) => typedKeys[character] ?? character;

function isExpression(source) {
    try {
        new Function(`return (${source});`);
        return true;
    } catch {
        return false;
    }
}

// The driver keeps one session at a time: each page has a driver of its
// own, on a free port of 127.0.0.1, and a browser with folders of its own
// (`home`: its configuration, data and cache), so that browsers started
// side by side by several test files share nothing.
async function startDriver(home) {
    const port = await findFreePort('127.0.0.1');
    const folder = (name) => join(home, name);
    narrowToolbar(folder('config'));
    const service = new remote.DriverService(driverProgram, {
        port,
        hostname: '127.0.0.1',
        loopback: true,
        args: [`--port=${port}`, '--host=127.0.0.1'],
        // The language the browser reports follows LANG: C.UTF-8 makes it "C".
        // Xvfb has no GPU: Skia's GPU painting runs on Mesa's software GL,
        // where the terminal's text alone holds an idle page to 15 to 25
        // frames a second; painting on the CPU, as WebKitGTK does for a
        // machine without GL, gives it 60.
        env: {
            ...process.env, XDG_CONFIG_HOME: folder('config'), XDG_DATA_HOME: folder('data'),
            XDG_CACHE_HOME: folder('cache'), LANG: process.env.VELMOR_WEBKIT_LANG ?? 'C.UTF-8',
            WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1',
            // Mesa's shader cache, which the browser's processes write into
            // the cache folder up to their last moment, is left unmade.
            MESA_SHADER_CACHE_DISABLE: 'true',
        },
    });
    return { service, port, server: await service.start(30000) };
}

const capabilities = new Capabilities({
    browserName: 'MiniBrowser',
    'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] },
});

export async function launch() {
    if (!process.env.DISPLAY)
        throw new Error('the MiniBrowser needs an X display: run the tests under xvfb-run');
    const open = new Set(); // the close of each page not yet closed
    return {
        close: () => Promise.all([...open].map((close) => close())),
        async newPage({ viewport }) {
            const home = mkdtempSync(join(tmpdir(), 'velmor-webkit-'));
            const { service, port, server } = await startDriver(home);
            // However the session ends, its driver and browser are gone
            // and its folders removed: a driver that does not end the
            // session within 10 s is killed with its browser.
            const close = async () => {
                open.delete(close);
                try {
                    await within(driver?.quit(), 10000, "ending the MiniBrowser's session");
                } finally {
                    killStarted(`--port=${port}`);
                    await service.kill();
                    // The browser's own processes may still be writing
                    // their caches as they end: the removal tries again.
                    rmSync(home, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
                }
            };
            let driver;
            open.add(close);
            driver = await new Builder().usingServer(server).withCapabilities(capabilities).build();
            await driver.manage().setTimeouts({ script: 600000, pageLoad: 60000 });
            const actions = () => driver.actions({ async: true });
            const page = {
                goto: (url) => driver.get(url),
                evaluate: (expression) => driver.executeScript(`return ${expression};`),
                // The driver runs a script as a function's body: an
                // expression gives back its value, statements nothing.
                script: (source) => driver.executeScript(isExpression(source) ? `return (${source});` : source),
                press: (keys) => pressChord(keys, (key) => actions().keyDown(webdriverKey(key)).perform(),
                    (key) => actions().keyUp(webdriverKey(key)).perform()),
                down: (key) => actions().keyDown(webdriverKey(key)).perform(),
                up: (key) => actions().keyUp(webdriverKey(key)).perform(),
                type: (text) => actions().sendKeys(...[...text].map(typedKey)).perform(),
                click: (x, y) => actions().move({ origin: Origin.VIEWPORT, x: Math.round(x), y: Math.round(y) })
                    .click().perform(),
                move: (x, y) => actions().move({ origin: Origin.VIEWPORT, x: Math.round(x), y: Math.round(y) })
                    .perform(),
                // The window is the page's width, and its toolbar's height
                // taller than the page; the page takes its new size a
                // moment after the window.
                async setViewportSize({ width, height }) {
                    const window = driver.manage().window();
                    for (let tries = 0; tries < 20; ++tries) {
                        const [innerWidth, innerHeight] = await driver.executeScript('return [innerWidth, innerHeight];');
                        if (innerWidth === width && innerHeight === height)
                            return;
                        if (tries % 4 === 0) {
                            const rect = await window.getRect();
                            await window.setRect({ width: rect.width + width - innerWidth, height: rect.height + height - innerHeight });
                        }
                        await new Promise((later) => setTimeout(later, 50));
                    }
                    throw new Error(`the MiniBrowser does not take a page of ${width}x${height}`);
                },
                async screenshot({ path }) {
                    writeFileSync(path, Buffer.from(await driver.takeScreenshot(), 'base64'));
                },
                close,
            };
            await page.setViewportSize(viewport);
            return page;
        },
    };
}
