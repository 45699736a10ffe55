// SPDX-License-Identifier: MIT
// The lab (web/lab/ and web/bridge/lab_engine.cpp): its runs give,
// to the bit, what the native engine gives with the same settings
// (tools/engine_state --lab, run with glibc's exp for processors without
// fused multiply-add, whose results are those of the page's exp), and with
// velmor's own settings what velmor itself gives; bad settings are refused
// by name; velmor's dialogue and the page go on while the lab trains; the
// panel passes axe and works from the keyboard.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { answeredWithinATurn, axeViolations, enter, labRunInHex, pageUnderTest, runNative } from './velmor_page.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const engineState = process.env.VELMOR_ENGINE_STATE ?? join(root, 'build/test/tools/engine_state');
const withoutFma = { ...process.env, GLIBC_TUNABLES: 'glibc.cpu.hwcaps=-FMA,-AVX2' };
// axe-core runs as the test's own script, which the page's policy does not
// govern.

// The native engine's run, every double in hex.
function nativeRun({ rate, momentum, start, iterations }) {
    const run = spawnSync(engineState, ['--lab', String(rate), String(momentum), String(start), String(iterations)], {
        env: withoutFma, encoding: 'latin1', maxBuffer: 64 * 1024 * 1024,
    });
    assert.equal(run.status, 0, `${engineState}: ${run.error ?? run.stderr}`);
    return JSON.parse(run.stdout);
}

const velmorPage = pageUnderTest();

const own = { rate: 0.2, momentum: 0.9, start: 1 };

describe('a lab run', { timeout: 120000 }, () => {
    let session;
    before(async () => {
        session = await velmorPage.open();
    });
    after(() => session?.page.close());

    test("gives velmor's own settings as the engine holds them, and velmor's names and threshold", async () => {
        const [given, velmor] = await session.page.evaluate(async () => [await window.velmor.lab.own(), {
            patternNames: window.velmor.scenario().patternNames,
            errorThreshold: window.velmor.training().errorThreshold,
        }]);
        assert.deepEqual(given, { ...own, mostIterations: 32767, ...velmor });
    });

    // velmor's settings, no momentum, a rate fifty times larger that
    // learns nothing, a start of the generator's largest state, the fewest
    // iterations.
    for (const settings of [
        { ...own, iterations: 32767 },
        { ...own, momentum: 0, iterations: 3000 },
        { ...own, rate: 10, iterations: 2000 },
        { ...own, start: 4294967295, iterations: 500 },
        { rate: 0.05, momentum: 0.5, start: 2026, iterations: 2 },
        { ...own, iterations: 1 },
    ]) {
        test(`equals the native engine's to the bit: ${JSON.stringify(settings)}`, async () => {
            const viewed = await session.page.evaluate(labRunInHex, { settings });
            const native = nativeRun(settings);
            assert.equal(viewed.errors.length, settings.iterations);
            assert.deepEqual(viewed, native);
        });
    }

    test('learntAt is the first count whose last three errors are at most 0.01', async () => {
        const { errors, learntAt } = await session.page.evaluate(
            (settings) => window.velmor.lab.run(settings).then(({ errors, learntAt }) => ({ errors: Array.from(errors), learntAt })),
            { ...own, momentum: 0, iterations: 3000 });
        const learnt = (n) => errors.slice(n - 3, n).every((error) => error <= 0.01);
        assert.ok(learntAt > 3 && learnt(learntAt));
        assert.ok(!errors.some((_, i) => i + 1 >= 3 && i + 1 < learntAt && learnt(i + 1)));
        const none = await session.page.evaluate(
            (settings) => window.velmor.lab.run(settings).then(({ learntAt }) => learntAt),
            { ...own, momentum: 0, iterations: learntAt - 1 });
        assert.equal(none, null);
    });

    test("with velmor's own settings equals velmor after as many iterations", async () => {
        // Two Learns, so that the second begins part-way through a cycle.
        for (const reply of ['l', '100', 'l', '200'])
            await session.type(reply + enter);
        const [viewed, velmor] = await session.page.evaluate(labRunInHex,
            { settings: { ...own, iterations: 300 }, velmor: true });
        assert.deepEqual(viewed.errors, velmor.errors);
        assert.deepEqual(viewed.network, velmor.network);
        // A Learn of 300 from the start reports all three learnt.
        assert.equal(viewed.learntAt, 266);
    });

    test('refuses settings out of its ranges, naming the setting and its range', async () => {
        const cases = [
            [{ ...own, rate: 0, iterations: 10 }, 'The learning rate must be a number above 0 and at most 10, not 0.'],
            [{ ...own, rate: 10.5, iterations: 10 }, 'The learning rate must be a number above 0 and at most 10, not 10.5.'],
            [{ ...own, rate: '0.2', iterations: 10 }, 'The learning rate must be a number above 0 and at most 10, not "0.2".'],
            [{ ...own, rate: null, iterations: 10 }, 'The learning rate must be a number above 0 and at most 10, not null.'],
            [{ ...own, momentum: 1, iterations: 10 }, 'The momentum must be a number from 0 up to but not including 1, not 1.'],
            [{ ...own, momentum: -0.1, iterations: 10 }, 'The momentum must be a number from 0 up to but not including 1, not -0.1.'],
            [{ ...own, momentum: undefined, iterations: 10 }, 'The momentum must be a number from 0 up to but not including 1, not undefined.'],
            [{ ...own, start: 0, iterations: 10 }, 'The start must be a whole number from 1 to 4294967295, not 0.'],
            [{ ...own, start: 2 ** 32, iterations: 10 }, 'The start must be a whole number from 1 to 4294967295, not 4294967296.'],
            [{ ...own, start: 1.5, iterations: 10 }, 'The start must be a whole number from 1 to 4294967295, not 1.5.'],
            [{ ...own, iterations: 0 }, 'The number of iterations must be a whole number from 1 to 32767, not 0.'],
            [{ ...own, iterations: 32768 }, 'The number of iterations must be a whole number from 1 to 32767, not 32768.'],
            [{ ...own, iterations: 2.5 }, 'The number of iterations must be a whole number from 1 to 32767, not 2.5.'],
            [undefined, 'The learning rate must be a number above 0 and at most 10, not undefined.'],
        ];
        const refusals = await session.page.evaluate((all) => Promise.all(all.map(
            (settings) => window.velmor.lab.run(settings ?? undefined).then(() => 'ran', (fault) => fault.message))),
        cases.map(([settings]) => settings ?? null));
        assert.deepEqual(refusals, cases.map(([, message]) => message));
    });
});

