// SPDX-License-Identifier: MIT
// Debian's firefox-esr, driven by puppeteer-core over WebDriver BiDi.
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { pressChord } from './keys.mjs';

const root = fileURLToPath(new URL('../../..', import.meta.url));
const puppeteer = createRequire(join(root, 'web/package.json'))('puppeteer-core');

export const can = { touch: false, download: false, clipboard: true, everyDocument: true };

export async function launch() {
    const browser = await puppeteer.launch({
        browser: 'firefox',
        executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
        headless: true,
        protocolTimeout: 600000,
        extraPrefsFirefox: {
            // navigator.clipboard.readText without the paste menu.
            'dom.events.testing.asyncClipboard': true,
        },
    });
    return {
        close: () => browser.close(),
        // A page in a fresh browsing context of its own, as a new window
        // would be.
        async newPage({ viewport, fault }) {
            const context = await browser.createBrowserContext();
            const page = await context.newPage();
            await page.setViewport(viewport);
            page.on('pageerror', (error) => fault(`page error: ${error.message ?? error}`));
            page.on('console', (message) => {
                if (message.type() === 'error')
                    fault(`console: ${message.text()}`);
            });
            // A load given up as the page is left is no fault of the page's:
            // Firefox reports even the tab's icon, which may still be
            // coming after the document's load, when a test follows a link.
            page.on('requestfailed', (request) => {
                if (request.failure()?.errorText !== 'NS_BINDING_ABORTED')
                    fault(`failed: ${request.url()}`);
            });
            const { keyboard, mouse } = page;
            return {
                addInitScript: (source) => page.evaluateOnNewDocument(source),
                goto: (url) => page.goto(url),
                evaluate: (expression) => page.evaluate(expression),
                script: (source) => page.evaluate(source),
                press: (keys) => pressChord(keys, (key) => keyboard.down(key), (key) => keyboard.up(key)),
                down: (key) => keyboard.down(key),
                up: (key) => keyboard.up(key),
                type: (text) => keyboard.type(text),
                click: (x, y) => mouse.click(x, y),
                move: (x, y) => mouse.move(x, y),
                setViewportSize: ({ width, height }) => page.setViewport({ width, height }),
                screenshot: (options) => page.screenshot(options),
                grantClipboard: async () => {},
                close: () => context.close(),
            };
        },
    };
}
