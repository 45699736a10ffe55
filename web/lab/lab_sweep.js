// SPDX-License-Identifier: MIT
// The lab's sweeps: a grid of lab runs over one or two of the settings,
// each cell a run of its own, trained on a pool of the lab's workers
// (lab_worker.js), each of which keeps its engine for all its cells and,
// idle, for the next sweep's. lab.sweep (lab.js) checks the request here,
// then runs the cells on the pool.

// The settings a sweep may go over, in the order of its axes and cells.
export const sweptSettings = ['rate', 'momentum', 'start'];
// The most steps of one axis and the most cells of a sweep; the most
// workers of its pool, however many processors the machine has.
export const mostSteps = 10000;
export const mostCells = 10000;
export const mostWorkers = 8;

const shown = (value) => (typeof value === 'string' ? JSON.stringify(value)
    : Array.isArray(value) ? `[${value.map(shown).join(', ')}]` : String(value));
const isNumber = (value) => typeof value === 'number' && Number.isFinite(value);

// The values of an axis: step i of `steps` is from + (to - from) * i /
// (steps - 1) in doubles, i from 0, and one step gives `from`; a start is
// that value rounded to the nearest whole number (halves up, Math.round).
export function axisValues(setting, from, to, steps) {
    const values = Array.from({ length: steps },
        (_, i) => (steps === 1 ? from : from + ((to - from) * i) / (steps - 1)));
    return setting === 'start' ? values.map(Math.round) : values;
}

// The axis over `setting` of `range`, or why it cannot be one.
function axisOf(setting, range) {
    if (!Array.isArray(range) || range.length !== 3)
        return { refusal: `The sweep over ${setting} must be [from, to, steps], not ${shown(range)}.` };
    const [from, to, steps] = range;
    if (!isNumber(from) || !isNumber(to))
        return { refusal: `The sweep over ${setting} must go from a number to a number, not from ${shown(from)} to ${shown(to)}.` };
    if (!(Number.isInteger(steps) && steps >= 1 && steps <= mostSteps))
        return { refusal: `The sweep over ${setting} must have a whole number of steps from 1 to ${mostSteps}, not ${shown(steps)}.` };
    return { axis: { setting, values: axisValues(setting, from, to, steps) } };
}

// The axes of `over`, in sweptSettings' order, or why it has none.
function axesOf(over) {
    if (typeof over !== 'object' || over === null)
        return { refusal: `A sweep goes over one or two of rate, momentum and start, as { over: { rate: [from, to, steps] } }, not over ${shown(over)}.` };
    const named = Object.keys(over);
    const stranger = named.find((name) => !sweptSettings.includes(name));
    if (stranger !== undefined)
        return { refusal: `A sweep goes over rate, momentum or start, not ${shown(stranger)}.` };
    if (named.length < 1 || named.length > 2)
        return { refusal: `A sweep goes over one or two of rate, momentum and start, not ${named.length}.` };
    const axes = [];
    for (const setting of sweptSettings.filter((name) => named.includes(name))) {
        const { axis, refusal } = axisOf(setting, over[setting]);
        if (refusal !== undefined)
            return { refusal };
        axes.push(axis);
    }
    return { axes };
}

// The pool's size for the machine: its processors, at most mostWorkers.
export const machineWorkers = () => Math.min(navigator.hardwareConcurrency || 1, mostWorkers);

// The pool's size: machineWorkers, unless the request names a number, and
// never more than the cells.
function workersOf(workers, cells) {
    if (workers === undefined)
        return { count: Math.min(machineWorkers(), cells) };
    if (!(Number.isInteger(workers) && workers >= 1 && workers <= mostWorkers))
        return { refusal: `A sweep's workers must be a whole number from 1 to ${mostWorkers}, not ${shown(workers)}.` };
    return { count: Math.min(workers, cells) };
}

// The cells of the grid, the first axis's value changing slowest.
function gridCells(axes, fixed) {
    let cells = [fixed];
    for (const { setting, values } of axes)
        cells = cells.flatMap((cell) => values.map((value) => ({ ...cell, [setting]: value })));
    return cells;
}

// The sweep that `request` asks for, its fields read once: { axes, cells,
// workers, onProgress }, each cell's settings { rate, momentum, start,
// iterations }; or an Error thrown with a plain message. A setting not
// swept is the one given beside `over`, else velmor's (`own`); `refusalOf`
// says why a cell's settings cannot run (lab.js, settingsRefusal).
export function sweepCells(request, own, refusalOf) {
    const { over, iterations, onProgress, workers, ...beside } = request ?? {};
    const { axes, refusal } = axesOf(over);
    if (refusal !== undefined)
        throw new Error(refusal);
    const clash = axes.find(({ setting }) => beside[setting] !== undefined);
    if (clash !== undefined)
        throw new Error(`A sweep cannot both go over ${clash.setting} and fix it at ${shown(beside[clash.setting])}.`);
    if (onProgress !== undefined && typeof onProgress !== 'function')
        throw new Error(`A sweep's onProgress must be a function, not ${shown(onProgress)}.`);
    const count = axes.reduce((product, { values }) => product * values.length, 1);
    if (count > mostCells)
        throw new Error(`The sweep has ${count} cells, more than the ${mostCells} it may.`);
    const pool = workersOf(workers, count);
    if (pool.refusal !== undefined)
        throw new Error(pool.refusal);
    const fixed = Object.fromEntries(sweptSettings.map((name) => [name, beside[name] ?? own[name]]));
    const cells = gridCells(axes, { ...fixed, iterations });
    cells.forEach((settings, k) => {
        const why = refusalOf(settings, own.mostIterations);
        if (why !== undefined)
            throw new Error(`Cell ${k + 1} of the sweep (${sweptSettings.map((name) => `${name} ${settings[name]}`).join(', ')}) cannot run: ${why}`);
    });
    return { axes, cells, workers: pool.count, onProgress };
}

