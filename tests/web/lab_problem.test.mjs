// SPDX-License-Identifier: MIT
// The lab's problems (web/lab/lab_problem*.js): the problem in the page's
// link, read back as it was written; the editor from the keyboard alone,
// from a built-in problem to a run of it changed; axe with the editor open
// on a phone and at a desk; a shared link that opens the same problem and
// runs, and one whose problem the engine refuses, which opens the story;
// lab.run and lab.sweep on a problem, with its test patterns' errors.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { linkEncoded, linkedProblem, mostLinkProblemBytes } from '../../web/lab/lab_problem.js';
import { axeViolations, pageUnderTest } from './velmor_page.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const builtIn = (name) => readFileSync(join(root, 'scenario/problems', `${name}.json`), 'utf8');
const xor = JSON.parse(builtIn('xor'));
const own = { rate: 0.2, momentum: 0.9, start: 1 };

describe('a problem in the link', () => {
    test('is read back as it was written, whatever its characters', () => {
        for (const text of [builtIn('xor'), JSON.stringify({ learner: 'Grand-mère ✓ 🐺', questions: ['Ça va?'] }), '', '{']) {
            const hash = `#r=l&problem=${linkEncoded(text)}&lab=0.2,0.9,1,100`;
            assert.match(hash, /^#r=l&problem=[A-Za-z0-9_-]*&lab=/);
            assert.deepEqual(linkedProblem(hash), { text });
        }
        assert.deepEqual(linkedProblem('#r=l&lab=0.2,0.9,1,100'), {});
    });

    test('that cannot be read, or is over the cap, is refused in words', () => {
        const story = "velmor's own story is kept.";
        for (const encoded of ['a+b/', 'abc=', 'A', '%7B', linkEncoded('x').slice(0, 1), btoa('\xff\xfe').replace(/=+$/, '')])
            assert.deepEqual(linkedProblem(`#problem=${encoded}`), { refusal: `The link's problem is not base64url of UTF-8 text; ${story}` }, encoded);
        const long = linkEncoded(JSON.stringify({ learner: 'x'.repeat(mostLinkProblemBytes) }));
        assert.deepEqual(linkedProblem(`#problem=${long}`),
            { refusal: `The link's problem is longer than the ${mostLinkProblemBytes} bytes a link may hold; ${story}` });
        const most = linkEncoded('x'.repeat(mostLinkProblemBytes));
        assert.equal(linkedProblem(`#problem=${most}`).text.length, mostLinkProblemBytes);
    });
});

const velmorPage = pageUnderTest();

const statusOf = (page) => page.textContent('#lab-problem-status');
const waitForStatus = (page, start) => page.waitForFunction(
    (text) => document.getElementById('lab-problem-status').textContent.startsWith(text), start, { timeout: 60000 });
const xorReady = 'Ready: a 2-2-1 network, 4 training patterns and 0 test patterns.';

async function openLab(page) {
    await page.evaluate(() => { document.getElementById('lab-open').open = true; });
    await page.waitForFunction(() => document.getElementById('lab-problem-fields').childElementCount > 0, null, { timeout: 60000 });
}

// The built-in problem `name` chosen, as a change of the choice.
async function choose(page, name, ready) {
    await page.evaluate((chosen) => {
        const choice = document.getElementById('lab-problem-choice');
        choice.value = chosen;
        choice.dispatchEvent(new Event('change'));
    }, name);
    await waitForStatus(page, ready);
}

// The runs table's rows, each cell's text.
const tableRows = () => Array.from(document.querySelectorAll('#lab-table tbody tr'),
    (row) => Array.from(row.cells, (cell) => cell.textContent));

// Tab, at most `most` times, until the focus is on what `label` names (its
// aria-label or its text); the keys pressed, or a failure.
async function tabTo(page, label, most = 40) {
    for (let k = 0; k < most; ++k) {
        await page.keyboard.press('Tab');
        const at = await page.evaluate(() => {
            const element = document.activeElement;
            return element.getAttribute('aria-label') ?? element.textContent.trim();
        });
        if (at === label)
            return;
    }
    assert.fail(`${most} Tabs did not reach ${label}`);
}

test('the editor from the keyboard alone: xor chosen, a target changed, a row added, a run', { timeout: 120000 }, async () => {
    const { page } = await velmorPage.open();
    await openLab(page);
    await page.focus('#lab-problem-choice');
    await page.keyboard.press('ArrowDown');
    await waitForStatus(page, xorReady);
    assert.equal(await page.evaluate(() => document.getElementById('lab-problem-choice').value), 'xor');
    await page.focus('#lab-problem-edit summary');
    await page.keyboard.press('Enter');
    await tabTo(page, 'training pattern 4: Exactly one on, target');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('0.2');
    await tabTo(page, 'Add a training pattern');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), 'training pattern 5: name');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('Again');
    await tabTo(page, 'Apply');
    await page.keyboard.press('Enter');
    await waitForStatus(page, 'Ready: a 2-2-1 network, 5 training patterns and 0 test patterns.');
    await tabTo(page, 'Run');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelectorAll('#lab-table tbody tr').length === 1, null, { timeout: 60000 });
    const heads = await page.evaluate(() => Array.from(document.querySelector('#lab-table thead tr').cells, (cell) => cell.textContent));
    assert.deepEqual(heads.slice(6), ["Off-off's error", "On-off's error", "Off-on's error", "On-on's error", "Again's error", 'Drawn']);
    // The run is that of the problem as edited, by lab.run.
    const edited = structuredClone(xor);
    edited.patterns[3].targets = [0.2];
    edited.patterns.push({ name: 'Again', answers: [0, 0], targets: [0] });
    const [row] = await page.evaluate(tableRows);
    const settings = await page.evaluate(() => Object.fromEntries(['rate', 'momentum', 'start', 'iterations']
        .map((name) => [name, Number(document.getElementById(`lab-${name}`).value)])));
    const asked = await page.evaluate(async ([given, problem]) => {
        const { learntAt, network, outputs } = await window.velmor.lab.run({ ...given, problem });
        return {
            row: [learntAt === null ? 'not learnt' : String(learntAt), ...network.patternErrors.map((e) => e.toPrecision(3))],
            outputs: outputs.map(([output]) => output.toFixed(3)),
        };
    }, [settings, edited]);
    assert.deepEqual(row.slice(5, 11), asked.row);
    // The table under the network: the trained network's output for each
    // pattern as the run gives it, beside the target as edited.
    await page.waitForFunction(() => document.querySelectorAll('#lab-outputs tbody tr').length === 5, null, { timeout: 60000 });
    const outputRows = await page.evaluate(() => Array.from(document.querySelectorAll('#lab-outputs tbody tr'),
        (tableRow) => Array.from(tableRow.cells, (cell) => cell.textContent)));
    assert.deepEqual(outputRows, edited.patterns.map(({ name, targets }, p) => [name, 'Exactly one on', asked.outputs[p], String(targets[0])]));
    await page.close();
});

