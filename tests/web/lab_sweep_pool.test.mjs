// SPDX-License-Identifier: MIT
// The sweeps' pool of workers (web/lab/lab_sweep.js, workerPool and
// sweepPool), on workers that answer at once or when the test says: a
// done sweep's workers train the next sweep's cells, idle ones are ended
// idleSeconds after the pool's last use, at most mostWorkers are kept, warm
// makes the workers a sweep will have, and a cancel or a worker's fault
// ends the sweep's workers and the idle ones, so that the next sweep makes
// them anew.
import assert from 'node:assert/strict';
import { afterEach, beforeEach, describe, mock, test } from 'node:test';

import { idleSeconds, mostWorkers, sweepCells, sweepPool, workerPool } from '../../web/lab/lab_sweep.js';

const own = { rate: 0.2, momentum: 0.9, start: 1, mostIterations: 32767 };
const sweepOf = (starts, workers) => sweepCells({ over: { start: [1, starts, starts] }, iterations: 10, workers }, own, () => undefined);

// Workers that answer each batch of cells with each cell's start as its
// learnt count, unless `hold` keeps their answers waiting, which
// release() gives; `fault` makes the next batch fail.
function fakeWorkers() {
    const made = [];
    const waiting = [];
    const fakes = { made, hold: false, fault: undefined };
    const answer = (cells) => cells.map(({ start }) => ({ learntAt: start, patternErrors: [0] }));
    const makeWorker = () => {
        const worker = {
            asked: [],
            ended: undefined,
            ask(kind, settings) {
                worker.asked.push(kind);
                if (fakes.fault !== undefined)
                    return Promise.reject(new Error(fakes.fault));
                if (kind !== 'cells')
                    return Promise.resolve({});
                if (fakes.hold)
                    return new Promise((resolve) => { waiting.push(() => resolve(answer(settings.cells))); });
                return Promise.resolve(answer(settings.cells));
            },
            end(message) {
                worker.ended = message;
            },
        };
        made.push(worker);
        return worker;
    };
    fakes.release = () => waiting.splice(0).forEach((resolve) => resolve());
    return { fakes, pool: workerPool(makeWorker) };
}

const learnt = async (running) => (await running.done).cells.map(({ learntAt }) => learntAt);
const endedOf = (workers) => workers.map(({ ended }) => ended);

describe("the sweeps' pool", () => {
    beforeEach(() => mock.timers.enable({ apis: ['setTimeout'] }));
    afterEach(() => mock.timers.reset());

    test('trains a second sweep on the workers of the first, and ends them idleSeconds after its end', async () => {
        const { fakes, pool } = fakeWorkers();
        assert.deepEqual(await learnt(sweepPool(sweepOf(6, 2), pool)), [1, 2, 3, 4, 5, 6]);
        assert.deepEqual(await learnt(sweepPool(sweepOf(4, 2), pool)), [1, 2, 3, 4]);
        assert.equal(fakes.made.length, 2);
        assert.ok(fakes.made.every(({ asked }) => asked.length > 2 && asked.every((kind) => kind === 'cells')));
        mock.timers.tick(idleSeconds * 1000 - 1);
        assert.deepEqual(endedOf(fakes.made), [undefined, undefined]);
        mock.timers.tick(1);
        assert.deepEqual(endedOf(fakes.made), Array(2).fill("The lab's sweep workers were idle."));
        await learnt(sweepPool(sweepOf(4, 2), pool));
        assert.equal(fakes.made.length, 4);
    });

    test('counts idleSeconds from the end of the last sweep, and ends no worker of a sweep under way', async () => {
        const { fakes, pool } = fakeWorkers();
        await learnt(sweepPool(sweepOf(4, 1), pool));
        mock.timers.tick(idleSeconds * 1000 - 1);
        fakes.hold = true;
        const running = sweepPool(sweepOf(4, 1), pool);
        mock.timers.tick(idleSeconds * 1000);
        assert.equal(fakes.made[0].ended, undefined, 'a worker ended while its sweep trained');
        fakes.hold = false;
        fakes.release();
        assert.deepEqual(await learnt(running), [1, 2, 3, 4]);
        mock.timers.tick(idleSeconds * 1000 - 1);
        assert.equal(fakes.made[0].ended, undefined);
        mock.timers.tick(1);
        assert.equal(fakes.made[0].ended, "The lab's sweep workers were idle.");
    });

    test('keeps at most mostWorkers idle, and warm makes those a sweep will have', async () => {
        const { fakes, pool } = fakeWorkers();
        const both = [sweepPool(sweepOf(mostWorkers, mostWorkers), pool), sweepPool(sweepOf(mostWorkers, mostWorkers), pool)];
        await Promise.all(both.map(learnt));
        assert.equal(fakes.made.length, 2 * mostWorkers);
        assert.equal(endedOf(fakes.made).filter((message) => message === undefined).length, mostWorkers);
        const { fakes: fresh, pool: warmed } = fakeWorkers();
        warmed.warm(3);
        warmed.warm(3);
        assert.deepEqual(fresh.made.map(({ asked }) => asked), Array(3).fill(['own']));
        assert.deepEqual(await learnt(sweepPool(sweepOf(5, 3), warmed)), [1, 2, 3, 4, 5]);
        assert.equal(fresh.made.length, 3);
    });

    for (const how of ['cancel', 'fault']) {
        test(`a sweep's ${how} ends its workers and the idle ones, and the next sweep makes them anew`, async () => {
            const { fakes, pool } = fakeWorkers();
            await learnt(sweepPool(sweepOf(3, 3), pool));
            fakes.hold = true;
            const running = sweepPool(sweepOf(4, 1), pool);
            if (how === 'cancel')
                running.end("The lab's sweep was cancelled.");
            fakes.fault = how === 'fault' ? "The lab's engine failed: out of memory" : undefined;
            fakes.release();
            const message = how === 'cancel' ? "The lab's sweep was cancelled." : "The lab's engine failed: out of memory";
            await assert.rejects(running.done, { message });
            assert.deepEqual(endedOf(fakes.made), Array(3).fill(message));
            fakes.hold = false;
            fakes.fault = undefined;
            assert.deepEqual(await learnt(sweepPool(sweepOf(3, 3), pool)), [1, 2, 3]);
            assert.equal(fakes.made.length, 6);
        });
    }
});
