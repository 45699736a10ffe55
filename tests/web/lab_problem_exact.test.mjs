// SPDX-License-Identifier: MIT
// The lab's runs of problems to the bit: for each built-in problem and for
// problems drawn at random from a fixed start, lab.run in the page gives
// what tools/engine_state --problem FILE --lab gives natively (errors, test
// errors, learntAt, the network at the end and the trained network's
// outputs for each pattern), and the network that velmor's dialogue leaves
// after a Learn of as many iterations (engine_state --problem FILE STATE)
// is the lab's: the console's engine and the lab's train alike. The native
// side runs with glibc's exp for processors without fused multiply-add,
// whose results are those of the page's exp.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { labRunInHex, pageUnderTest } from './velmor_page.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const engineState = process.env.VELMOR_ENGINE_STATE ?? join(root, 'build/test/tools/engine_state');
const withoutFma = { ...process.env, GLIBC_TUNABLES: 'glibc.cpu.hwcaps=-FMA,-AVX2' };
const own = { rate: 0.2, momentum: 0.9, start: 1 };
const other = { rate: 0.7, momentum: 0.6, start: 2027 };

// A problem drawn by `next(below)`, a whole number from 0 to below - 1:
// 1 to 8 questions, hidden units and behaviours, 1 to 16 training patterns
// and 0 to 16 tests, answers 0 or 1 and targets from 0 to 1 in thousandths.
function drawnProblem(next, number) {
    const questions = 1 + next(8);
    const hidden = 1 + next(8);
    const behaviours = 1 + next(8);
    const rows = (prefix, count) => Array.from({ length: count }, (_, k) => ({
        name: `${prefix}${k}`,
        answers: Array.from({ length: questions }, () => next(2)),
        targets: Array.from({ length: behaviours }, () => next(1001) / 1000),
    }));
    return {
        learner: `Drawn net ${number}`, hidden,
        questions: Array.from({ length: questions }, (_, j) => `Q${j}?`),
        behaviours: Array.from({ length: behaviours }, (_, c) => `B${c}`),
        patterns: rows('P', 1 + next(16)),
        tests: rows('T', next(17)),
    };
}

// Three problems from a small generator of the test's own, from a fixed
// start.
function drawnProblems(start) {
    let state = start;
    const next = (below) => {
        state = (Math.imul(state, 1103515245) + 12345) >>> 0;
        return (state >>> 16) % below;
    };
    return [1, 2, 3].map((number) => {
        const problem = drawnProblem(next, number);
        const shape = `${problem.questions.length}-${problem.hidden}-${problem.behaviours.length}`;
        return { name: `drawn net ${number} (${shape}, ${problem.patterns.length} + ${problem.tests.length} patterns)`, text: JSON.stringify(problem) };
    });
}

const builtIns = ['velmor', 'story_test', 'xor', 'encoder', 'parity'].map((name) => ({
    name, text: readFileSync(join(root, 'scenario/problems', `${name}.json`), 'utf8'),
}));
const drawn = drawnProblems(1999);
const problems = [...builtIns, ...drawn];
// Where the longest runs and dialogues go: a problem with a test pattern.
const longest = 'story_test';

let folder;
before(() => {
    folder = mkdtempSync(join(tmpdir(), 'velmor-problems-'));
    problems.forEach((problem, k) => {
        problem.file = join(folder, `problem_${k}.json`);
        writeFileSync(problem.file, problem.text);
    });
});
after(() => rmSync(folder, { recursive: true, force: true }));

// engine_state --problem FILE with `args`, its standard output read as
// JSON, every double in hex.
function engineStateOn(problem, args, input) {
    const run = spawnSync(engineState, ['--problem', problem.file, ...args], {
        env: withoutFma, input, encoding: 'latin1', maxBuffer: 256 * 1024 * 1024,
    });
    assert.equal(run.status, 0, `${engineState}: ${run.error ?? run.stderr}`);
    return run.stdout;
}

const nativeRun = (problem, { rate, momentum, start, iterations }) =>
    JSON.parse(engineStateOn(problem, ['--lab', String(rate), String(momentum), String(start), String(iterations)]));

// The network that velmor's dialogue on the problem leaves after one Learn
// of `iterations`, as engine_state writes it.
function dialogueNetwork(problem, iterations) {
    const state = join(folder, 'state.json');
    engineStateOn(problem, [state], `l\n${iterations}\nq\n`);
    return JSON.parse(readFileSync(state, 'utf8')).network;
}

// engine_state recognizes the last answers again once the dialogue has
// ended, which sets every unit's output; the rest of the network is the
// training's.
const withoutOutputs = ({ units, ...rest }) => ({ ...rest, units: units.map(({ id, delta }) => ({ id, delta })) });

const velmorPage = pageUnderTest();

describe('a problem in the lab, against the native engine', { timeout: 120000 }, () => {
    let session;
    before(async () => {
        session = await velmorPage.open();
    });
    after(() => session?.page.close());

    for (const problem of problems) {
        const runs = [{ ...own, iterations: 500 }, { ...other, iterations: 500 },
            ...(problem.name === longest ? [{ ...own, iterations: 32767 }] : [])];
        test(`${problem.name}: lab.run equals engine_state --lab to the bit`, async () => {
            for (const settings of runs) {
                const viewed = await session.page.evaluate(labRunInHex, { settings, problem: problem.text });
                const native = nativeRun(problem, settings);
                const { patterns, tests = [] } = JSON.parse(problem.text);
                assert.equal(viewed.errors.length, settings.iterations);
                assert.equal(viewed.testErrors.length, settings.iterations * tests.length);
                assert.equal(viewed.outputs.length, patterns.length);
                assert.deepEqual(viewed, native, JSON.stringify(settings));
            }
        });

        test(`${problem.name}: velmor's dialogue leaves the lab's network`, () => {
            for (const iterations of [500, ...(problem.name === longest ? [32767] : [])]) {
                const { network } = nativeRun(problem, { ...own, iterations });
                assert.deepEqual(withoutOutputs(dialogueNetwork(problem, iterations)), withoutOutputs(network), String(iterations));
            }
        });
    }
});
