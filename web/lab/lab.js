// SPDX-License-Identifier: MIT
// window.velmor.lab: runs of the lab's engine, in its worker
// (lab_worker.js), with a learning rate, a momentum and a start of the
// learner's choosing. run({ rate, momentum, start, iterations }) gives a
// promise of { errors, learntAt, network }, or refuses settings out of the
// lab's ranges with a plain message; own() a promise of velmor's own
// settings, the most iterations of a run, the patterns' names and the Learn
// report's error threshold, from the engine.

// The lab's rates go up to fifty times velmor's, where a run overshoots
// and learns nothing (the guide's experiments).
export const mostRate = 10;
const mostStart = 2 ** 32 - 1;

const shown = (value) => (typeof value === 'string' ? JSON.stringify(value) : String(value));
const isNumber = (value) => typeof value === 'number' && Number.isFinite(value);

// Why the lab does not run `settings`, or undefined when it does.
function refusal(settings, mostIterations) {
    const { rate, momentum, start, iterations } = settings ?? {};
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
// lab never loads its engine.
export function createLab() {
    let worker;
    const waiting = new Map();
    let nextId = 0;
    const answered = ({ data: { id, result, fault } }) => {
        const { resolve, reject } = waiting.get(id);
        waiting.delete(id);
        if (fault === undefined)
            resolve(result);
        else
            reject(new Error(`The lab's engine failed: ${fault}`));
    };
    const ask = (settings) => new Promise((resolve, reject) => {
        if (worker === undefined) {
            worker = new Worker(new URL('lab_worker.js', import.meta.url), { type: 'module' });
            worker.onmessage = answered;
        }
        const id = nextId++;
        waiting.set(id, { resolve, reject });
        worker.postMessage({ id, settings });
    });
    let own;
    const lab = {
        own: () => (own ??= ask()),
        async run(settings) {
            const why = refusal(settings, (await lab.own()).mostIterations);
            if (why !== undefined)
                throw new Error(why);
            const { rate, momentum, start, iterations } = settings;
            return ask({ rate, momentum, start, iterations });
        },
    };
    return lab;
}
