// SPDX-License-Identifier: MIT
// The cost of a command in a long paste: 20,000 commands pasted at once
// into a fresh page, cycling `l⏎5⏎`, `r⏎y⏎n⏎y⏎n⏎y⏎n⏎`, `x⏎`, `⏎`, and then
// 20,000 times `x⏎` alone; the time per command over the first and the
// last thousand, by the page's clock at each command prompt, against the
// whole native session (its output to /dev/null). A benchmark, run once by .ci/run:
// it prints its figures and fails only when a run goes wrong.
//
//   node tests/web/paste_speed.mjs [COMMANDS]      (20000 by default)
import { spawnSync } from 'node:child_process';

import { launchChromium } from './browsers/chromium.mjs';
import { serve } from './static_server.mjs';
import { nativeVelmor, webPage, withModule } from './velmor_page.mjs';

const commands = Number(process.argv[2] ?? 20000);
const each = 1000;
const cycles = {
    'the cycle of l 5, r y n y n y n, x and an empty line': ['l\r5\r', 'r\ry\rn\ry\rn\ry\rn\r', 'x\r', '\r'],
    'x alone': ['x\r'],
};

// Before the page's scripts: window.promptTimes gets the page's clock at
// each read that follows a command prompt, watching the last bytes written
// rather than the whole output record.
const timePrompts = withModule((module) => {
    const times = [];
    window.promptTimes = times;
    let tail = '';
    const { read, write } = module.velmorTerminal;
    module.velmorTerminal.write = (bytes) => {
        tail = (tail + String.fromCharCode(...bytes.subarray(-4))).slice(-4);
        write(bytes);
    };
    module.velmorTerminal.read = (size) => {
        if (tail.endsWith('=> '))
            times.push(performance.now());
        return read(size);
    };
});

const server = await serve(webPage);
const browser = await launchChromium();
console.log(`${commands} commands pasted at once, the time per command (ms) by the page's clock:`);
for (const [name, cycle] of Object.entries(cycles)) {
    const keys = Array.from({ length: commands }, (_, n) => cycle[n % cycle.length]).join('');
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    await page.addInitScript(timePrompts);
    await page.goto(server.url);
    await page.waitForFunction(() => window.velmor?.panel && window.promptTimes.length === 1);
    await page.evaluate((text) => window.velmor.terminal.paste(text), keys);
    await page.waitForFunction((count) => window.promptTimes.length > count, commands,
        { polling: 250, timeout: 600000 });
    const times = await page.evaluate(() => window.promptTimes);
    await page.close();
    const perCommand = (from) => ((times[from + each] - times[from]) / each).toFixed(3);
    const start = performance.now();
    const native = spawnSync('sh', ['-c', '"$0" >/dev/null 2>&1', nativeVelmor], { input: keys.replaceAll('\r', '\n') });
    const nativeMs = performance.now() - start;
    if (native.error)
        throw native.error;
    console.log(`  ${name}: the first ${each} ${perCommand(0)}, the last ${each} ${perCommand(commands - each)}; ` +
        `all ${(times[commands] - times[0]).toFixed(0)} ms, native ${nativeMs.toFixed(0)} ms`);
}
await browser.close();
await server.close();
