// SPDX-License-Identifier: MIT
// The seam's side of Ctrl-C: once the page flags an interrupt
// (Module.velmorTerminal.interrupted), velmor ends with status 130 at the
// end of the read in progress or at its next turn during a Learn, and
// writes nothing more. The page's own side, the key and the end note, is
// tested with the page's keys.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { enter, pageUnderTest, runNative } from './velmor_page.mjs';

const velmorPage = pageUnderTest();

// Before the page's scripts: keeps the module that the page hands
// createVelmor in window.velmorModule, so that a test can flag Ctrl-C; and
// once window.interruptAtFirstDot is set, flags it as the seam writes the
// first progress dot, then holds the page past the seam's 33 ms between
// turns, so that the flag is up while the Learn runs and the seam's next
// look for a turn finds one due, however fast the machine is.
function keepTheModule(module) {
    window.velmorModule = module;
    const write = module.velmorTerminal.write;
    module.velmorTerminal.write = (bytes) => {
        write(bytes);
        if (window.interruptAtFirstDot && bytes.includes(0x2e)) {
            window.interruptAtFirstDot = false;
            module.velmorTerminal.interrupted = true;
            const until = performance.now() + 50;
            while (performance.now() < until)
                ; // the time of 50 ms of training
        }
    };
}

const interrupt = () => { window.velmorModule.velmorTerminal.interrupted = true; };

test('an interrupt during a read ends velmor with 130, leaving the reply unread', { timeout: 60000 }, async () => {
    const session = await velmorPage.open({ moduleHook: keepTheModule });
    await session.type('l' + enter);
    await session.page.evaluate(interrupt);
    // The line ends the read; velmor ends before it takes the reply.
    await session.page.keyboard.type('5');
    await session.page.keyboard.press('Enter');
    await session.ended();
    assert.equal(await session.status(), 130);
    const native = runNative('l' + enter);
    assert.equal(await session.output(), native.output);
    assert.deepEqual(session.faults, []);
    await session.page.close();
});

// The first dot's write hands the page its turn: velmor ends there.
test('an interrupt during a Learn ends it at the next turn, with 130', { timeout: 60000 }, async () => {
    const session = await velmorPage.open({ moduleHook: keepTheModule });
    await session.type('l' + enter);
    await session.page.keyboard.type('32767');
    await session.page.evaluate(() => { window.interruptAtFirstDot = true; });
    await session.page.keyboard.press('Enter');
    await session.ended();
    assert.equal(await session.status(), 130);
    const output = await session.output();
    const native = runNative(`l${enter}32767${enter}`).output;
    assert.ok(output.endsWith('Learning .'), JSON.stringify(output.slice(-40)));
    assert.equal(output, native.slice(0, output.length));
    await session.page.close();
});