// The cells of one message to a worker: about batchIterations of training
// (some 20 ms), so that a cell of few iterations does not cost a message
// each way and a worker with two batches has work for longer than a frame
// of the page's drawing the map; yet at most a quarter of a worker's
// share, so that the pool's workers end together.
const batchIterations = 100000;
const batchSize = (cells, workers) => Math.max(1, Math.min(
    Math.ceil(batchIterations / cells[0].iterations), Math.ceil(cells.length / (4 * workers))));

// How long the pool's workers wait idle for the next sweep before they
// are ended, giving their engines' memory back.
export const idleSeconds = 60;

// The lab's workers for sweeps, kept from one sweep to the next so that a
// second sweep starts at once: lend(count) gives a sweep `count` of them,
// the idle first and new ones made by `makeWorker` (lab.js, engineWorker)
// for the rest; giveBack(workers) keeps a sweep's workers once it is done,
// at most mostWorkers of them idle; end(workers, message) ends a sweep's
// workers instead, and the idle ones with them, so that a cancel or a
// fault leaves none running; warm(count) makes workers until `count` are
// lent or idle, each loading its engine at once; endIdle(message) ends the
// idle ones. The idle workers are ended idleSeconds after the last sweep
// gave its workers back or warm made some, whichever was later.
export function workerPool(makeWorker) {
    const idle = [];
    let lent = 0;
    let timer;
    const endIdle = (message) => {
        clearTimeout(timer);
        for (const worker of idle.splice(0))
            worker.end(message);
    };
    const endIdleLater = () => {
        clearTimeout(timer);
        if (idle.length > 0)
            timer = setTimeout(() => endIdle("The lab's sweep workers were idle."), idleSeconds * 1000);
    };
    const lend = (count) => {
        const workers = idle.splice(0, count);
        while (workers.length < count)
            workers.push(makeWorker());
        lent += count;
        return workers;
    };
    const giveBack = (workers) => {
        lent -= workers.length;
        idle.push(...workers);
        for (const worker of idle.splice(mostWorkers))
            worker.end("The lab's sweep workers were more than it keeps.");
        endIdleLater();
    };
    const warm = (count) => {
        while (lent + idle.length < count) {
            const worker = makeWorker();
            // The least of questions, which starts the worker and loads
            // its engine; a fault shows at the sweep that asks it next.
            worker.ask('own').catch(() => {});
            idle.push(worker);
        }
        endIdleLater();
    };
    const end = (workers, message) => {
        lent -= workers.length;
        for (const worker of workers)
            worker.end(message);
        endIdle(message);
    };
    return { lend, giveBack, warm, end, endIdle };
}

// Runs the cells of `sweep` on `sweep.workers` workers lent by `pool`
// (workerPool), each given two batches of cells at a time so that it never
// waits for the page between them, each on `sweep.problem` (its JSON text,
// or null for velmor's story). done is a promise of { axes, cells }, each
// cell { settings, learntAt, finalErrors } in the grid's order, and the
// workers go back to the pool; end(message), before that, ends them (and
// the pool's idle ones) and rejects done with `message`, as a worker's
// fault does.
export function sweepPool({ axes, cells, workers, onProgress, problem = null }, pool) {
    const lent = pool.lend(workers);
    const found = new Array(cells.length);
    const size = batchSize(cells, workers);
    let next = 0;
    let doneCount = 0;
    let ended;
    let fail;
    const end = (message) => {
        if (ended !== undefined)
            return;
        ended = message;
        pool.end(lent, message);
        fail(new Error(message));
    };
    const keep = (k, { learntAt, patternErrors }) => {
        found[k] = { settings: cells[k], learntAt, finalErrors: patternErrors };
        ++doneCount;
        try {
            onProgress?.({ done: doneCount, total: cells.length, cell: found[k], index: k, axes });
        } catch (fault) {
            end(`The sweep's onProgress failed: ${fault?.message ?? fault}`);
        }
    };
    const feed = async (worker) => {
        while (next < cells.length && ended === undefined) {
            const first = next;
            next = Math.min(next + size, cells.length);
            const answers = await worker.ask('cells', { problem, cells: cells.slice(first, next) });
            for (let k = 0; k < answers.length && ended === undefined; ++k)
                keep(first + k, answers[k]);
        }
    };
    const done = new Promise((resolve, reject) => {
        fail = reject;
        Promise.all(lent.flatMap((worker) => [feed(worker), feed(worker)])).then(() => {
            if (ended === undefined) {
                ended = "The lab's sweep is done.";
                pool.giveBack(lent);
                resolve({ axes, cells: found });
            }
        }, (fault) => end(fault.message));
    });
    return { done, end };
}
