// SPDX-License-Identifier: MIT
// What the page's browser tests share: the native velmor as the reference,
// the browser engine that VELMOR_BROWSER names (browsers/page.mjs), and a
// session in the page that is typed into as a person types.
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';

import { can, engineName, launchBrowser, openPage } from './browsers/page.mjs';
import { serve } from './static_server.mjs';

export { can, engineName };

const root = fileURLToPath(new URL('../..', import.meta.url));

// The page as built by the web preset, and the native velmor that the test
// preset builds.
export const webPage = process.env.VELMOR_WEB_PAGE ?? join(root, 'build/web/site');
export const nativeVelmor = process.env.VELMOR_NATIVE ?? join(root, 'build/test/velmor');

export const enter = '\r';
export const endOfInput = '\x04'; // Ctrl-D
export const backspace = '\x7f';
export const eraseLine = '\x15'; // Ctrl-U
export const eraseWord = '\x17'; // Ctrl-W
export const eraseWordAlt = '\x1b\x7f'; // Alt-Backspace
export const interrupt = '\x03'; // Ctrl-C
export const commandPrompt = 'Enter Command (Learn, Recognize, Quit) => ';
export const endNote = 'velmor has ended (exit status 1). Reload the page to start again.';

// What the native velmor writes when the keys, as typed at a terminal, come
// through a pipe instead: each Enter ends a line, and a Ctrl-D can only end
// the input. `output` holds standard output, one character per byte;
// `merged` standard output and error in the order they were written.
export function runNative(keys) {
    const end = keys.indexOf(endOfInput);
    if (end >= 0 && end !== keys.length - 1)
        throw new Error('through a pipe, Ctrl-D can only end the input');
    const input = keys.replace(endOfInput, '').replaceAll(enter, '\n');
    const apart = spawnSync(nativeVelmor, [], { input, encoding: 'latin1' });
    if (apart.error)
        throw apart.error;
    const merged = spawnSync('sh', ['-c', '"$0" 2>&1', nativeVelmor], { input, encoding: 'latin1' });
    return { output: apart.stdout, status: apart.status, merged: merged.stdout };
}

// Runs in the page before its own scripts: hands each of `hooks` the
// module that the page gives createVelmor, before velmor starts, so that a
// test can watch or flag what passes between the page and the seam
// (module.velmorTerminal).
function interceptModule(hooks) {
    let create;
    Object.defineProperty(window, 'createVelmor', {
        configurable: true,
        get: () => create,
        set: (factory) => {
            create = (module) => {
                for (const hook of hooks)
                    hook(module);
                return factory(module);
            };
        },
    });
}

// An init script for page.addInitScript that runs each of `hooks(module)`
// in turn as interceptModule says; each is sent to the page as its source,
// so it uses nothing from the test's scope.
export const withModule = (...hooks) => `(${interceptModule})([${hooks.join(', ')}]);`;

// Once window.slowDots is true, each progress dot that velmor writes takes
// 1 ms more, so that a Learn of 32767 iterations lasts over 3 s and spans
// many of the page's turns, however fast the machine.
function slowDotsWhenAsked(module) {
    const { write } = module.velmorTerminal;
    module.velmorTerminal.write = (bytes) => {
        write(bytes);
        if (window.slowDots && bytes.length === 1 && bytes[0] === 0x2e) {
            const until = performance.now() + 1;
            while (performance.now() < until)
                ; // the training of a slower machine
        }
    };
}

// Runs in the page before its own scripts: keeps every report of the
// page's Content-Security-Policy, which a session's waits then fail on
// (failOnViolations).
function keepViolations() {
    window.policyViolations = [];
    document.addEventListener('securitypolicyviolation', (event) => {
        window.policyViolations.push(`${event.violatedDirective} blocked ${event.blockedURI || 'inline'} at ${event.sourceFile}:${event.lineNumber}:${event.columnNumber}`);
    });
}

// In a wait's predicate in the page: a report of the policy ends the wait
// with it.
function failOnViolations() {
    if (window.policyViolations.length > 0)
        throw new Error(`Content-Security-Policy: ${window.policyViolations.join('; ')}`);
}

// The prompts end so; velmor is waiting for a reply when its output does.
const promptEnds = ['=> ', ')  ', '(y/n) '];

// The keys that are pressed rather than typed as text.
const keyNames = {
    [enter]: 'Enter', [endOfInput]: 'Control+D', [backspace]: 'Backspace',
    [eraseLine]: 'Control+U', [eraseWord]: 'Control+W', [eraseWordAlt]: 'Alt+Backspace',
    [interrupt]: 'Control+C',
};
// Each key of `keys`: a character, or the two of Alt-Backspace.
const eachKey = (keys) => keys.match(/\x1b\x7f|[^]/gu) ?? [];