// Keeps `count` lab runs of the most iterations training, from a task
// after the counting of the page's turns has begun, until
// window.dialogueEnds is set; window.labEnded counts the runs done. Until
// window.dialogueBegins is set, window.turnsAtRuns lists, at each run's
// end, the page's turns so far, and window.longestTurn the longest gap
// between two of them in ms: the turns counted are the lab's alone, not
// the dialogue's own painting, which some browsers take longer over with
// or without the lab.
function trainWhileCountingTurns(count) {
    window.labEnded = 0;
    window.turnsAtRuns = [];
    let turns = 0;
    window.longestTurn = new Promise((done) => {
        let gap = 0;
        let last = performance.now();
        const channel = new MessageChannel();
        channel.port1.onmessage = () => {
            const now = performance.now();
            gap = Math.max(gap, now - last);
            last = now;
            ++turns;
            if (window.dialogueBegins)
                done(gap);
            else
                channel.port2.postMessage(null);
        };
        channel.port2.postMessage(null);
    });
    const train = (start) => window.velmor.lab.run({ rate: 0.2, momentum: 0.9, start, iterations: 32767 }).then(() => {
        ++window.labEnded;
        if (!window.dialogueBegins)
            window.turnsAtRuns.push(turns);
        if (!window.dialogueEnds)
            train(start + count);
    });
    setTimeout(() => {
        for (let k = 0; k < count; ++k)
            train(k + 1);
    });
}

