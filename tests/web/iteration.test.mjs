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
        for (const [previous, current] of [[seen.firstPlain, seen.secondPlain]]) {
            current.links.forEach((link, k) => {
                assert.equal(link.weightBefore, previous.links[k].weightAfter, `link ${k}: weight before`);
                assert.equal(link.momentumPart, previous.links[k].change * momentum, `link ${k}: momentum part`);
            });
        }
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
