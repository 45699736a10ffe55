// SPDX-License-Identifier: MIT
// The walk-through as an exercise, by the keyboard alone: each kind of
// figure that a stage asks for is checked against window.velmor
// .iteration(), its own figure accepted and one a digit off in its last
// place refused with the working shown; the score; the link's `ex` field,
// read and written; and each stage on one screen at a desk and a projector,
// its lit picture in view on a phone, and the presentation view.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { shown } from '../../web/panel/walkthrough.js';
import { agrees, readAnswer } from '../../web/panel/walkthrough_exercise.js';
import { linkExercise, linkFields, linkTo, linkWith } from '../../web/shell/page_link.js';
import { enter, pageUnderTest } from './velmor_page.mjs';

test('an answer reads with a point or a comma, a hyphen or a minus sign, and nothing else', () => {
    const cases = [['0.383297', 0.383297], [' −0.011306 ', -0.011306], ['-0,5', -0.5], ['1', 1], ['.5', 0.5],
        ['2.2e-9', 2.2e-9], ['−2.20000e−9', -2.2e-9], ['', null], ['abc', null], ['0.3.3', null], ['1,000.5', null],
        ['1e', null], ['--1', null]];
    for (const [text, value] of cases)
        assert.equal(readAnswer(text), value, text);
});

test('the link\'s ex field opens the exercise at 1 alone, and is written beside the replies', () => {
    const cases = [['#ex=1', { exercise: true }], ['#r=l,2&ex=1', { exercise: true }], ['#r=l', null],
        ['#ex=', { refusal: 'its field ex holds "", and only ex=1 opens the exercise' }],
        ['#ex=2&ex=1', { refusal: 'its field ex holds "2", and only ex=1 opens the exercise' }],
        ['#ex=%3Cb%3E', { refusal: 'its field ex holds "%3Cb%3E", and only ex=1 opens the exercise' }],
        [`#ex=${'1'.repeat(13)}`, { refusal: 'its field ex holds a value of 13 characters, and only ex=1 opens the exercise' }]];
    for (const [fragment, read] of cases)
        assert.deepEqual(linkExercise(linkFields(fragment)), read, fragment);
    const set = linkWith('http://127.0.0.1:8000/#r=l,2&lab=a', 'ex', '1');
    assert.equal(set, 'http://127.0.0.1:8000/#r=l,2&lab=a&ex=1');
    assert.equal(linkTo(set, ['l', '5']), 'http://127.0.0.1:8000/#r=l,5&lab=a&ex=1');
    assert.equal(linkWith(set, 'ex', null), 'http://127.0.0.1:8000/#r=l,2&lab=a');
});

// A figure agrees when it rounds as the page's does: a short one written
// longer, or a tiny one to six digits.
test('an answer agrees with a figure to the six digits the page shows', () => {
    const cases = [[0.383297, 0.38329712, true], [0.383298, 0.38329712, false], [0.3833, 0.38329712, false],
        [-0.00008, -0.0000804, true], [0.9, 0.9, true], [0, -0, true], [0.000001, 0, false],
        [-2.2e-9, -2.2000012e-9, true], [-2.20001e-9, -2.2000012e-9, false], [0, -2.2e-9, false]];
    for (const [typed, expected, agreeing] of cases)
        assert.equal(agrees(typed, expected), agreeing, `${typed} for ${expected}`);
});

const velmorPage = pageUnderTest();

// The figure at `path` of the iteration or the scenario's targets.
const at = (path, iteration, scenario) => path.split('.')
    .reduce((value, key) => value[key], path.startsWith('targets') ? scenario : iteration);

// The figure as the page shows it, a digit off in its last place.
const oneDigitOff = (text) => {
    const [mantissa, power] = text.replaceAll('−', '-').split('e');
    return power === undefined ? (Number(mantissa) + 1e-6).toFixed(6) : `${(Number(mantissa) + 1e-5).toFixed(5)}e${power}`;
};

// What the walk-through shows: its place, the ask in hand (its path, or
// null once the stage is done), the verdict, the score, each figure shown
// and each kept back.
const walkShown = () => {
    const answer = document.getElementById('walk-answer');
    const stage = document.querySelector('.walk-stage');
    return {
        place: document.querySelector('.walk-place').textContent,
        asked: answer.closest('[hidden]') ? null : answer.dataset.asked,
        focused: document.activeElement.id,
        verdict: document.querySelector('.walk-verdict').textContent,
        score: document.querySelector('.walk-score').textContent,
        figures: [...stage.querySelectorAll('[data-figure]')].map((cell) => [cell.dataset.figure, cell.textContent]),
        kept: [...stage.querySelectorAll('[data-asked]')].map((cell) => cell.dataset.asked),
        heard: document.querySelector('#walkthrough [aria-live]').textContent,
    };
};