test('the dialogue goes on byte for byte while the lab trains, and the page answers at once', { timeout: 60000 }, async (t) => {
    const session = await velmorPage.open();
    // Time for the lab's engine to compile, then runs that train until the
    // dialogue is through.
    await session.page.evaluate(() => window.velmor.lab.own());
    await session.page.evaluate(trainWhileCountingTurns, 100);
    // The page's turns while the lab's first results come in: the worker
    // and the page share the machine alike, so that however busy it is,
    // the page turns many times while a run trains (over 40 in each engine
    // on an idle machine), where a run on the page's thread would leave it
    // one turn at most. A busy machine may hand the page a few results in
    // a row, so the turns are counted over nine runs.
    await session.page.waitForFunction(() => window.labEnded >= 10);
    const endedBeforeDialogue = await session.page.evaluate(() => {
        window.dialogueBegins = true;
        return window.labEnded;
    });
    const gap = await session.page.evaluate(() => window.longestTurn);
    const turnsAtRuns = await session.page.evaluate(() => window.turnsAtRuns);
    const between = turnsAtRuns.slice(1).map((turns, k) => turns - turnsAtRuns[k]);
    const shown = `the page's turns between two runs' ends: ${between.slice(0, 20).join(', ')}${between.length > 20 ? ', ...' : ''}`;
    t.diagnostic(`${shown}; its longest turn ${gap.toFixed(1)} ms`);
    assert.ok(between.length >= 9, `the ends of ${turnsAtRuns.length} runs counted`);
    assert.ok(turnsAtRuns.at(-1) - turnsAtRuns[0] >= 5 * between.length, shown);
    // Enter after "l" has velmor's next prompt written before the page's
    // next turn, as when the lab is idle.
    await session.page.keyboard.type('l');
    await session.page.evaluate(answeredWithinATurn);
    await session.page.keyboard.press('Enter');
    assert.equal(await session.page.evaluate(() => window.answered), true);
    const replies = ['500', 'r', 'y', 'y', 'y', 'n', 'n', 'n'];
    for (const reply of replies)
        await session.type(reply + enter);
    const endedAfterDialogue = await session.page.evaluate(() => {
        window.dialogueEnds = true;
        return window.labEnded;
    });
    assert.ok(endedAfterDialogue > endedBeforeDialogue, 'the lab ended no run while the dialogue went through');
    await session.type('q' + enter);
    await session.ended();
    const native = runNative(['l', ...replies, 'q'].map((reply) => reply + enter).join(''));
    assert.equal(await session.output(), native.output);
    await session.page.close();
});

// The lab opened and one run of `settings` typed into its fields and run.
async function openLab(session) {
    await session.page.evaluate(() => { document.getElementById('lab-open').open = true; });
    await session.page.waitForFunction(() => document.getElementById('lab-rate').value !== '');
}

const focused = () => {
    const element = document.activeElement;
    return element.id || element.textContent.trim();
};

test('from the keyboard alone, from the first setting to the table of runs', { timeout: 60000 }, async () => {
    const session = await velmorPage.open();
    await openLab(session);
    const { page } = session;
    await page.evaluate(() => document.getElementById('lab-rate').focus());
    const typed = { rate: '2', momentum: '0.5', start: '7', iterations: '400' };
    const order = [];
    for (const value of Object.values(typed)) {
        order.push(await page.evaluate(focused));
        await page.keyboard.press('Control+A');
        await page.keyboard.type(value);
        await page.keyboard.press('Tab');
    }
    order.push(await page.evaluate(focused));
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelectorAll('#lab-table tbody tr').length === 1);
    for (let k = 0; k < 10; ++k) {
        await page.keyboard.press('Tab');
        order.push(await page.evaluate(focused));
    }
    assert.deepEqual(order, ['lab-rate', 'lab-momentum', 'lab-start', 'lab-iterations', 'Run', 'lab-cancel',
        'lab-own', 'Momentum 0 against 0.9', 'Rate small, large, too large', 'Three other starts', 'lab-runs',
        'The chart as PNG', 'The chart as SVG', 'The runs as CSV', 'lab-clear']);
    // Enter on a save button saves its file.
    await page.evaluate(() => document.querySelector('#lab-saves [data-file="csv"]').focus());
    const saves = await page.evaluate(() => window.velmorSaves.length);
    await page.keyboard.press('Enter');
    await page.waitForFunction((count) => window.velmorSaves.length > count, saves);
    assert.equal(await page.evaluate(() => window.velmorSaves.at(-1).name), 'velmor-lab-runs.csv');
    const row = await page.evaluate(() => Array.from(document.querySelector('#lab-table tbody tr').cells, (cell) => cell.textContent));
    const native = nativeRun({ rate: 2, momentum: 0.5, start: 7, iterations: 400 });
    assert.deepEqual(row.slice(0, 6), ['1', '2', '0.5', '7', '400', String(native.learntAt)]);
    // The run is in the page's link.
    assert.equal(await page.evaluate(() => location.hash), '#lab=2,0.5,7,400');
    await page.close();
});

// The clipboard, as the page writes it, in window.copiedLink.
function keepCopiedLink() {
    navigator.clipboard.writeText = async (text) => {
        window.copiedLink = text;
    };
}