// The file `name` of `text` given to "Load a problem file".
async function load(page, name, text) {
    await page.evaluate(([fileName, content]) => {
        const input = document.getElementById('lab-problem-file');
        const files = new DataTransfer();
        files.items.add(new File([content], fileName, { type: 'application/json' }));
        input.files = files.files;
        input.dispatchEvent(new Event('change'));
    }, [name, text]);
}

test('a problem file loaded is judged and shown, and saved as the form holds it', { timeout: 120000 }, async () => {
    const { page, faults } = await velmorPage.open();
    await openLab(page);
    const parity = JSON.parse(builtIn('parity'));
    await load(page, 'my parity.json', builtIn('parity'));
    await waitForStatus(page, 'Ready: ');
    assert.equal(await page.evaluate(() => document.getElementById('lab-problem-learner').value), parity.learner);
    await page.evaluate(() => {
        const learner = document.getElementById('lab-problem-learner');
        learner.value = 'Someone else';
        learner.dispatchEvent(new Event('input'));
        document.getElementById('lab-problem-save').click();
    });
    await page.waitForFunction(() => window.velmorSaves.at(-1)?.bytes !== null);
    const saved = await page.evaluate(() => window.velmorSaves.at(-1));
    assert.equal(saved.name, 'my_parity.json');
    assert.deepEqual(JSON.parse(new TextDecoder().decode(Uint8Array.from(saved.bytes, (c) => c.charCodeAt(0)))),
        { ...parity, learner: 'Someone else', tests: parity.tests ?? [] });
    // A file that is no problem, even one the form could not draw, is the
    // engine's to word; the form keeps what it held.
    for (const [text, refusal] of [
        ['not JSON at all', 'Not taken: line 1: '],
        ['{"learner": "Someone new"}', 'Not taken: line 1: the problem must have the field questions'],
        ['{"learner": "x", "questions": ["Q?"], "behaviours": ["B"], "hidden": 1, "patterns": [5]}',
            'Not taken: line 1: patterns[0] must be'],
        [`{}${' '.repeat(69998)}`, 'Not taken: a problem must hold at most 65536 bytes; it holds 70000'],
    ]) {
        await load(page, 'notes.json', text);
        await waitForStatus(page, refusal);
        assert.equal(await page.evaluate(() => document.getElementById('lab-problem-learner').value), 'Someone else', text.slice(0, 60));
    }
    assert.deepEqual(faults, []);
    await page.close();
});

