// SPDX-License-Identifier: MIT
// The lab's worker: runs the lab's engine (lab_engine.wasm, built from
// web/bridge/lab_engine.cpp) off the page's thread, so that velmor's dialogue, its
// view and the page go on while a run trains. Each run takes a fresh
// instance of the compiled module, which starts as velmor does, and reads
// its errors and network through the engine view (engine_view.js), as the
// page reads velmor's: every figure is the engine's double.
import createLabEngine from '../bridge/lab_engine.js';
import { installEngineView } from '../bridge/engine_view.js';

const compiled = fetch(new URL('../bridge/lab_engine.wasm', import.meta.url))
    .then((response) => {
        if (!response.ok)
            throw new Error(`lab_engine.wasm could not be fetched (HTTP ${response.status})`);
        return response.arrayBuffer();
    })
    .then((bytes) => WebAssembly.compile(bytes));

async function freshEngine() {
    const module = await compiled;
    return createLabEngine({
        instantiateWasm(imports, receive) {
            WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
            return {};
        },
    });
}

// A run of the lab: every iteration's error, as errors() gives velmor's,
// the count after which a Learn would find all three learnt (null when
// none up to `iterations` is), and the network at the end, as network()
// gives it.
async function run({ rate, momentum, start, iterations }) {
    const engine = await freshEngine();
    const view = {};
    installEngineView(view, engine);
    const learnt = engine._velmor_lab_run(rate, momentum, start, iterations);
    return { errors: view.errors(), learntAt: learnt === 0 ? null : learnt, network: view.network() };
}

// velmor's own settings, the most iterations of a run, the patterns' names
// and the Learn report's error threshold, from a fresh instance.
async function own() {
    const engine = await freshEngine();
    const view = {};
    installEngineView(view, engine);
    return {
        rate: engine._velmor_lab_rate(),
        momentum: engine._velmor_lab_momentum(),
        start: engine._velmor_lab_start() >>> 0,
        mostIterations: engine._velmor_lab_most_iterations(),
        patternNames: view.scenario().patternNames,
        errorThreshold: view.training().errorThreshold,
    };
}

// Each message is { id, settings } for a run, or { id } for velmor's own
// settings; the answer is { id, result } or { id, fault }. Runs are taken
// one after another, in the order asked.
let queue = Promise.resolve();
self.onmessage = ({ data: { id, settings } }) => {
    queue = queue.then(() => (settings ? run(settings) : own())).then(
        (result) => self.postMessage({ id, result }, result.errors ? [result.errors.buffer] : []),
        (fault) => self.postMessage({ id, fault: fault?.message ?? String(fault) }));
};