test('Copy link keeps the lab\'s runs beside the replies, and the link opens the lab and runs them again', { timeout: 60000 }, async () => {
    const typed = await velmorPage.open({ moduleHook: keepCopiedLink });
    for (const reply of ['l', '10'])
        await typed.type(reply + enter);
    await openLab(typed);
    await typed.page.evaluate(() => document.querySelector('[data-preset="momentum"]').click());
    await typed.page.waitForFunction(() => document.querySelectorAll('#lab-table tbody tr').length === 2);
    await typed.page.evaluate(() => document.getElementById('copy-link').click());
    await typed.page.waitForFunction(() => window.copiedLink !== undefined);
    const { hash } = new URL(await typed.page.evaluate(() => window.copiedLink));
    assert.equal(hash, '#r=l,10&lab=0.2,0,1,3000;0.2,0.9,1,3000');
    await typed.page.close();

    const session = await velmorPage.open({ fragment: hash });
    const { page } = session;
    await page.waitForFunction(() => document.querySelectorAll('#lab-table tbody tr').length === 2);
    const shown = await page.evaluate(() => ({
        open: document.getElementById('lab-open').open,
        rows: Array.from(document.querySelectorAll('#lab-table tbody tr'), (row) => Array.from(row.cells, (cell) => cell.textContent).slice(1, 6)),
        hash: location.hash,
    }));
    assert.deepEqual(shown, {
        open: true,
        rows: [["0.2 (velmor's)", '0', "1 (velmor's)", '3000', String(nativeRun({ ...own, momentum: 0, iterations: 3000 }).learntAt)],
            ["0.2 (velmor's)", "0.9 (velmor's)", "1 (velmor's)", '3000', '266']],
        hash,
    });
    // The replies were replayed beside the lab's runs.
    assert.equal(await session.output(), runNative(`l${enter}10${enter}`).output);
    // Cleared, the runs leave the address; the replies stay.
    await page.evaluate(() => document.getElementById('lab-clear').click());
    assert.equal(await page.evaluate(() => location.hash), '#r=l,10');
    await page.close();
});

for (const viewport of [{ width: 390, height: 844 }, { width: 1280, height: 800 }]) {
    test(`axe finds no violation with the lab open at ${viewport.width}x${viewport.height}`, { timeout: 60000 }, async () => {
        const session = await velmorPage.open({ viewport, touch: viewport.width < 500 });
        await openLab(session);
        await session.page.evaluate(() => document.querySelector('[data-preset="rate"]').click());
        await session.page.waitForFunction(() => document.querySelectorAll('#lab-table tbody tr').length === 3);
        assert.deepEqual(await axeViolations(session.page), []);
        // A refusal shows in the status line, with the run's number.
        await session.page.evaluate(() => {
            document.getElementById('lab-momentum').value = '1';
            document.querySelector('#lab-form button[type="submit"]').click();
        });
        await session.page.waitForFunction(() => document.getElementById('lab-status').textContent.includes('Run 4: The momentum'));
        assert.deepEqual(await axeViolations(session.page), []);
        // The lab's worker, chart and table keep to the page's policy.
        assert.deepEqual(await session.page.evaluate(() => window.policyViolations), []);
        await session.page.close();
    });
}

const rowNumbers = () => Array.from(document.querySelectorAll('#lab-table tbody tr'), (row) => row.cells[0].textContent);
const labStatus = () => document.getElementById('lab-status').textContent;

// While the lab's first run trains, the address in window.midway and Copy
// link pressed: at the status line's change itself, so that no later run
// can have ended by then, however fast the runs go.
function copyLinkWhileTheFirstRunTrains() {
    document.addEventListener('DOMContentLoaded', () => {
        const status = document.getElementById('lab-status');
        new MutationObserver((changes, observer) => {
            if (!status.textContent.startsWith('Training run 1'))
                return;
            observer.disconnect();
            window.midway = location.hash;
            document.getElementById('copy-link').click();
        }).observe(status, { childList: true, characterData: true, subtree: true });
    });
}