for (const viewport of [{ width: 390, height: 844 }, { width: 1280, height: 800 }]) {
    test(`axe finds no violation with the editor open and xor run at ${viewport.width}x${viewport.height}`, { timeout: 120000 }, async () => {
        const { page } = await velmorPage.open({ viewport, touch: viewport.width < 500 });
        await openLab(page);
        await choose(page, 'xor', xorReady);
        // velmor's own start does not learn xor; its third does.
        await page.evaluate(() => {
            document.getElementById('lab-start').value = '3';
            document.getElementById('lab-iterations').value = '1500';
            document.querySelector('#lab-form button[type="submit"]').click();
        });
        await page.waitForFunction(() => document.querySelectorAll('#lab-outputs tbody tr').length === 4, null, { timeout: 60000 });
        await page.evaluate(() => { document.getElementById('lab-problem-edit').open = true; });
        assert.deepEqual(await axeViolations(page), []);
        // Nothing of the lab is wider than the page; the grids scroll in
        // their own boxes.
        const widths = await page.evaluate(() => ({
            page: document.documentElement.clientWidth, scrolled: document.documentElement.scrollWidth,
            network: document.querySelector('#lab-network svg').getBoundingClientRect().right,
        }));
        assert.ok(widths.scrolled <= widths.page && widths.network <= widths.page, JSON.stringify(widths));
        const shot = process.env.VELMOR_WEB_PROBLEM_SCREENSHOT;
        if (shot) {
            await page.evaluate(() => { document.getElementById('lab-problem-edit').open = false; });
            // The page as tall as the window, so that the shot's own
            // growing of the window moves nothing the clip holds.
            for (let k = 0; k < 2; ++k)
                await page.setViewportSize({ ...viewport, height: await page.evaluate(() => document.documentElement.scrollHeight) });
            const clip = await page.evaluate(() => {
                const first = document.getElementById('lab-problem').getBoundingClientRect();
                const last = document.getElementById('lab-result').getBoundingClientRect();
                return { x: 0, y: first.top + scrollY - 8, width: document.documentElement.clientWidth, height: last.bottom - first.top + 16 };
            });
            await page.screenshot({ path: shot.replace('.png', `_${viewport.width}.png`), fullPage: true, clip });
        }
        await page.close();
    });
}

test('a shared link opens the same problem and its runs', { timeout: 120000 }, async () => {
    const first = await velmorPage.open();
    await openLab(first.page);
    await choose(first.page, 'xor', xorReady);
    await first.page.evaluate(() => {
        const target = document.querySelector('[aria-label="training pattern 1: Exactly one on, target"]');
        target.value = '0.3';
        target.dispatchEvent(new Event('input'));
        document.getElementById('lab-iterations').value = '700';
        document.querySelector('#lab-form button[type="submit"]').click();
    });
    await first.page.waitForFunction(() => document.querySelectorAll('#lab-table tbody tr').length === 1, null, { timeout: 60000 });
    const hash = await first.page.evaluate(() => location.hash);
    const rows = await first.page.evaluate(tableRows);
    await first.page.close();
    const { text } = linkedProblem(hash);
    assert.equal(JSON.parse(text).patterns[0].targets[0], 0.3);
    assert.match(hash, /&lab=0\.2,0\.9,1,700$/);
    const second = await velmorPage.open({ fragment: hash });
    await second.page.waitForFunction(() => document.querySelectorAll('#lab-table tbody tr').length === 1, null, { timeout: 60000 });
    assert.deepEqual(await second.page.evaluate(tableRows), rows);
    assert.equal(await statusOf(second.page), xorReady);
    assert.equal(await second.page.evaluate(() => document.querySelector('[aria-label="training pattern 1: Exactly one on, target"]').value), '0.3');
    assert.equal(await second.page.evaluate(() => location.hash), hash);
    await second.page.close();
});

