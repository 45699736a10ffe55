// SPDX-License-Identifier: MIT
// Debian's chromium, driven by playwright-core over the DevTools protocol.
import { accessSync, constants } from 'node:fs';
import { createRequire } from 'node:module';
import { delimiter, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('../../..', import.meta.url));
const { chromium } = createRequire(join(root, 'web/package.json'))('playwright-core');

function onPath(name) {
    for (const folder of (process.env.PATH ?? '').split(delimiter)) {
        try {
            accessSync(join(folder, name), constants.X_OK);
            return join(folder, name);
        } catch {
            // not in this folder
        }
    }
    throw new Error(`${name} is not on the PATH`);
}

export const can = { touch: true, download: true, clipboard: true, everyDocument: true };

// The machine's chromium as playwright's Browser (the benchmark,
// page_speed.mjs, drives it so).
export const launchChromium = () => chromium.launch({
    executablePath: process.env.CHROMIUM ?? onPath('chromium'),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update',
        '--disable-sync'],
});

export async function launch() {
    const browser = await launchChromium();
    return {
        close: () => browser.close(),
        // A page in a fresh context of its own, as a new window would be.
        async newPage({ viewport, touch, fault }) {
            const page = await browser.newPage({ viewport, hasTouch: touch, isMobile: touch });
            page.on('pageerror', (error) => fault(`page error: ${error.message}`));
            page.on('console', (message) => {
                if (message.type() === 'error')
                    fault(`console: ${message.text()}`);
            });
            page.on('requestfailed', (request) => fault(`failed: ${request.url()}`));
            return {
                addInitScript: (source) => page.addInitScript(source),
                goto: (url) => page.goto(url),
                evaluate: (expression) => page.evaluate(expression),
                script: (source) => page.evaluate(source),
                press: (keys) => page.keyboard.press(keys),
                down: (key) => page.keyboard.down(key),
                up: (key) => page.keyboard.up(key),
                type: (text) => page.keyboard.type(text),
                click: (x, y) => page.mouse.click(x, y),
                move: (x, y) => page.mouse.move(x, y),
                tap: (x, y) => page.touchscreen.tap(x, y),
                setViewportSize: (size) => page.setViewportSize(size),
                screenshot: (options) => page.screenshot(options),
                grantClipboard: () => page.context().grantPermissions(['clipboard-read', 'clipboard-write']),
                // What `action` makes the browser download: its name and
                // the file's path.
                async download(action) {
                    const [download] = await Promise.all([page.waitForEvent('download'), action()]);
                    return { name: download.suggestedFilename(), path: await download.path() };
                },
                close: () => page.close(),
            };
        },
    };
}
