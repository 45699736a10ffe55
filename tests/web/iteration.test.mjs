// SPDX-License-Identifier: MIT
// The last training iteration as the page's view gives it
// (window.velmor.iteration()) is, to the bit, the native engine's same
// iteration as tools/engine_state writes it, with glibc's exp for
// processors without fused multiply-add, whose results are those of the
// page's exp; and its figures hang together as back-propagation forms them.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { shown } from '../../web/panel/walkthrough.js';
import { enter, pageUnderTest } from './velmor_page.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const engineState = process.env.VELMOR_ENGINE_STATE ?? join(root, 'build/test/tools/engine_state');
const withoutFma = { ...process.env, GLIBC_TUNABLES: 'glibc.cpu.hwcaps=-FMA,-AVX2' };

// Iteration `number` of a fresh network, in the form of engine_state.
function nativeIteration(number) {
    const run = spawnSync(engineState, ['--iteration', String(number)], { env: withoutFma, encoding: 'utf8' });
    assert.equal(run.status, 0, `${engineState}: ${run.error ?? run.stderr}`);
    return JSON.parse(run.stdout);
}

// In the page: iteration() with every double as the 16 hex digits of its
// bits, nulls kept.
function viewedIteration() {
    const hex = (value) => {
        if (value === null)
            return null;
        const view = new DataView(new ArrayBuffer(8));
        view.setFloat64(0, value);
        return view.getBigUint64(0).toString(16).padStart(16, '0');
    };
    const iteration = window.velmor.iteration();
    if (iteration === null)
        return null;
    const inHex = (object) => Object.fromEntries(Object.entries(object).map(([key, value]) =>
        [key, ['id', 'from', 'to', 'outLinks'].includes(key) ? value : hex(value)]));
    return {
        number: iteration.number, pattern: iteration.pattern, error: hex(iteration.error),
        units: iteration.units.map(inHex), links: iteration.links.map(inHex),
    };
}

const velmorPage = pageUnderTest();
const woodcutter = ['y', 'n', 'n', 'y', 'n', 'y'];