// Presses Tab (or `key`) until the element `id` has the focus.
async function tabTo(page, id, key = 'Tab') {
    for (let press = 0; press < 40 && (await page.evaluate(() => document.activeElement.id)) !== id; ++press)
        await page.keyboard.press(key);
    assert.equal(await page.evaluate(() => document.activeElement.id), id);
}

describe('the exercise', { timeout: 240000 }, () => {
    let session;
    let page;
    let iteration;
    let scenario;

    // Iteration 2, the first whose momentum parts are not all 0; the
    // exercise turned on and the walk opened from the keyboard.
    before(async () => {
        session = await velmorPage.open({ viewport: { width: 1280, height: 800 } });
        ({ page } = session);
        for (const reply of ['l', '2'])
            await session.type(reply + enter);
        [iteration, scenario] = await page.evaluate(() => [window.velmor.iteration(), window.velmor.scenario()]);
        await page.keyboard.press('Escape');
        await tabTo(page, 'walk-exercise');
        await page.keyboard.press('Enter');
        await page.keyboard.press('Shift+Tab');
        await page.keyboard.press('Enter');
    });

    after(() => page?.close());

    // Answers each ask of the stage `steps` after the first, `right` or a
    // digit off, then checks what the page says; returns the asks answered.
    async function answerStage(steps, right) {
        await page.keyboard.press('Home');
        for (let step = 0; step < steps; ++step)
            await page.keyboard.press('ArrowRight');
        await tabTo(page, 'walk-answer');
        const answered = [];
        for (let seen = await page.evaluate(walkShown); seen.asked !== null; seen = await page.evaluate(walkShown)) {
            const expected = shown(at(seen.asked, iteration, scenario));
            const typed = right ? expected.replaceAll('−', '-') : oneDigitOff(expected);
            await page.keyboard.type(typed);
            await page.keyboard.press('Enter');
            const now = await page.evaluate(walkShown);
            const verdict = right ? new RegExp(`^Right: .+ is ${expected}\\.$`)
                : new RegExp(`^Not ${typed}: .+ is ${expected}\\. Worked out: .+ = ${expected}$`);
            assert.match(now.verdict, verdict, seen.asked);
            assert.ok(now.heard.startsWith(now.verdict), now.heard);
            assert.ok(now.figures.some(([path]) => path === seen.asked), `${seen.asked} is shown`);
            for (const [path, text] of now.figures)
                assert.equal(text, shown(at(path, iteration, scenario)), path);
            answered.push(seen.asked);
        }
        assert.equal((await page.evaluate(walkShown)).focused, steps === 25 ? 'walk-open' : 'walk-next');
        return answered;
    }

    // A hidden unit's and an output unit's net input and output, the error,
    // the output deltas, a hidden unit's delta, and the new weights of an
    // output unit's and of a hidden unit's links.
    const stagesAsked = [1, 4, 11, 12, 13, 16, 25];

    test('each figure asked is the engine\'s: its own accepted, a digit off refused with its working', async () => {
        const first = await page.evaluate(walkShown);
        assert.match(first.place, /^Stage 1 of 26, iteration 2: the Grandma pattern$/);
        assert.match(first.verdict, /^Nothing to work out here/);
        const asked = [];
        for (const steps of stagesAsked)
            asked.push(...(await answerStage(steps, true)));
        const kinds = new Set(asked.map((path) => path.replace(/\d+/, 'N')));
        assert.deepEqual([...kinds].sort(), ['error', 'links.N.gradientPart', 'links.N.momentumPart', 'links.N.weightAfter',
            'units.N.delta', 'units.N.difference', 'units.N.net', 'units.N.output']);
        assert.match((await page.evaluate(walkShown)).score,
            new RegExp(`in iteration 2, ${asked.length} right, 0 missed, 0 shown of 185\\.$`));
        // Turned off and on, a fresh score; each stage asks again.
        await tabTo(page, 'walk-exercise');
        await page.keyboard.press('Enter');
        assert.equal((await page.evaluate(walkShown)).kept.length, 0);
        await page.keyboard.press('Enter');
        const missed = [];
        for (const steps of stagesAsked)
            missed.push(...(await answerStage(steps, false)));
        assert.deepEqual(missed, asked);
        assert.match((await page.evaluate(walkShown)).score, new RegExp(`, 0 right, ${asked.length} missed, 0 shown of 185\\.$`));
    });

    test('a net input missed shows its working term by term; not a number asks again; Show me shows', async () => {
        await tabTo(page, 'walk-exercise');
        await page.keyboard.press('Enter');
        await page.keyboard.press('Enter');
        await page.keyboard.press('Home');
        await page.keyboard.press('ArrowRight');
        const before = await page.evaluate(walkShown);
        assert.equal(before.asked, 'units.6.net');
        const terms = iteration.links.flatMap((link, k) => (link.to === 6 ? [`links.${k}.netTerm`] : []));
        assert.ok(terms.every((path) => before.kept.includes(path)), before.kept.join(' '));
        await tabTo(page, 'walk-answer');
        await page.keyboard.type('0.4x');
        await page.keyboard.press('Enter');
        const refused = await page.evaluate(walkShown);
        assert.equal(refused.verdict, 'Type a number, such as 0.383297 or −0.011306.');
        assert.equal(refused.asked, 'units.6.net');
        await page.keyboard.press('Backspace');
        await page.keyboard.press('Enter');
        const missed = await page.evaluate(walkShown);
        const net = shown(iteration.units[6].net);
        assert.equal(missed.verdict, `Not 0.4: the net input of h1 is ${net}. Worked out: ` +
            `${terms.map((path) => shown(at(path, iteration, scenario))).join(' + ')} = ${net}`);
        assert.ok(terms.every((path) => missed.figures.some(([shownPath]) => shownPath === path)), 'the terms are shown');
        // The picture of docs/web.md: a net input missed at a desk, its
        // working shown, the output to work out next.
        if (process.env.VELMOR_WEB_SCREENSHOT)
            await page.screenshot({ path: process.env.VELMOR_WEB_SCREENSHOT });
        assert.equal(missed.asked, 'units.6.output');
        await tabTo(page, 'walk-show');
        await page.keyboard.press('Enter');
        const output = shown(iteration.units[6].output);
        const showed = await page.evaluate(walkShown);
        assert.equal(showed.verdict, `The output of h1 is ${output}. Worked out: 1 / (e^−${net} + 1) = ${output}`);
        assert.deepEqual([showed.asked, showed.kept], [null, []]);
        assert.match(showed.score, /^Score: 0 of 2 here; .*, 0 right, 1 missed, 1 shown of 185\.$/);
    });
});

