// SPDX-License-Identifier: MIT
// window.velmor.lab: runs of the lab's engine, in its worker
// (lab_worker.js), with a learning rate, a momentum and a start of the
// learner's choosing, on velmor's story or on a problem (lab_problem.js).
// run({ rate, momentum, start, iterations, problem }) gives a promise of
// { errors, testErrors, learntAt, network, outputs } (lab_worker.js), or
// refuses settings out of the lab's ranges with a plain message, and a
// problem with the engine's;
// sweep(...) runs one run per cell of a grid of settings on a pool of
// workers (lab_sweep.js), on its `problem` too; take(problem) a promise of
// what the engine holds of a problem or its refusal; own() a promise of
// velmor's own settings, the most iterations of a run, the patterns' names
// and the Learn report's error threshold, from the engine; warm() makes
// the sweeps' pool of workers ahead of the first sweep; cancel() ends
// the workers and with them every run and sweep asked of them, whose
// promises are rejected.
import { problemText } from './lab_problem.js';
import { machineWorkers, sweepCells, sweepPool, workerPool } from './lab_sweep.js';

// The lab's rates go up to fifty times velmor's, where a run overshoots
// and learns nothing (the guide's experiments).
export const mostRate = 10;
const mostStart = 2 ** 32 - 1;
// A worker whose engine has not answered within this time is taken for
// one that failed to load: compiling the engine takes well under a second.
export const loadingSeconds = 30;

const shown = (value) => (typeof value === 'string' ? JSON.stringify(value) : String(value));
const isNumber = (value) => typeof value === 'number' && Number.isFinite(value);
// The problem a run trains, as the worker takes it: its JSON text, or
// null for velmor's own story when none is given.
const taskOf = (problem) => (problem === undefined || problem === null ? null : problemText(problem));

// Why the lab does not run `settings`, or undefined when it does.
export function settingsRefusal(settings, mostIterations) {
    const { rate, momentum, start, iterations } = settings;
    if (!(isNumber(rate) && rate > 0 && rate <= mostRate))
        return `The learning rate must be a number above 0 and at most ${mostRate}, not ${shown(rate)}.`;
    if (!(isNumber(momentum) && momentum >= 0 && momentum < 1))
        return `The momentum must be a number from 0 up to but not including 1, not ${shown(momentum)}.`;
    if (!(Number.isInteger(start) && start >= 1 && start <= mostStart))
        return `The start must be a whole number from 1 to ${mostStart}, not ${shown(start)}.`;
    if (!(Number.isInteger(iterations) && iterations >= 1 && iterations <= mostIterations))
        return `The number of iterations must be a whole number from 1 to ${mostIterations}, not ${shown(iterations)}.`;
    return undefined;
}

// A worker of the lab's engine, started at the first question asked of
// it: ask(kind, settings) posts { id, kind, settings } (lab_worker.js) and
// gives a promise of its answer, rejected with the engine's words when it
// refuses the problem of `settings`; end(message) ends the worker and rejects
// every question still waiting with `message`, as a fault of the worker
// does. After an end the next question starts a fresh worker.
export function engineWorker() {
    let worker;
    const waiting = new Map();
    let nextId = 0;
    const end = (message) => {
        worker?.terminate();
        worker = undefined;
        const rejected = [...waiting.values()];
        waiting.clear();
        for (const { reject } of rejected)
            reject(new Error(message));
    };
    const answered = ({ data: { id, result, fault, refusal } }) => {
        if (fault !== undefined) {
            end(`The lab's engine failed: ${fault}`);
        } else if (refusal !== undefined) {
            waiting.get(id).reject(new Error(refusal));
            waiting.delete(id);
        } else {
            waiting.get(id).resolve(result);
            waiting.delete(id);
        }
    };
    const startWorker = () => {
        worker = new Worker(new URL('lab_worker.js', import.meta.url), { type: 'module' });
        worker.onmessage = answered;
        worker.onerror = (event) => {
            event.preventDefault();
            end(`The lab's engine could not be loaded or stopped with an error${event.message ? `: ${event.message}` : ''}.`);
        };
        worker.onmessageerror = () => end("The lab's engine sent an answer that could not be read.");
    };
    const ask = (kind, settings) => new Promise((resolve, reject) => {
        if (worker === undefined)
            startWorker();
        const id = nextId++;
        waiting.set(id, { resolve, reject });
        worker.postMessage({ id, kind, settings });
    });
    return { ask, end, busy: () => waiting.size > 0 };
}

// The worker starts at the first call, so that a page that never uses the
// lab never loads its engine; it keeps its engine for every run after, and
// once it fails or is cancelled, the next call starts a fresh one. The
// sweeps' workers are made at the first sweep or warm(), and kept between
// sweeps as workerPool (lab_sweep.js) says.
export function createLab() {
    const single = engineWorker();
    const pool = workerPool(engineWorker);
    let own;
    const sweeps = new Set();
    const askOwn = () => {
        const asked = single.ask('own');
        const late = setTimeout(() => single.end(`The lab's engine did not load within ${loadingSeconds} s.`),
            loadingSeconds * 1000);
        const answer = () => clearTimeout(late);
        asked.then(answer, () => {
            answer();
            own = undefined;
        });
        return asked;
    };
    const lab = {
        own: () => (own ??= askOwn()),
        // The settings are read once, before anything else, so that what is
        // checked is what runs.
        async run(settings) {
            const { rate, momentum, start, iterations, problem } = settings ?? {};
            const copy = { rate, momentum, start, iterations };
            const why = settingsRefusal(copy, (await lab.own()).mostIterations);
            if (why !== undefined)
                throw new Error(why);
            return single.ask('run', { ...copy, problem: taskOf(problem) });
        },
        // What the engine holds of `problem` once it takes it: { refusal }
        // ('' when taken) and its shape, scenario and test count.
        take: (problem) => single.ask('take', { problem: taskOf(problem) }),
        // A promise of the sweep's { axes, cells }, with cancel() beside
        // it, which rejects it; the request is read once, as run's settings.
        sweep(request) {
            let running;
            let cancelled = false;
            const cancel = () => {
                cancelled = true;
                running?.end("The lab's sweep was cancelled.");
                pool.endIdle("The lab's sweep was cancelled.");
            };
            sweeps.add(cancel);
            const swept = (async () => {
                const { problem, ...rest } = request ?? {};
                const task = taskOf(problem);
                const planned = sweepCells(rest, await lab.own(), settingsRefusal);
                const { refusal } = await lab.take(task);
                if (refusal !== '')
                    throw new Error(refusal);
                if (cancelled)
                    throw new Error("The lab's sweep was cancelled.");
                running = sweepPool({ ...planned, problem: task }, pool);
                return running.done;
            })();
            const forget = () => sweeps.delete(cancel);
            swept.then(forget, forget);
            return Object.assign(swept, { cancel });
        },
        // The pool's workers, as many as a sweep of the machine's size has,
        // each loading its engine now.
        warm: () => pool.warm(machineWorkers()),
        cancel() {
            if (single.busy())
                single.end("The lab's runs were cancelled.");
            for (const cancel of [...sweeps])
                cancel();
            pool.endIdle("The lab's runs were cancelled.");
        },
    };
    return lab;
}
