// SPDX-License-Identifier: MIT
// The panel beside the terminal shows the engine's own figures: a unit's
// and a link's as the engine view gives them, live while training runs;
// the learning curve from the record of every iteration; the outputs of a
// Recognize against the threshold where it stopped, with the behaviours
// that velmor printed; the pattern presented last in the training set. The
// curve's chart holds the decimal logarithms of the errors.
import assert from 'node:assert/strict';
import { before, describe, test } from 'node:test';

import { enter, pageUnderTest, runNative } from './velmor_page.mjs';

const answers = {
    Wolf: ['y', 'y', 'y', 'n', 'n', 'n'],
    Grandma: ['n', 'y', 'n', 'y', 'y', 'n'],
    Woodcutter: ['y', 'n', 'n', 'y', 'n', 'y'],
    nobody: ['n', 'n', 'n', 'n', 'n', 'n'],
};

const velmorPage = pageUnderTest();

// What the panel shows of the last Recognize: each bar's behaviour, figure
// and whether it was printed; the caption; where the threshold line stands.
const recognizeShown = () => ({
    bars: [...document.querySelectorAll('#recognize .bars li')].map((bar) => ({
        behaviour: bar.querySelector('.behaviour').textContent.replace(' (printed)', ''),
        output: bar.querySelector('.output').textContent,
        printed: bar.classList.contains('printed'),
        line: bar.querySelector('.threshold').style.left,
    })),
    caption: document.querySelector('#recognize p').textContent,
    answers: document.querySelector('#recognize .answers').textContent,
});

// The picture of the page in README.md: the panel after a Learn and a
// Recognize, at a desk, with a unit chosen in the network.
// The walk-through in the middle of the backward pass: the delta of h1
// from its out-links, with a link of them chosen.
async function takeTheScreenshot(page, path) {
    await page.setViewportSize({ width: 1280, height: 1085 });
    await page.evaluate(() => {
        document.getElementById('walk-open').click();
        while (!document.querySelector('.walk-table caption').textContent.startsWith('The delta of h1'))
            document.getElementById('walk-next').click();
    });
    await page.hover('#network g[aria-label="link from h1 (hidden unit 6) to Flirts with Woodcutter (output unit 15)"] line:last-child');
    await page.screenshot({ path });
    await page.evaluate(() => document.getElementById('walk-open').click());
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.focus('#terminal textarea');
}

// What the native velmor printed after each Recognize header: the number
// of "?" marks and the behaviours.
function recognizedByNative(output) {
    return output.split('Little Red Riding Hood: \n').slice(1).map((part) => {
        const text = part.slice(0, part.indexOf('\nEnter Command'));
        const marks = /^\?*/.exec(text)[0].length;
        return { marks, behaviours: text.slice(marks).split('\n').slice(1).map((line) => line.trimEnd()) };
    });
}