test('a link keeps its runs in the address while they train, and a refused run is named while the rest run', { timeout: 120000 }, async () => {
    const fragment = '#lab=0.2,0.9,1,32767;0.3,0.9,1,32767;0,0,0,0;0.4,0.9,1,100';
    const session = await velmorPage.open({ fragment, moduleHook: keepCopiedLink,
        initScripts: [`(${copyLinkWhileTheFirstRunTrains})();`] });
    const { page } = session;
    // Copy link in the midst of the runs gives every run of the link.
    await page.waitForFunction(() => window.midway !== undefined);
    assert.equal(await page.evaluate(() => window.midway), fragment);
    await page.waitForFunction(() => window.copiedLink !== undefined);
    assert.equal(new URL(await page.evaluate(() => window.copiedLink)).hash, fragment);
    await page.waitForFunction(() => document.querySelectorAll('#lab-table tbody tr').length === 3);
    assert.deepEqual(await page.evaluate(rowNumbers), ['1', '2', '4']);
    assert.match(await page.evaluate(labStatus),
        /^Run 4: .* Run 3: The learning rate must be a number above 0 and at most 10, not 0\.$/);
    assert.equal(await page.evaluate(() => location.hash), '#lab=0.2,0.9,1,32767;0.3,0.9,1,32767;0.4,0.9,1,100');
    await page.close();
});

test('a malformed or too long lab link is refused with a message, and nothing else runs', { timeout: 60000 }, async () => {
    for (const [fragment, message] of [
        ['#lab=0x1,0,0x1,0x64', 'No runs. Run 1 of the link: its learning rate must be a decimal number, not "0x1".'],
        [`#lab=${Array(101).fill('0.2,0.9,1,1').join(';')}`, 'No runs. The link holds 101 lab runs, more than the 100 it may; none is run.'],
    ]) {
        const { page } = await velmorPage.open({ fragment });
        await page.waitForFunction((text) => document.getElementById('lab-status').textContent === text, message);
        assert.deepEqual(await page.evaluate(rowNumbers), []);
        await page.close();
    }
});

// A link of `count` runs of velmor's settings, each of the most iterations.
const longLink = (count) => `#lab=${Array.from({ length: count }, (_, k) => `0.2,0.9,${k + 1},32767`).join(';')}`;
// Waits as long as a few runs take, then gives the numbers of the rows.
const rowsAfterAWhile = () => new Promise((wait) => { setTimeout(wait, 1500); })
    .then(() => Array.from(document.querySelectorAll('#lab-table tbody tr'), (row) => row.cells[0].textContent));

test('Cancel ends the queue and the run in training, Clear clears for good, and the next run starts clean', { timeout: 120000 }, async () => {
    const { page } = await velmorPage.open({ fragment: longLink(60) });
    await page.waitForFunction(() => document.querySelectorAll('#lab-table tbody tr').length >= 1);
    const trained = await page.evaluate(() => {
        document.getElementById('lab-cancel').click();
        return Array.from(document.querySelectorAll('#lab-table tbody tr'), (row) => row.cells[0].textContent);
    });
    assert.deepEqual(await page.evaluate(rowsAfterAWhile), trained);
    assert.equal(await page.evaluate(() => location.hash), longLink(trained.length));
    assert.equal(await page.evaluate(labStatus), `Cancelled: runs ${trained.length + 1} to 60 were not run.`);
    // Run trains velmor's own settings, from a fresh start.
    await page.evaluate(() => {
        document.getElementById('lab-own').click();
        document.querySelector('#lab-form button[type="submit"]').click();
    });
    await page.waitForFunction((count) => document.querySelectorAll('#lab-table tbody tr').length > count, trained.length);
    const row = await page.evaluate(() => Array.from(document.querySelector('#lab-table tbody tr:last-child').cells, (cell) => cell.textContent));
    assert.deepEqual(row.slice(1, 6), ["0.2 (velmor's)", "0.9 (velmor's)", "1 (velmor's)", '32767', '266']);
    // Clear in the midst of a lesson: no run comes back.
    await page.evaluate(() => {
        document.querySelector('[data-preset="rate"]').click();
        document.getElementById('lab-clear').click();
    });
    assert.deepEqual(await page.evaluate(rowsAfterAWhile), []);
    assert.equal(await page.evaluate(() => location.hash), '');
    // window.velmor.lab.cancel() rejects the runs asked of it; the next runs.
    const [cancelled, next] = await page.evaluate(async () => {
        const { lab } = window.velmor;
        const asked = lab.run({ rate: 0.2, momentum: 0.9, start: 1, iterations: 32767 }).then(() => 'ran', (fault) => fault.message);
        await new Promise((wait) => { setTimeout(wait); });
        lab.cancel();
        return [await asked, (await lab.run({ rate: 0.2, momentum: 0.9, start: 1, iterations: 300 })).learntAt];
    });
    assert.deepEqual([cancelled, next], ["The lab's runs were cancelled.", 266]);
    await page.close();
});