describe('iteration() against the native engine', { timeout: 120000 }, () => {
    let session;
    const seen = {};

    // The page's first iteration, its second (the first with momentum),
    // the last of a default Learn before and after a Recognize, and the last
    // of a Learn of 32767.
    before(async () => {
        session = await velmorPage.open();
        seen.none = await session.page.evaluate(viewedIteration);
        const steps = [['first', ['l', '1']], ['second', ['l', '1']], ['learnt', ['l', '250']],
            ['recognized', ['r', ...woodcutter]], ['long', ['l', '32767']]];
        for (const [name, replies] of steps) {
            for (const reply of replies)
                await session.type(reply + enter);
            seen[name] = await session.page.evaluate(viewedIteration);
            seen[`${name}Plain`] = await session.page.evaluate(() => window.velmor.iteration());
        }
    });

    after(() => session?.page.close());

    test('is null before the first iteration', () => {
        assert.equal(seen.none, null);
    });

    test('equals the native iteration to the bit', () => {
        for (const [name, number] of [['first', 1], ['second', 2], ['learnt', 252], ['long', 252 + 32767]])
            assert.deepEqual(seen[name], nativeIteration(number), name);
        assert.deepEqual(seen.recognized, seen.learnt, 'a Recognize leaves the iteration as it was');
    });

    test('numbers from 1, presents the patterns in turn, and its error is the one errors() recorded', async () => {
        const { firstPlain, secondPlain, learntPlain } = seen;
        assert.deepEqual([firstPlain, secondPlain, learntPlain].map(({ number, pattern }) => [number, pattern]),
            [[1, 0], [2, 1], [252, 2]]);
        const [error] = await session.page.evaluate(() => Array.from(window.velmor.errors().slice(-1)));
        assert.equal(seen.longPlain.error, error);
    });

    // A second working of the formulas, once, here: everything JavaScript
    // forms as the engine does (its exp aside) must be the same double.
    test('hangs together as back-propagation with momentum forms it', () => {
        const learningRate = 0.2;
        const momentum = 0.9;
        // The second iteration starts from what the first left.
        seen.secondPlain.links.forEach((link, k) => {
            const previous = seen.firstPlain.links[k];
            assert.equal(link.weightBefore, previous.weightAfter, `link ${k}: weight before`);
            assert.equal(link.momentumPart, previous.change * momentum, `link ${k}: momentum part`);
        });
        for (const name of ['firstPlain', 'secondPlain', 'longPlain']) {
            const { units, links } = seen[name];
            const sums = new Map();
            links.forEach((link, k) => {
                const sum = (sums.get(link.to) ?? 0) + link.weightBefore * units[link.from].output;
                assert.equal(link.netTerm, units[link.from].output * link.weightBefore, `${name} link ${k}`);
                assert.equal(link.netSum, sum, `${name} link ${k}: net so far`);
                sums.set(link.to, link.netSum);
                const { delta } = units[link.to];
                assert.equal(link.gradientPart, delta * learningRate * units[link.from].output, `${name} link ${k}`);
                assert.equal(link.change, link.gradientPart + link.momentumPart, `${name} link ${k}: change`);
                assert.equal(link.weightAfter, link.weightBefore + link.change, `${name} link ${k}: weight after`);
            });
            for (const unit of units.slice(6, 16)) {
                assert.equal(unit.net, sums.get(unit.id));
                assert.ok(Math.abs(unit.output - 1 / (Math.exp(-unit.net) + 1)) < 1e-15, `${name} unit ${unit.id}`);
            }
            for (const unit of units.slice(9, 16))
                assert.equal(unit.delta, unit.output * unit.difference * unit.complement, `${name} unit ${unit.id}`);
            for (const unit of units.slice(6, 9)) {
                let errorSum = 0;
                for (const k of unit.outLinks)
                    errorSum = units[links[k].to].delta * links[k].weightBefore + errorSum;
                assert.equal(unit.delta, unit.output * (1 - unit.output) * errorSum, `${name} unit ${unit.id}`);
                assert.equal(links[unit.outLinks.at(-1)].errorSum, errorSum);
            }
            assert.equal(seen[name].error, units[15].squareSum / 2);
            for (const id of [0, 5, 16])
                assert.equal(units[id].net, null);
        }
    });
});

test('the walk-through shows a figure as the guide does, and a tiny one with its power of ten', () => {
    const cases = [[1, '1'], [0, '0'], [0.9, '0.9'], [-0.0113061234, '−0.011306'], [0.35605012, '0.356050'],
        [-0.0000222795, '−0.000022'], [-2.2e-9, '−2.20000e−9'], [4.9999e-7, '4.99990e−7']];
    for (const [value, text] of cases)
        assert.equal(shown(value), text, String(value));
});

// In the page: each stage of the walk-through, from its first, as shown:
// its title, the figures of its table (with their row) and results (row
// null) with their paths, what the screen reader hears, the pass, the units
// and links lit, and the weight the picture draws each link at.
function walkedStages() {
    const { network } = window.velmor.panel;
    const byId = (id) => document.getElementById(id);
    if (byId('walk-open').textContent !== 'Close')
        byId('walk-open').click();
    document.querySelector('#walkthrough').dispatchEvent(new KeyboardEvent('keydown', { key: 'Home', bubbles: true }));
    const stages = [];
    for (;;) {
        stages.push({
            title: document.querySelector('.walk-table caption').textContent,
            place: document.querySelector('.walk-place').textContent,
            heard: document.querySelector('#walkthrough [aria-live]').textContent,
            figures: [...document.querySelectorAll('#walkthrough [data-figure]')].map((cell) => ({
                path: cell.dataset.figure, text: cell.textContent, whole: cell.title,
                row: cell.closest('tbody tr')?.sectionRowIndex ?? null,
            })),
            pass: network.svg.dataset.pass,
            units: network.units.filter((entry) => entry.item.classList.contains('lit')).map((entry) => entry.id),
            links: network.links.flatMap((entry, k) => (entry.item.classList.contains('lit') ? [k] : [])),
            drawn: network.links.map((entry) => entry.figures.weight),
        });
        if (byId('walk-next').disabled)
            return stages;
        byId('walk-next').click();
    }
}