describe('after a default Learn, a Recognize of each character', { timeout: 120000 }, () => {
    const characters = ['Wolf', 'Grandma', 'Woodcutter', 'nobody'];
    const replies = (name) => ['r', ...answers[name]];
    const native = runNative(['l', '', ...characters.flatMap(replies), 'q'].map((r) => r + enter).join(''));
    const printed = recognizedByNative(native.output);
    const shown = {};

    before(async () => {
        const session = await velmorPage.open({ viewport: { width: 1280, height: 800 } });
        await session.type('l' + enter);
        await session.type(enter);
        for (const name of characters) {
            for (const reply of replies(name))
                await session.type(reply + enter);
            shown[name] = await session.page.evaluate(recognizeShown);
            if (name === 'Woodcutter' && process.env.VELMOR_WEB_SCREENSHOT)
                await takeTheScreenshot(session.page, process.env.VELMOR_WEB_SCREENSHOT);
            shown[name].engine = await session.page.evaluate(() => ({
                outputs: window.velmor.network().units.slice(9, 16).map((unit) => unit.output),
                recognition: window.velmor.recognition(),
            }));
        }
        await session.page.close();
    });

    characters.forEach((name, at) => test(`${name}: the bars are the outputs against the threshold`, () => {
        const { bars, caption, engine } = shown[name];
        const { marks, behaviours } = printed[at];
        let threshold = 0.8;
        for (let k = 0; k < marks; ++k)
            threshold -= 0.01;
        assert.equal(engine.recognition.threshold, threshold);
        // The caption reads the threshold to the hundredth (all-no answers
        // leave the engine's at 0.6399999999999999); the line stands at the
        // engine's value.
        assert.equal(/ ([\d.]+) \(the black line\)/.exec(caption)?.[1], threshold.toFixed(2), caption);
        assert.ok(caption.match(/\d\.\d+/g).every((figure) => figure.length === 4), caption);
        assert.equal(caption.includes(`came down ${marks} time`), marks > 0, caption);
        assert.deepEqual(bars.map((bar) => bar.output), engine.outputs.map((output) => output.toFixed(6)));
        assert.deepEqual(bars.filter((bar) => bar.printed).map((bar) => bar.behaviour), behaviours);
        // The engine's record of the Recognize is what velmor printed.
        assert.equal(engine.recognition.count, at + 1);
        assert.equal(engine.recognition.marks, marks);
        assert.deepEqual(engine.recognition.printed.map((c) => bars[c].behaviour), behaviours);
        assert.deepEqual(bars.filter((bar) => bar.printed).map((bar) => bar.behaviour),
            bars.filter((bar, c) => engine.outputs[c] > threshold).map((bar) => bar.behaviour));
        for (const bar of bars)
            assert.ok(Math.abs(parseFloat(bar.line) - threshold * 100) < 1e-9, bar.line);
    }));

    test('the Woodcutter\'s "Flirts with Woodcutter" stands just under 0.8, not printed', () => {
        const flirts = shown.Woodcutter.bars[6];
        assert.equal(flirts.behaviour, 'Flirts with Woodcutter');
        assert.ok(Number(flirts.output) > 0.78 && Number(flirts.output) < 0.8, flirts.output);
        assert.equal(flirts.printed, false);
    });

    test('the answers show as the inputs', () => {
        assert.equal(shown.Grandma.answers, 'Answers (the inputs): Big Ears? no, Big Eyes? yes, ' +
            'Big Teeth? no, Kindly? yes, Wrinkled? yes, Handsome? no.');
        assert.deepEqual(shown.Grandma.engine.recognition.answers, [0, 1, 0, 1, 1, 0]);
    });
});

// The figures box and the engine view's figures of the unit or link chosen.
const chosenFigures = () => document.getElementById('figures').textContent;

// The pass that figures come from, iteration n (from 1) of the session.
const inIteration = (n) => `in iteration ${n} (the ${['Wolf', 'Grandma', 'Woodcutter'][(n - 1) % 3]} pattern)`;

function figuresOf(network, choice, n) {
    if ('unit' in choice) {
        const { output, delta } = network.units[choice.unit];
        return `${inIteration(n)}: output ${output}, delta ${delta}`;
    }
    const { weight, change } = network.links[choice.link];
    return `weight ${weight}, last change ${change}, ${inIteration(n)}`;
}