// Runs in the page before its own scripts: it reports `language` as the
// browser's language, as a browser set to that locale would.
function reportLanguage(language) {
    for (const name of ['language', 'languages']) {
        Object.defineProperty(Navigator.prototype, name, {
            configurable: true,
            get: () => (name === 'language' ? language : [language]),
        });
    }
}

// A fresh velmor in a new page at `url`, once its first prompt shows, and
// the panel, whose modules load beside velmor, with it: in a window of
// `viewport`, with a touch screen when `touch` (where the engine can
// emulate one: `can.touch`), at the page's address followed by `fragment`
// (a link's, with its #); `moduleHook`, when given, gets the module before
// velmor starts (withModule); each of `initScripts` (sources) runs before
// the page's own scripts; `language`, when given, is the language that the
// browser reports; with `clipboard`, the page may read the clipboard where
// the engine lets it.
async function openSession(browser, server, { viewport = { width: 960, height: 800 }, touch = false,
    moduleHook, fragment = '', initScripts = [], language, clipboard = false } = {}) {
    const faults = [];
    const scripts = [`(${keepViolations})();\nwindow.failOnViolations = ${failOnViolations};`,
        moduleHook ? withModule(slowDotsWhenAsked, moduleHook) : withModule(slowDotsWhenAsked),
        ...(language === undefined ? [] : [`(${reportLanguage})(${JSON.stringify(language)});`]),
        ...initScripts];
    const page = await openPage(browser, server, `${server.url}${fragment}`, {
        viewport, touch, initScripts: scripts, fault: (fault) => faults.push(fault),
    });
    if (clipboard && can.clipboard)
        await page.grantClipboard();
    const session = {
        page,
        faults,
        output: () => page.evaluate(() => window.velmor.output),
        status: () => page.evaluate(() => window.velmor.status),
        // Types the keys, then waits for velmor's next prompt or its end.
        async type(keys) {
            const before = (await session.output()).length;
            for (const key of eachKey(keys)) {
                if (key in keyNames)
                    await page.keyboard.press(keyNames[key]);
                else
                    await page.keyboard.type(key);
            }
            await page.waitForFunction(([length, ends]) => {
                window.failOnViolations?.();
                const { output, status } = window.velmor;
                return status !== null ||
                    (output.length > length && ends.some((end) => output.endsWith(end)));
            }, [before, promptEnds]);
        },
        ended: () => page.waitForFunction(() => {
            window.failOnViolations?.();
            return window.velmor.status !== null;
        }),
        // What the button that `selector` finds saves, or what `action` (a
        // function, such as keys pressed) saves: the file's name and its
        // bytes, from the browser's download where the engine's driver can
        // take one (can.download), else from what the page handed the
        // browser to download.
        async saved(selector) {
            const action = typeof selector === 'function' ? selector : () => page.click(selector);
            const saves = await page.evaluate(() => window.velmorSaves.length);
            if (can.download) {
                const { name, path } = await page.download(action);
                return { name, bytes: await readFile(path) };
            }
            await action();
            await page.waitForFunction((count) =>
                window.velmorSaves.length > count && window.velmorSaves.at(-1).bytes !== null, saves);
            const { name, bytes } = await page.evaluate(() => window.velmorSaves.at(-1));
            return { name, bytes: Buffer.from(bytes, 'latin1') };
        },
        // The names of the files that the page has saved so far.
        savedNames: () => page.evaluate(() => window.velmorSaves.map(({ name }) => name)),
        // The text in the clipboard, where the engine's driver lets the page
        // read it (can.clipboard), else what the page last put there.
        clipboard: () => (can.clipboard ? page.evaluate(() => navigator.clipboard.readText())
            : page.evaluate(() => window.velmorClipboard)),
        // Learns from now on take over 3 s when `on` (slowDotsWhenAsked).
        slowDots: (on) => page.evaluate((slow) => { window.slowDots = slow; }, on),
        // The terminal's lines, scrolled-off ones included, wrapped lines
        // joined, without the empty lines below the last one written. The
        // terminal parses what it is given in a later task: an empty write's
        // callback comes once everything given before it is on the screen.
        screenLines: () => page.evaluate(async () => {
            const { terminal } = window.velmor;
            await new Promise((parsed) => terminal.write('', parsed));
            const buffer = terminal.buffer.active;
            const lines = [];
            for (let y = 0; y < buffer.length; ++y) {
                const line = buffer.getLine(y);
                const text = line.translateToString(true);
                if (line.isWrapped)
                    lines[lines.length - 1] += text;
                else
                    lines.push(text);
            }
            while (lines.length > 0 && lines[lines.length - 1] === '')
                lines.pop();
            return lines;
        }),
    };
    await page.waitForFunction(() => {
        window.failOnViolations?.();
        return window.velmor?.output.endsWith('=> ') && window.velmor.panel;
    });
    return session;
}