test('a link whose problem the engine refuses says why and opens the story', { timeout: 120000 }, async () => {
    const bad = linkEncoded(JSON.stringify({ ...xor, hidden: 9 }));
    const { page } = await velmorPage.open({ fragment: `#problem=${bad}&lab=0.2,0.9,1,100` });
    await waitForStatus(page, "The link's problem is refused: ");
    const said = await statusOf(page);
    assert.match(said, /hidden/);
    assert.match(said, /velmor's own story is kept\.$/);
    assert.equal(await page.evaluate(() => location.hash), '');
    assert.deepEqual(await page.evaluate(tableRows), []);
    const heads = await page.evaluate(() => Array.from(document.querySelector('#lab-table thead tr').cells, (cell) => cell.textContent));
    assert.deepEqual(heads.slice(6), ["Wolf's error", "Grandma's error", "Woodcutter's error", 'Drawn']);
    // The form is drawn once the engine has given the story's texts back,
    // which may come after the status line has said so.
    await page.waitForFunction(() => document.getElementById('lab-problem-learner')?.value === 'Little Red Riding Hood');
    await page.close();
});

test('lab.run and lab.sweep take a problem, as an object or its text, and give its test errors', { timeout: 120000 }, async () => {
    const { page } = await velmorPage.open();
    const storyTest = JSON.parse(builtIn('story_test'));
    const tests = storyTest.tests.length;
    const found = await page.evaluate(async ([settings, problem]) => {
        const { lab } = window.velmor;
        const shape = ({ errors, testErrors, network }) => ({
            errors: errors.length, testErrors: testErrors.length, patterns: network.patternErrors.length,
            finite: [...errors, ...testErrors].every(Number.isFinite),
        });
        const asObject = await lab.run({ ...settings, problem });
        const asText = await lab.run({ ...settings, problem: JSON.stringify(problem) });
        const story = await lab.run(settings);
        const swept = await lab.sweep({ over: { rate: [0.1, 0.3, 3] }, iterations: 50, problem });
        let refused;
        try {
            await lab.run({ ...settings, problem: { ...problem, hidden: 0 } });
        } catch (fault) {
            refused = fault.message;
        }
        return {
            object: shape(asObject), story: shape(story), sameText: asText.testErrors.join() === asObject.testErrors.join()
                && asText.errors.join() === asObject.errors.join(),
            cells: swept.cells.map(({ finalErrors }) => finalErrors.length), refused,
        };
    }, [{ ...own, iterations: 300 }, storyTest]);
    assert.deepEqual(found.object, { errors: 300, testErrors: 300 * tests, patterns: storyTest.patterns.length, finite: true });
    assert.deepEqual(found.story, { errors: 300, testErrors: 0, patterns: 3, finite: true });
    assert.ok(found.sameText);
    assert.deepEqual(found.cells, [storyTest.patterns.length, storyTest.patterns.length, storyTest.patterns.length]);
    assert.match(found.refused, /hidden/);
    await page.close();
});

test('the largest problem runs the most iterations, every test measured', { timeout: 120000 }, async () => {
    const { page } = await velmorPage.open();
    const eight = (word) => Array.from({ length: 8 }, (_, k) => `${word} ${k + 1}`);
    const rows = (name) => Array.from({ length: 16 }, (_, p) => ({
        name: `${name} ${p + 1}`, answers: eight('').map((_, j) => ((p + j) >> 1) & 1), targets: eight('').map((_, c) => ((p + c) % 3 === 0 ? 0.9 : 0.1)),
    }));
    const largest = { learner: 'Largest', questions: eight('Question').map((q) => `${q}?`), behaviours: eight('Behaviour'), hidden: 8,
        patterns: rows('Pattern'), tests: rows('Test') };
    const found = await page.evaluate(async (problem) => {
        const { mostIterations } = await window.velmor.lab.own();
        const { errors, testErrors, network } = await window.velmor.lab.run({ rate: 0.2, momentum: 0.9, start: 1, iterations: mostIterations, problem });
        return { mostIterations, errors: errors.length, testErrors: testErrors.length, units: network.units.length, links: network.links.length };
    }, largest);
    assert.deepEqual(found, { mostIterations: 32767, errors: 32767, testErrors: 16 * 32767, units: 25, links: 9 * 8 + 9 * 8 });
    await page.close();
});