describe('the network view', { timeout: 120000 }, () => {
    let session;

    before(async () => {
        session = await velmorPage.open({ viewport: { width: 1280, height: 800 } });
        await session.type('l' + enter);
        await session.type(enter);
    });

    const network = () => session.page.evaluate(() => window.velmor.network());

    test('pointing at a unit shows its output and delta', async () => {
        await session.page.hover('#network g[aria-label="Approaches (output unit 12)"] circle');
        assert.equal(await session.page.evaluate(chosenFigures),
            `Approaches (output unit 12), ${figuresOf(await network(), { unit: 12 }, 250)}`);
    });

    // A click leaves the keys with the terminal, and gives them back to it
    // when the arrow keys had taken them into the picture.
    test('clicking a unit shows its figures, and what is typed next answers velmor', async () => {
        const { page } = session;
        const typingTo = () => page.evaluate(() => document.activeElement.closest('#terminal') !== null);
        assert.equal(await typingTo(), true);
        await page.click('#network g[aria-label="h1 (hidden unit 6)"] circle');
        assert.equal(await page.evaluate(chosenFigures),
            `h1 (hidden unit 6), ${figuresOf(await network(), { unit: 6 }, 250)}`);
        assert.equal(await typingTo(), true);
        await page.focus('#network g[tabindex="0"]');
        assert.equal(await typingTo(), false);
        await page.click('#network g[aria-label="bias (unit 16)"] circle');
        assert.equal(await page.evaluate(chosenFigures), `bias (unit 16), ${figuresOf(await network(), { unit: 16 }, 250)}`);
        assert.equal(await typingTo(), true);
        const start = (await session.output()).length;
        await session.type('l' + enter);
        await session.type('1' + enter);
        const answered = (await session.output()).slice(start);
        assert.ok(answered.includes('Enter # iterations') && answered.includes('Learning '), answered);
    });

    test('focus walks units then links with the arrow keys and shows their figures', async () => {
        const { page } = session;
        await page.focus('#network g[tabindex="0"]');
        assert.equal(await page.evaluate(chosenFigures),
            `Big Ears? (input unit 0), ${figuresOf(await network(), { unit: 0 }, 251)}`);
        for (let step = 0; step < 17 + 13; ++step)
            await page.keyboard.press('ArrowRight');
        // Item 30 is link 13, the bias link of the second hidden unit, last
        // in its in-list.
        const state = await network();
        assert.deepEqual([state.links[13].from, state.links[13].to], [16, 7]);
        assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')),
            'link from bias (unit 16) to h2 (hidden unit 7)');
        assert.equal(await page.evaluate(chosenFigures),
            `Link from bias (unit 16) to h2 (hidden unit 7): ${figuresOf(state, { link: 13 }, 251)}`);
    });

    test('the figures stay live while training runs', async () => {
        const { page } = session;
        await page.focus('#network g[tabindex="0"]');
        await page.keyboard.press('End');
        await page.focus('#terminal textarea');
        // Samples the figures at every frame from the Learn's first dot to
        // its Done, and only then.
        await page.evaluate(() => {
            window.figuresSeen = new Set();
            const before = window.velmor.output.length;
            const sample = () => {
                const learn = window.velmor.output.slice(before);
                const start = learn.indexOf('\nLearning .');
                const done = learn.indexOf(' Done', start);
                if (start >= 0 && done < 0)
                    window.figuresSeen.add(document.getElementById('figures').textContent);
                if (start < 0 || done < 0)
                    requestAnimationFrame(sample);
            };
            requestAnimationFrame(sample);
        });
        await session.slowDots(true);
        await session.type('l' + enter);
        await session.type('32767' + enter);
        await session.slowDots(false);
        const seen = await page.evaluate(() => window.figuresSeen.size);
        assert.ok(seen >= 2, `the figures showed ${seen} states during the Learn`);
        assert.ok((await page.evaluate(chosenFigures)).endsWith(figuresOf(await network(), { link: 48 }, 33018)));
    });
});