describe('the exercise link', { timeout: 60000 }, () => {
    test('ex=1 opens the walk-through of the replies\' iteration as an exercise; Copy link keeps it', async () => {
        const session = await velmorPage.open({ fragment: '#r=l,2&ex=1', clipboard: true });
        const { page } = session;
        await page.waitForFunction(() => document.querySelector('.walk-place')?.textContent.includes('iteration 2'));
        const opened = await page.evaluate(() => ({
            open: document.getElementById('walk-open').textContent,
            pressed: document.getElementById('walk-exercise').getAttribute('aria-pressed'),
            asked: document.getElementById('walk-answer').closest('[hidden]') ? null : 'shown',
            focused: document.activeElement.closest('#terminal') !== null,
        }));
        assert.deepEqual(opened, { open: 'Close', pressed: 'true', asked: null, focused: true });
        await page.evaluate(() => document.getElementById('copy-link').click());
        // The clipboard takes the link a moment later (or the browser refuses
        // it); the status then tells of the link.
        await page.waitForFunction(() => /link to a session of these/i.test(document.getElementById('status').textContent));
        assert.match(await session.clipboard(), /#r=l,2&ex=1$/);
        // Turned off, the link no longer sets the exercise.
        await page.keyboard.press('Escape');
        await tabTo(page, 'walk-exercise');
        await page.keyboard.press('Enter');
        assert.equal(await page.evaluate(() => location.hash), '#r=l,2');
        await page.close();
    });

    test('a value other than 1 is refused in plain words, and the replies are typed as ever', async () => {
        const session = await velmorPage.open({ fragment: '#r=l,1&ex=yes' });
        const { page } = session;
        await page.waitForFunction(() => window.velmor.lastIteration?.()?.number === 1 &&
            document.getElementById('walk-open').textContent !== '');
        const shownThen = await page.evaluate(() => ({
            note: document.querySelector('.walk-link-note').textContent,
            open: document.getElementById('walk-open').textContent,
            pressed: document.getElementById('walk-exercise').getAttribute('aria-pressed'),
        }));
        assert.deepEqual(shownThen, {
            note: 'This link sets no exercise: its field ex holds "yes", and only ex=1 opens the exercise.',
            open: 'Walk through iteration 1: the Wolf pattern', pressed: 'false',
        });
        await page.close();
    });
});

// The boxes of the lit picture and of the stage's parts, the window's size,
// the width of the page, whether the table is wider than its box and
// whether the page says so, and the size of the table's type.
const stageBoxes = () => {
    const box = (element) => element.getBoundingClientRect().toJSON();
    const scroller = document.querySelector('.walk-table');
    return {
        place: document.querySelector('.walk-place').textContent,
        picture: box(document.querySelector('#network svg')),
        parts: ['.walk-said', '.walk-table', '.walk-table table', '.walk-result', '.walk-exercise']
            .map((selector) => [selector, box(document.querySelector(selector))]),
        window: { width: window.innerWidth, height: window.innerHeight },
        pageWidth: document.documentElement.scrollWidth,
        wide: scroller.scrollWidth > scroller.clientWidth,
        saysSo: !document.querySelector('.walk-scrolls').hidden,
        type: parseFloat(getComputedStyle(document.querySelector('.walk-table td')).fontSize),
    };
};

// Inside the window, to the pixel: a box scrolled to the window's end may
// stand a fraction of a pixel past it.
const inside = (box, { width, height }) => box.left >= 0 && box.top >= -0.5 && box.right <= width + 0.5 &&
    box.bottom <= height + 0.5;

// Opens the walk-through as an exercise from the keyboard and measures each
// stage, Next after Next; on a phone, with the stage's end scrolled into
// view, as a learner reads down to it.
async function eachStage(viewport, { presenting = false, readDown = false } = {}) {
    const session = await velmorPage.open({ viewport, touch: viewport.width < 500 });
    const { page } = session;
    for (const reply of ['l', '1'])
        await session.type(reply + enter);
    await page.keyboard.press('Escape');
    await tabTo(page, 'walk-exercise');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Enter');
    if (presenting)
        await page.keyboard.press('p');
    const stages = [];
    for (let stage = 0; stage < 26; ++stage) {
        if (readDown)
            await page.evaluate(() => document.querySelector('.walk-exercise').scrollIntoView({ block: 'end' }));
        stages.push(await page.evaluate(stageBoxes));
        await page.keyboard.press('ArrowRight');
    }
    return { session, stages };
}

describe('one screen', { timeout: 120000 }, () => {
    for (const viewport of [{ width: 1280, height: 800 }, { width: 1920, height: 1080 }]) {
        test(`at ${viewport.width}x${viewport.height} each stage's picture, figures and exercise are in view`, async () => {
            const { session, stages } = await eachStage(viewport);
            assert.equal(stages.at(-1).place, 'Stage 26 of 26, iteration 1: the Wolf pattern');
            for (const { place, picture, parts, window, pageWidth, wide, saysSo } of stages) {
                assert.ok(inside(picture, window), `${place}: the picture ${JSON.stringify(picture)}`);
                for (const [selector, box] of parts)
                    assert.ok(inside(box, window), `${place}: ${selector} ${JSON.stringify(box)}`);
                assert.ok(pageWidth <= window.width, `${place}: the page is ${pageWidth} px wide`);
                assert.equal(saysSo, wide, place);
            }
            await session.page.close();
        });
    }

    test('on a phone the lit picture stays in view down to the stage\'s end; a wide table says it scrolls', async () => {
        const { session, stages } = await eachStage({ width: 390, height: 844 }, { readDown: true });
        for (const { place, picture, parts, window, pageWidth, wide, saysSo } of stages) {
            assert.ok(inside(picture, window), `${place}: the picture ${JSON.stringify(picture)}`);
            assert.ok(inside(parts.at(-1)[1], window), `${place}: the exercise ${JSON.stringify(parts.at(-1)[1])}`);
            assert.ok(pageWidth <= window.width, `${place}: the page is ${pageWidth} px wide`);
            assert.equal(saysSo, wide, place);
        }
        assert.ok(stages.some(({ wide }) => wide), 'a table wider than a phone');
        await session.page.close();
    });

    test('the presentation view, P and its button, shows the stage alone in larger type, on one screen', async () => {
        const viewport = { width: 1920, height: 1080 };
        const { session, stages } = await eachStage(viewport, { presenting: true });
        const { page } = session;
        for (const { place, picture, parts, window } of stages) {
            assert.ok(inside(picture, window), `${place}: the picture`);
            for (const [selector, box] of parts)
                assert.ok(inside(box, window), `${place}: ${selector} ${JSON.stringify(box)}`);
        }
        const view = () => page.evaluate(() => ({
            presenting: document.documentElement.classList.contains('presenting'),
            pressed: document.getElementById('walk-present').getAttribute('aria-pressed'),
            terminal: document.getElementById('terminal').getBoundingClientRect().height,
            type: parseFloat(getComputedStyle(document.querySelector('.walk-table td')).fontSize),
        }));
        const presented = await view();
        assert.deepEqual([presented.presenting, presented.pressed, presented.terminal], [true, 'true', 0]);
        // P typed as an answer is a letter of the answer.
        await tabTo(page, 'walk-answer');
        await page.keyboard.press('p');
        assert.equal((await view()).presenting, true);
        await tabTo(page, 'walk-present', 'Shift+Tab');
        await page.keyboard.press('Enter');
        const plain = await view();
        assert.deepEqual([plain.presenting, plain.pressed], [false, 'false']);
        assert.ok(plain.terminal > 0);
        assert.ok(presented.type >= 1.3 * plain.type, `${presented.type} px against ${plain.type} px`);
        await page.close();
    });
});
