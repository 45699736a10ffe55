// SPDX-License-Identifier: MIT
// The lab's worker: runs the lab's engine (lab_engine.wasm, built from
// web/bridge/lab_engine.cpp) off the page's thread, so that velmor's dialogue, its
// view and the page go on while a run trains. The worker keeps one
// instance of the module for all its runs, each of which starts the engine
// and the view afresh, as velmor starts; it reads the errors and network
// through the engine view (engine_view.js), as the page reads velmor's:
// every figure is the engine's double.
import createLabEngine from '../bridge/lab_engine.js';
import { installEngineView } from '../bridge/engine_view.js';

// The instance and its view, made at the first message.
const engine = fetch(new URL('../bridge/lab_engine.wasm', import.meta.url))
    .then((response) => {
        if (!response.ok)
            throw new Error(`lab_engine.wasm could not be fetched (HTTP ${response.status})`);
        return response.arrayBuffer();
    })
    .then((bytes) => WebAssembly.compile(bytes))
    .then((module) => createLabEngine({
        instantiateWasm(imports, receive) {
            WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
            return {};
        },
    }))
    .then((instance) => {
        const view = {};
        installEngineView(view, instance);
        return { instance, view };
    });

// A run's learnt count as the engine gives it, or null for its 0: none up
// to the run's iterations is.
const counted = (learnt) => (learnt === 0 ? null : learnt);

// Trains a run; its learnt count, or null when none up to `iterations` is.
const train = ({ instance }, { rate, momentum, start, iterations }) =>
    counted(instance._velmor_lab_run(rate, momentum, start, iterations));

const asked = {
    // A run of the lab: every iteration's error, as errors() gives velmor's,
    // the count after which a Learn would find all three learnt, and the
    // network at the end, as network() gives it.
    run: (made, settings) => {
        const learntAt = train(made, settings);
        return { errors: made.view.errors(), learntAt, network: made.view.network() };
    },
    // Cells of a sweep, each its learnt count and the three patterns'
    // errors at the end, as network() gives them, without the rest; trained
    // with no view watching, since a cell keeps none of its iterations.
    cells: ({ instance }, cells) => cells.map(({ rate, momentum, start, iterations }) => ({
        learntAt: counted(instance._velmor_lab_cell(rate, momentum, start, iterations)),
        patternErrors: Array.from({ length: instance._velmor_view_training_patterns() },
            (_, k) => instance._velmor_view_pattern_error(k)),
    })),
    // velmor's own settings, the most iterations of a run, the patterns'
    // names and the Learn report's error threshold.
    own: ({ instance, view }) => ({
        rate: instance._velmor_lab_rate(),
        momentum: instance._velmor_lab_momentum(),
        start: instance._velmor_lab_start() >>> 0,
        mostIterations: instance._velmor_lab_most_iterations(),
        patternNames: view.scenario().patternNames,
        errorThreshold: view.training().errorThreshold,
    }),
};

// Each message is { id, kind, settings }, kind one of asked's; the answer
// is { id, result } or { id, fault }. They are taken one after another, in
// the order asked.
let queue = Promise.resolve();
self.onmessage = ({ data: { id, kind, settings } }) => {
    queue = queue.then(() => engine).then((made) => asked[kind](made, settings)).then(
        (result) => self.postMessage({ id, result }, result.errors ? [result.errors.buffer] : []),
        (fault) => self.postMessage({ id, fault: fault?.message ?? String(fault) }));
};