describe('the learning curve and the training set', { timeout: 120000 }, () => {
    let session;
    const curve = () => session.page.evaluate(() => {
        const { data } = window.velmor.panel.curve.chart;
        return {
            data,
            logs: [...window.velmor.errors()].map(Math.log10),
            iterations: [...window.velmor.errorIterations()],
        };
    });
    const marked = () => session.page.evaluate(() => ({
        columns: [...new Set([...document.querySelectorAll('#training-set .last')]
            .map((cell) => cell.cellIndex))],
        note: document.querySelector('#training-set p').textContent,
    }));

    before(async () => {
        session = await velmorPage.open();
    });

    test('before any training, the curve is empty and no pattern is marked', async () => {
        const { data } = await curve();
        assert.deepEqual(data[0], []);
        assert.deepEqual((await marked()).columns, []);
    });

    test('each point of the curve is the error of its iteration', async () => {
        await session.type('l' + enter);
        await session.type(enter);
        const { data, logs, iterations } = await curve();
        assert.equal(logs.length, 250);
        assert.deepEqual(data[0], Array.from({ length: 84 }, (_, cycle) => 3 * cycle + 1));
        for (let p = 0; p < 3; ++p) {
            const expected = data[0].map((start) =>
                (start + p <= 250 ? logs[iterations.indexOf(start + p)] : null));
            assert.deepEqual(data[1 + p], expected, `pattern ${p}`);
        }
        assert.ok(data[4].every((line) => line === -2), 'the 0.01 line');
    });

    // The errors of a default Learn span 1 to below 0.01; pointed at, the
    // legend gives each pattern's error there, and the 0.01 line no figure.
    test('the error axis reads as decimals, and the legend keys the 0.01 line without a figure', async () => {
        const { page } = session;
        await page.hover('#curve .u-over');
        const shown = await page.evaluate(() => ({
            ticks: window.velmor.panel.curve.chart.axes[1]._values,
            // Each row's name, and the figure it shows, if any.
            legend: [...document.querySelectorAll('#curve .u-legend .u-series')].map((row) => {
                const value = row.querySelector('.u-value');
                const figure = getComputedStyle(value).display === 'none' ? '' : value.textContent;
                return `${row.querySelector('th').textContent} ${figure}`.trim();
            }),
        }));
        assert.deepEqual(shown.ticks, ['0.01', '0.1', '1']);
        assert.equal(shown.legend.length, 5);
        for (const [at, name] of ['Wolf', 'Grandma', 'Woodcutter'].entries())
            assert.match(shown.legend[1 + at], new RegExp(`^${name} 0\\.\\d{5,}$`));
        assert.equal(shown.legend[4], '0.01 line');
        await page.focus('#terminal textarea');
    });

    test('iteration 250 presented the Wolf: its column is marked', async () => {
        assert.deepEqual(await marked(),
            { columns: [1], note: 'Presented last in training: the Wolf pattern, in iteration 250 (marked).' });
    });

    test('the curve keeps every Learn, thinned to a few thousand points', async () => {
        await session.type('l' + enter);
        await session.type('32767' + enter);
        const { data, logs, iterations } = await curve();
        assert.equal(iterations.length, 250 + 32767);
        assert.ok(data[0].length <= 2001, `${data[0].length} points`);
        assert.equal(data[0][0], 1);
        assert.equal(data[0].at(-1), 33016);
        for (const [at, start] of data[0].entries()) {
            for (let p = 0; p < 3; ++p) {
                const entry = iterations.indexOf(start + p);
                assert.equal(data[1 + p][at], entry < 0 ? null : logs[entry], `iteration ${start + p}`);
            }
        }
        // 33017 iterations: the last, 33017, presented Grandma.
        assert.deepEqual(await marked(),
            { columns: [2], note: 'Presented last in training: the Grandma pattern, in iteration 33017 (marked).' });
    });

    // Past 2^20 + 2^16 iterations the record has thinned its tail: the curve
    // still takes each new iteration once, from wherever it now stands.
    test('the curve goes on across the record thinning its tail', { timeout: 120000 }, async () => {
        for (let learn = 0; learn < 33; ++learn) {
            await session.type('l' + enter);
            await session.type(enter);
        }
        const checked = await session.page.evaluate(() => {
            const { data } = window.velmor.panel.curve.chart;
            const iterations = window.velmor.errorIterations();
            const errors = window.velmor.errors();
            const entry = new Map([...iterations].map((iteration, at) => [iteration, at]));
            const wrong = [];
            let compared = 0;
            data[0].forEach((start, at) => [0, 1, 2].forEach((p) => {
                if (!entry.has(start + p))
                    return;
                ++compared;
                if (data[1 + p][at] !== Math.log10(errors[entry.get(start + p)]))
                    wrong.push(start + p);
            }));
            const ascending = data[0].every((start, at) => at === 0 || start > data[0][at - 1]);
            return { points: data[0].length, last: data[0].at(-1), compared, wrong, ascending,
                recorded: iterations.length, lastRecorded: iterations.at(-1) };
        });
        const total = 250 + 34 * 32767;
        assert.ok(checked.recorded < total, `the record holds ${checked.recorded} entries`);
        // The thinned tail keeps every other iteration or so, so the last
        // one recorded is at most a few before the last one run.
        assert.ok(checked.lastRecorded > total - 10 && checked.lastRecorded <= total, JSON.stringify(checked));
        assert.equal(checked.last, checked.lastRecorded - ((checked.lastRecorded - 1) % 3));
        assert.ok(checked.points <= 2001 && checked.ascending, JSON.stringify(checked));
        assert.ok(checked.compared > 3000, JSON.stringify(checked));
        assert.deepEqual(checked.wrong, []);
    });
});