// The figure at `path` ("links.3.netTerm", "targets.0.2") of the iteration
// or the scenario.
const at = (path, iteration, scenario) => path.split('.')
    .reduce((value, key) => value[key], path.startsWith('targets') ? scenario : iteration);

describe('the walk-through', { timeout: 120000 }, () => {
    let session;
    let first;
    let stages;
    let iteration;
    let scenario;

    before(async () => {
        session = await velmorPage.open({ viewport: { width: 1280, height: 800 } });
        assert.equal(await session.page.evaluate(() => document.getElementById('walk-open').textContent), '');
        await session.type('l' + enter);
        await session.type('1' + enter);
        first = await session.page.evaluate(walkedStages);
        await session.type('l' + enter);
        await session.type('250' + enter);
        stages = await session.page.evaluate(walkedStages);
        [iteration, scenario] = await session.page.evaluate(() => [window.velmor.iteration(), window.velmor.scenario()]);
    });

    after(() => session?.page.close());

    test('after `l`, 1 it walks the page\'s first iteration, the Wolf\'s, figure for figure the guide\'s', () => {
        assert.match(first[0].place, /^Stage 1 of 26, iteration 1: the Wolf pattern$/);
        const byTitle = (title) => first.find((stage) => stage.title.startsWith(title));
        const figure = (stage, path) => stage.figures.find((shown) => shown.path === path).text;
        // The guide's figures, to six decimals.
        assert.equal(figure(byTitle('h1'), 'units.6.net'), '0.383297');
        assert.equal(figure(byTitle('h1'), 'units.6.output'), '0.594668');
        assert.equal(figure(byTitle('The error'), 'error'), '1.002253');
        assert.equal(figure(byTitle('The deltas of the output units'), 'units.15.delta'), '−0.110112');
        assert.equal(figure(byTitle('The delta of h1'), 'units.6.delta'), '−0.056530');
        const intoH1 = byTitle('The links into h1');
        assert.deepEqual(intoH1.figures.filter(({ path }) => path.startsWith('links.6.')).map(({ text }) => text),
            ['0.010569', '−0.011306', '0', '−0.011306', '−0.000737']);
    });

    test('each stage shows the figures of iteration(), each whole on hover', () => {
        assert.equal(stages[0].place, `Stage 1 of ${stages.length}, iteration 251: the Grandma pattern`);
        let checked = 0;
        for (const { title, figures } of stages) {
            assert.ok(figures.length > 0, title);
            for (const { path, text, whole } of figures) {
                const value = at(path, iteration, scenario);
                assert.equal(whole, String(value), `${title}: ${path}`);
                const tolerance = text.includes('e') ? Math.abs(value) * 1e-5 : 5e-7;
                assert.ok(Math.abs(Number(text.replaceAll('−', '-')) - value) <= tolerance, `${title}: ${path} ${text}`);
                ++checked;
            }
        }
        assert.ok(checked > 400, `${checked} figures`);
    });

    // A net input and a hidden unit's error_sum are worked term by term: a
    // row's term is its two figures' product (the weight the forward pass
    // used, in both), added to the sum of the rows above it.
    test('each row of a net input or an error_sum multiplies its figures and adds the term', () => {
        const worked = stages.filter(({ title }) => title.endsWith('net input and output') || title.startsWith('The delta of'));
        for (const { title, figures } of worked) {
            const table = figures.filter(({ row }) => row !== null);
            assert.ok(table.every(({ row }, k) => row === Math.floor(k / 4)), `${title}: four figures a row`);
            // Compared as the titles write them, which write −0 as 0.
            let sum = 0;
            for (let at = 0; at < table.length; at += 4) {
                const row = table.slice(at, at + 4);
                const [factor, weight, term] = row.map(({ whole }) => Number(whole));
                const paths = row.map(({ path }) => path).join(' ');
                assert.equal(row[2].whole, String(factor * weight), `${title}: ${paths}`);
                sum += term;
                assert.equal(row[3].whole, String(sum), `${title}: ${paths}`);
            }
        }
    });

    // The forward pass goes from the hidden units to the output units; the
    // backward from the output units' deltas to the hidden units' deltas,
    // then to the weights, the output units' in-links first. The picture
    // draws a link at its new weight from the stage that changes it on.
    test('each stage lights the units and links it names, in the engine\'s order, and the weights changed so far', () => {
        const { links, units } = iteration;
        const into = (id) => links.flatMap((link, k) => (link.to === id ? [k] : []));
        const ends = (ks, end) => ks.map((k) => links[k][end]);
        const sorted = (list) => [...new Set(list)].sort((a, b) => a - b);
        const outputs = units.filter((unit) => unit.difference !== null).map((unit) => unit.id);
        const hidden = units.filter((unit) => unit.net !== null && unit.difference === null).map((unit) => unit.id);
        const kinds = [['The inputs', 'inputs'], ['The error', 'error'], ['The deltas of the output units', 'deltas'],
            ['The delta of', 'delta'], ['The links into', 'weights'], ['', 'net']];
        // A stage's kind and the unit its title names, if any.
        const kindOf = (title) => [kinds.find(([start]) => title.startsWith(start))[1],
            Number(/unit (\d+)\)/.exec(title)?.[1] ?? -1)];
        const expectedOrder = [['inputs', -1], ...[...hidden, ...outputs].map((id) => ['net', id]), ['error', -1],
            ['deltas', -1], ...hidden.map((id) => ['delta', id]), ...[...outputs, ...hidden].map((id) => ['weights', id])];
        assert.deepEqual(stages.map(({ title }) => kindOf(title)), expectedOrder);
        const lightsOf = {
            inputs: () => ['forward', units.filter((unit) => unit.net === null).map((unit) => unit.id), []],
            net: (id) => ['forward', [...ends(into(id), 'from'), id], into(id)],
            error: () => ['error', outputs, []],
            deltas: () => ['backward', outputs, []],
            delta: (id) => ['backward', [...ends(units[id].outLinks, 'to'), id], units[id].outLinks],
            weights: (id) => ['backward', [...ends(into(id), 'from'), id], into(id)],
        };
        const changed = new Set();
        for (const { title, pass, units: lit, links: litLinks, drawn } of stages) {
            const [kind, id] = kindOf(title);
            const [expectedPass, expectedUnits, expectedLinks] = lightsOf[kind](id);
            assert.deepEqual([pass, lit, litLinks], [expectedPass, sorted(expectedUnits), sorted(expectedLinks)], title);
            if (kind === 'weights')
                expectedLinks.forEach((k) => changed.add(k));
            assert.deepEqual(drawn, links.map((link, k) => (changed.has(k) ? link.weightAfter : link.weightBefore)), title);
        }
    });

    test('a screen reader hears each stage', () => {
        stages.forEach(({ title, heard }, k) => assert.ok(heard.startsWith(`Stage ${k + 1} of ${stages.length}: ${title}.`), heard));
    });

    test('Next, Back, Home, End, Play and Escape by keyboard; Next by the mouse', { timeout: 30000 }, async () => {
        const { page } = session;
        const place = () => page.evaluate(() => {
            const open = document.getElementById('walk-open').textContent === 'Close';
            return open ? Number(/Stage (\d+)/.exec(document.querySelector('.walk-place').textContent)[1]) : 0;
        });
        await page.evaluate(() => document.getElementById('walk-open').click());
        assert.equal(await place(), 0);
        await page.evaluate(() => document.getElementById('walk-open').focus());
        await page.keyboard.press('Enter');
        assert.equal(await place(), 1);
        await page.keyboard.press('ArrowRight');
        await page.keyboard.press('ArrowRight');
        assert.equal(await place(), 3);
        await page.keyboard.press('ArrowLeft');
        assert.equal(await place(), 2);
        await page.keyboard.press('End');
        assert.equal(await place(), stages.length);
        // Play at the last stage plays again from the first.
        await page.evaluate(() => document.getElementById('walk-play').focus());
        await page.keyboard.press('Enter');
        assert.equal(await place(), 1);
        await page.keyboard.press('Enter');
        await page.keyboard.press('Home');
        assert.equal(await place(), 1);
        await page.evaluate(() => document.getElementById('walk-next').focus());
        await page.keyboard.press('Enter');
        await page.keyboard.press(' ');
        assert.equal(await place(), 3);
        await page.evaluate(() => document.getElementById('walk-play').focus());
        await page.keyboard.press('Enter');
        await page.waitForFunction(() => document.querySelector('.walk-place').textContent.startsWith('Stage 4 '));
        await page.keyboard.press('Enter');
        assert.equal(await page.evaluate(() => document.getElementById('walk-play').textContent), 'Play');
        const box = await page.evaluate(() => {
            const { x, y, width, height } = document.getElementById('walk-next').getBoundingClientRect();
            return { x: x + width / 2, y: y + height / 2 };
        });
        await page.mouse.click(box.x, box.y);
        assert.equal(await place(), 5);
        await page.keyboard.press('Escape');
        assert.equal(await place(), 0);
        assert.equal(await page.evaluate(() => document.activeElement.id), 'walk-open');
        await page.evaluate(() => document.getElementById('terminal').querySelector('textarea').focus());
    });

    test('after a Recognize no unit shows an output beside a delta of another pass, after the next Learn its own', async () => {
        const { page } = session;
        for (const reply of ['r', ...woodcutter])
            await session.type(reply + enter);
        const shownFor = (id) => page.evaluate((unit) => {
            const { network } = window.velmor.panel;
            network.choose(network.units[unit]);
            return document.getElementById('figures').textContent;
        }, id);
        const { units } = await page.evaluate(() => window.velmor.network());
        for (const unit of units) {
            const text = await shownFor(unit.id);
            assert.ok(text.includes(`in the last Recognize: output ${unit.output}.`), text);
            assert.ok(!/delta -?\d/.test(text), text);
        }
        // The walk-through still shows the iteration's own pass: its outputs,
        // beside its deltas, not the Recognize's.
        const walked = await page.evaluate(walkedStages);
        const outputDeltas = walked.find(({ title }) => title === 'The deltas of the output units');
        const output15 = outputDeltas.figures.find(({ path }) => path === 'units.15.output');
        assert.equal(output15.whole, String(iteration.units[15].output));
        assert.notEqual(iteration.units[15].output, units[15].output);
        const text = await shownFor(15);
        assert.ok(text.includes('in iteration 251 (the Grandma pattern): ') && text.includes(`output ${iteration.units[15].output}`) &&
            text.includes(`delta ${iteration.units[15].delta}`), text);
        await page.evaluate(() => document.getElementById('walk-open').click());
        // A Learn's forward passes replace the Recognize's outputs: each unit
        // shows the new iteration's output beside its delta again.
        assert.equal(await page.evaluate(() => window.velmor.outputsFromRecognition()), true);
        for (const reply of ['l', '1'])
            await session.type(reply + enter);
        assert.equal(await page.evaluate(() => window.velmor.outputsFromRecognition()), false);
        const learnt = await page.evaluate(() => window.velmor.network());
        for (const unit of learnt.units) {
            const text = await shownFor(unit.id);
            assert.ok(text.includes(`in iteration 252 (the Woodcutter pattern): output ${unit.output}, delta ${unit.delta}`),
                text);
        }
    });
});