function expandTabs(line) {
    let shown = '';
    for (const character of line)
        shown += character === '\t' ? ' '.repeat(8 - (shown.length % 8)) : character;
    return shown;
}

// The text a terminal shows when each reply is typed at its prompt:
// velmor's merged output with the echo of each reply after its prompt.
export function shownText(merged, replies) {
    let shown = '';
    let next = 0;
    for (const character of merged) {
        shown += character;
        if (next < replies.length && promptEnds.some((end) => shown.endsWith(end)))
            shown += `${replies[next++]}\n`;
    }
    return shown;
}

// The same as the terminal's lines, tabs expanded.
export function screenOf(merged, replies) {
    // A last newline ends the last line; it does not begin another.
    return shownText(merged, replies).replace(/\n$/, '').split('\n').map(expandTabs);
}

// The page served (the folder `folder`, the built site unless another is
// given, by a server of `serverOptions`: static_server.mjs) and the browser
// started for the tests of one file: `open()` gives a fresh session,
// `server.served` what was served.
export function pageUnderTest(folder = webPage, serverOptions = {}) {
    const under = {};
    before(async () => {
        under.server = await serve(folder, serverOptions);
        under.browser = await launchBrowser();
    });
    after(async () => {
        try {
            await under.browser?.close();
        } finally {
            await under.server?.close();
        }
    });
    under.open = (options) => openSession(under.browser, under.server, options);
    return under;
}

// In the page: the PNG of `base64` decoded, its size and the share of its
// pixels that are not white, and of those near `colour` ([r, g, b]).
export async function pngIn([base64, colour]) {
    const image = await createImageBitmap(new Blob([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))]));
    const canvas = document.createElement('canvas');
    [canvas.width, canvas.height] = [image.width, image.height];
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    const near = (k, [r, g, b]) => Math.abs(data[k] - r) + Math.abs(data[k + 1] - g) + Math.abs(data[k + 2] - b) < 40;
    let [inked, coloured] = [0, 0];
    for (let k = 0; k < data.length; k += 4) {
        inked += near(k, [255, 255, 255]) ? 0 : 1;
        coloured += near(k, colour) ? 1 : 0;
    }
    return { size: [image.width, image.height], inked: inked / (data.length / 4), coloured };
}

// At the next Enter, whether the page's next turn finds the Learn's prompt
// written (window.answered).
export function answeredWithinATurn() {
    window.answered = new Promise((answer) => {
        document.addEventListener('keydown', () => {
            const turn = new MessageChannel();
            turn.port1.onmessage = () => answer(window.velmor.output.endsWith('Enter # iterations (default is 250 )  '));
            turn.port2.postMessage(null);
        }, { capture: true, once: true });
    });
}

// In the page: the lab's run of `settings`, every double as the 16 hex
// digits of its bits, in the form of tools/engine_state: on `problem` (a
// problem file's text) when given, with its test errors and its outputs
// as engine_state gives them for a problem; with `velmor`, velmor's own
// errors() and network() beside it in the same form. It runs in the page
// (page.evaluate), so it holds all it needs.
export async function labRunInHex({ settings, problem, velmor = false }) {
    const view = new DataView(new ArrayBuffer(8));
    const hex = (value) => {
        view.setFloat64(0, value);
        return view.getBigUint64(0).toString(16).padStart(16, '0');
    };
    const inHex = ({ errors, learntAt, network: { units, links, patternErrors } }) => ({
        errors: Array.from(errors, hex),
        learntAt,
        network: {
            units: units.map(({ id, output, delta }) => ({ id, output: hex(output), delta: hex(delta) })),
            links: links.map(({ from, to, weight, change }) => ({ from, to, weight: hex(weight), change: hex(change) })),
            patternErrors: patternErrors.map(hex),
        },
    });
    if (problem !== undefined) {
        const run = await window.velmor.lab.run({ ...settings, problem });
        return { ...inHex(run), testErrors: Array.from(run.testErrors, hex), outputs: run.outputs.map((row) => row.map(hex)) };
    }
    const run = inHex(await window.velmor.lab.run(settings));
    return velmor
        ? [run, inHex({ errors: window.velmor.errors(), learntAt: null, network: window.velmor.network() })]
        : run;
}

// The page's policy lets in no script but its own files: axe-core runs as
// the test's own script in the page, which the policy does not govern.
const axeScript = readFileSync(createRequire(join(root, 'web/package.json')).resolve('axe-core/axe.min.js'), 'utf8');

// What axe-core finds wrong in the page as it stands, one line each:
// the rule, its help and the elements.
export async function axeViolations(page) {
    if (!(await page.evaluate(() => 'axe' in window)))
        await page.evaluate(axeScript);
    const found = await page.evaluate(async () => (await window.axe.run(document)).violations);
    return found.map(({ id, help, nodes }) => `${id}: ${help} (${nodes.map((node) => node.target).join(', ')})`);
}