test('lab.run reads each setting once, and runs what it checked', { timeout: 60000 }, async () => {
    const { page } = await velmorPage.open();
    const ran = await page.evaluate(async () => {
        // Each getter gives its first value, then one the lab refuses.
        const twoFaced = (first, then) => {
            const reads = { count: 0 };
            return [reads, () => (reads.count++ === 0 ? first : then)];
        };
        const [iterationReads, iterations] = twoFaced(10, 2 ** 31 - 1);
        const [rateReads, rate] = twoFaced(0.2, NaN);
        const within = (promise) => Promise.race([promise,
            new Promise((_, late) => { setTimeout(() => late(new Error('no answer within 20 s')), 20000); })]);
        const first = await within(window.velmor.lab.run({ rate: 0.2, momentum: 0.9, start: 1, get iterations() { return iterations(); } }));
        const second = await within(window.velmor.lab.run({ get rate() { return rate(); }, momentum: 0.9, start: 1, iterations: 50 }));
        return {
            first: [first.errors.length, iterationReads.count],
            second: [second.errors.length, second.network.links.every(({ weight }) => Number.isFinite(weight)), rateReads.count],
        };
    });
    assert.deepEqual(ran, { first: [10, 1], second: [50, true, 1] });
    await page.close();
});

// Records, as soon as the page's text is read, whether the lab's buttons
// are disabled and what its status says, in window.labAtFirst.
function keepLabAtFirst() {
    document.addEventListener('DOMContentLoaded', () => {
        window.labAtFirst = {
            disabled: Array.from(document.querySelectorAll('#lab button'), (button) => button.disabled),
            status: document.getElementById('lab-status').textContent,
        };
    });
}

test('the lab\'s controls wait for its panel: disabled until its script runs, then a click at once is kept', { timeout: 60000 }, async () => {
    const { page } = await velmorPage.open({ initScripts: [`(${keepLabAtFirst})();`] });
    // Opened, a lesson and Run clicked in the same moment.
    await page.evaluate(() => {
        document.getElementById('lab-open').open = true;
        document.querySelector('[data-preset="momentum"]').click();
        document.querySelector('#lab-form button[type="submit"]').click();
    });
    await page.waitForFunction(() => document.querySelectorAll('#lab-table tbody tr').length === 3);
    assert.deepEqual(await page.evaluate(() => Array.from(document.querySelectorAll('#lab-table tbody tr'), (row) => row.cells[4].textContent)),
        ['3000', '3000', '1000']);
    assert.deepEqual(await page.evaluate(() => window.policyViolations), []);
    const atFirst = await page.evaluate(() => window.labAtFirst);
    assert.deepEqual(atFirst, { disabled: Array(atFirst.disabled.length).fill(true), status: 'The lab is loading…' });
    await page.close();
});

// The lab's worker is asked for at an address that serves nothing while
// window.labWorkerMissing is true.
function loseLabWorker() {
    window.labWorkerMissing = true;
    const Native = window.Worker;
    window.Worker = class extends Native {
        constructor(url, options) {
            super(window.labWorkerMissing ? String(url).replace('lab_worker.js', 'no_lab_worker.js') : url, options);
        }
    };
}

test('a lab whose worker does not load rejects its runs, says so in its panel, and the next run starts afresh', { timeout: 60000 }, async () => {
    const { page } = await velmorPage.open({ initScripts: [`(${loseLabWorker})();`] });
    const refused = await page.evaluate(() => Promise.race([
        window.velmor.lab.run({ rate: 0.2, momentum: 0.9, start: 1, iterations: 10 }).then(() => 'ran', (fault) => fault.message),
        new Promise((late) => { setTimeout(() => late('no answer within 20 s'), 20000); })]));
    assert.match(refused, /^The lab's engine could not be loaded/);
    await page.evaluate(() => { document.getElementById('lab-open').open = true; });
    await page.waitForFunction(() => document.getElementById('lab-status').textContent.startsWith("The lab's engine could not be loaded"));
    const learntAt = await page.evaluate(async () => {
        window.labWorkerMissing = false;
        return (await window.velmor.lab.run({ rate: 0.2, momentum: 0.9, start: 1, iterations: 300 })).learntAt;
    });
    assert.equal(learntAt, 266);
    await page.close();
});
