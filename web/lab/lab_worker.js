// SPDX-License-Identifier: MIT
// The lab's worker: runs the lab's engine (lab_engine.wasm, built from
// web/bridge/lab_engine.cpp) off the page's thread, so that velmor's dialogue, its
// view and the page go on while a run trains. The worker keeps one
// instance of the module for all its runs, each of which starts the engine
// and the view afresh, as velmor starts; it reads the errors and network
// through the engine view (engine_view.js), as the page reads velmor's:
// every figure is the engine's double.
import createLabEngine from '../bridge/lab_engine.js';
import { installEngineView, textAt } from '../bridge/engine_view.js';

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

// The problem the instance trains: its JSON text, or null for velmor's
// own story, which a fresh instance holds.
let held = null;

// The zero-ended UTF-8 of `text` in the module's memory, for `use`, and
// freed after it.
function withText(instance, text, use) {
    const bytes = new TextEncoder().encode(text);
    const address = instance._malloc(bytes.length + 1);
    instance.HEAPU8.set(bytes, address);
    instance.HEAPU8[address + bytes.length] = 0;
    try {
        return use(address);
    } finally {
        instance._free(address);
    }
}

// Gives the engine the problem `text` (null: velmor's story) unless it
// holds it already: '' when it is taken, else the engine's refusal, and
// the problem held stays. The view is read afresh for the new shape.
function take(made, text) {
    if (text === held)
        return '';
    const { instance } = made;
    const refusal = text === null ? (instance._velmor_lab_take_story(), '')
        : withText(instance, text, (address) => textAt(instance, instance._velmor_lab_take_problem(address)));
    if (refusal === '') {
        held = text;
        installEngineView(made.view, instance);
    }
    return refusal;
}

// The errors of the test patterns in a run of `iterations` iterations:
// iteration-major, test t of iteration i at i * count + t.
function testErrors({ instance }, iterations) {
    const count = instance._velmor_lab_test_count();
    const first = instance._velmor_lab_test_errors() / Float64Array.BYTES_PER_ELEMENT;
    return instance.HEAPF64.slice(first, first + iterations * count);
}

// Takes the problem `text` (null: velmor's story) for the runs that
// follow, or throws its refusal as { refusal }, which the page words as
// the engine does.
function takeForRuns(made, text) {
    const refusal = take(made, text);
    if (refusal !== '')
        throw Object.assign(new Error(refusal), { refusal });
}

// Trains a run on the problem of `settings` (none: the story); its learnt
// count, or null when none up to `iterations` is.
const train = (made, { rate, momentum, start, iterations, problem = null }) => {
    takeForRuns(made, problem);
    return counted(made.instance._velmor_lab_run(rate, momentum, start, iterations));
};

// Each training pattern's outputs, by behaviour, in a forward pass of the
// network as the run left it (velmor_lab_pass), read through the view; to
// be asked once the run's own network has been read, since each pass sets
// the units' outputs.
function trainedOutputs({ instance, view }) {
    const { outputs } = view.shape();
    return Array.from({ length: instance._velmor_view_training_patterns() }, (_, row) => {
        instance._velmor_lab_pass(row);
        return outputs.map((id) => instance._velmor_view_unit_output(id));
    });
}

const asked = {
    // A run of the lab: every iteration's error, as errors() gives velmor's,
    // and each test pattern's, the count after which a Learn would find
    // every pattern learnt, the network at the end, as network() gives it,
    // and the trained network's outputs for each training pattern.
    run: (made, settings) => {
        const learntAt = train(made, settings);
        const network = made.view.network();
        return {
            errors: made.view.errors(), testErrors: testErrors(made, settings.iterations), learntAt,
            network, outputs: trainedOutputs(made),
        };
    },
    // Cells of a sweep on `problem` (its JSON text, or null for velmor's
    // story), each its learnt count and the patterns' errors at the end, as
    // network() gives them, without the rest; trained with no view
    // watching, since a cell keeps none of its iterations.
    cells: (made, { problem = null, cells }) => {
        takeForRuns(made, problem);
        const { instance } = made;
        return cells.map(({ rate, momentum, start, iterations }) => ({
            learntAt: counted(instance._velmor_lab_cell(rate, momentum, start, iterations)),
            patternErrors: Array.from({ length: instance._velmor_view_training_patterns() },
                (_, k) => instance._velmor_view_pattern_error(k)),
        }));
    },
    // The problem of `settings` taken, as { refusal } ('' when taken) and,
    // when taken, what the engine holds of it: its shape, its texts and
    // patterns (scenario()), and its count of test patterns.
    take: (made, { problem = null }) => {
        const refusal = take(made, problem);
        return refusal !== '' ? { refusal } : {
            refusal, shape: made.view.shape(), scenario: made.view.scenario(),
            testCount: made.instance._velmor_lab_test_count(),
        };
    },
    // velmor's own settings, the most iterations of a run, the patterns'
    // names and the Learn report's error threshold, of the story.
    own: (made) => {
        take(made, null);
        const { instance, view } = made;
        return {
            rate: instance._velmor_lab_rate(),
            momentum: instance._velmor_lab_momentum(),
            start: instance._velmor_lab_start() >>> 0,
            mostIterations: instance._velmor_lab_most_iterations(),
            patternNames: view.scenario().patternNames,
            errorThreshold: view.training().errorThreshold,
        };
    },
};

// Each message is { id, kind, settings }, kind one of asked's; the answer
// is { id, result } or { id, fault }. They are taken one after another, in
// the order asked.
let queue = Promise.resolve();
self.onmessage = ({ data: { id, kind, settings } }) => {
    queue = queue.then(() => engine).then((made) => asked[kind](made, settings)).then(
        (result) => self.postMessage({ id, result }, result.errors ? [result.errors.buffer, result.testErrors.buffer] : []),
        (fault) => self.postMessage(fault?.refusal === undefined ? { id, fault: fault?.message ?? String(fault) }
            : { id, refusal: fault.refusal }));
};
