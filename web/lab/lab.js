// SPDX-License-Identifier: MIT
// window.velmor.lab: runs of the lab's engine, in its worker
// (lab_worker.js), with a learning rate, a momentum and a start of the
// learner's choosing. run({ rate, momentum, start, iterations }) gives a
// promise of { errors, learntAt, network }, or refuses settings out of the
// lab's ranges with a plain message; own() a promise of velmor's own
// settings, the most iterations of a run, the patterns' names and the Learn
// report's error threshold, from the engine; cancel() ends the worker and
// with it every run asked of it, whose promises are rejected.

// The lab's rates go up to fifty times velmor's, where a run overshoots
// and learns nothing (the guide's experiments).
export const mostRate = 10;
const mostStart = 2 ** 32 - 1;
// A worker whose engine has not answered within this time is taken for
// one that failed to load: compiling the engine takes well under a second.
export const loadingSeconds = 30;

const shown = (value) => (typeof value === 'string' ? JSON.stringify(value) : String(value));
const isNumber = (value) => typeof value === 'number' && Number.isFinite(value);

// Why the lab does not run `settings`, or undefined when it does.
export function settingsProblem(settings, mostIterations) {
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

// The worker starts at the first call, so that a page that never uses the
// lab never loads its engine; once it fails or is cancelled, the next call
// starts a fresh one.
export function createLab() {
    let worker;
    let own;
    const waiting = new Map();
    let nextId = 0;
    // Ends the worker and rejects every call still waiting with `message`.
    const end = (message) => {
        worker?.terminate();
        worker = undefined;
        own = undefined;
        const rejected = [...waiting.values()];
        waiting.clear();
        for (const { reject } of rejected)
            reject(new Error(message));
    };
    const answered = ({ data: { id, result, fault } }) => {
        if (fault !== undefined) {
            end(`The lab's engine failed: ${fault}`);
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
    const ask = (settings) => new Promise((resolve, reject) => {
        if (worker === undefined)
            startWorker();
        const id = nextId++;
        waiting.set(id, { resolve, reject });
        worker.postMessage({ id, settings });
    });
    const askOwn = () => {
        const asked = ask();
        const late = setTimeout(() => end(`The lab's engine did not load within ${loadingSeconds} s.`),
            loadingSeconds * 1000);
        const answer = () => clearTimeout(late);
        asked.then(answer, answer);
        return asked;
    };
    const lab = {
        own: () => (own ??= askOwn()),
        // The settings are read once, before anything else, so that what is
        // checked is what runs.
        async run(settings) {
            const { rate, momentum, start, iterations } = settings ?? {};
            const copy = { rate, momentum, start, iterations };
            const why = settingsProblem(copy, (await lab.own()).mostIterations);
            if (why !== undefined)
                throw new Error(why);
            return ask(copy);
        },
        cancel() {
            if (waiting.size > 0)
                end("The lab's runs were cancelled.");
        },
    };
    return lab;
}
