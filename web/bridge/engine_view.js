// SPDX-License-Identifier: MIT
// The page's read-only view of the engine. Every figure is read from the
// WebAssembly module's memory through its exported functions
// (engine_view.cpp beside this file) at the moment it is asked for: nothing of
// the network is kept here, and nothing here writes to it. Each number is
// the engine's double, unrounded. errors() and errorIterations() also
// take the first entry wanted, 0 when none is given.

const range = (count, each) => Array.from({ length: count }, (_, i) => each(i));
// The ids from `first` up to `end`, not including it.
const ids = (first, end) => range(end - first, (k) => first + k);

// The zero-ended text at `address` of the module's memory.
export function textAt(Module, address) {
    const bytes = Module.HEAPU8;
    let end = address;
    while (bytes[end] !== 0)
        ++end;
    return new TextDecoder().decode(bytes.subarray(address, end));
}

// Adds to `session` (window.velmor) the functions that read the engine of
// `Module`, the running velmor. Each may be called whenever velmor waits for
// a reply or hands the page a turn during a Learn.
export function installEngineView(session, Module) {
    // The sizes of the engine's tables, as it states them.
    const unitCount = Module._velmor_view_unit_count();
    const linkCount = Module._velmor_view_link_count();
    const trainingPatterns = Module._velmor_view_training_patterns();
    const featureCount = Module._velmor_view_feature_count();
    const behaviourCount = Module._velmor_view_behaviour_count();
    const recognitionRow = Module._velmor_view_recognition_row();
    const text = (address) => textAt(Module, address);

    // The network's layers by unit id: the inputs (one for each question),
    // the hidden units, the outputs (one for each behaviour, in order) and
    // the bias.
    session.shape = () => {
        const hidden = Module._velmor_view_first_hidden();
        const outputs = Module._velmor_view_first_output();
        const bias = Module._velmor_view_bias();
        return {
            inputs: ids(0, hidden),
            hidden: ids(hidden, outputs),
            outputs: ids(outputs, bias),
            bias,
        };
    };

    // The units by id; the links into the hidden and output units, unit
    // after unit, each unit's in-links in the order the engine sums them,
    // with the link's last weight change; the errors of the Wolf, Grandma
    // and the Woodcutter that the Learn report reads.
    session.network = () => ({
        units: range(unitCount, (id) => ({
            id,
            output: Module._velmor_view_unit_output(id),
            delta: Module._velmor_view_unit_delta(id),
        })),
        links: range(linkCount, (k) => ({
            from: Module._velmor_view_link_from(k),
            to: Module._velmor_view_link_to(k),
            weight: Module._velmor_view_link_weight(k),
            change: Module._velmor_view_link_change(k),
        })),
        patternErrors: range(trainingPatterns, (k) => Module._velmor_view_pattern_error(k)),
    });

    // The error of each training iteration of the page, oldest first, in
    // the forward pass of the pattern it presented (iteration t presents
    // pattern (t - 1) % 3), before its weights changed; from entry `from` on,
    // for a caller that has the entries before it.
    session.errors = (from = 0) => {
        const first = Module._velmor_view_errors() / Float64Array.BYTES_PER_ELEMENT;
        return Module.HEAPF64.slice(first + from, first + Module._velmor_view_error_count());
    };

    // The iteration of each entry of errors(), 1 for the page's first: all
    // of the first ones, then every stride-th, the stride doubling each
    // time the record's tail fills (which moves the tail's entries).
    session.errorIterations = (from = 0) => {
        const count = Module._velmor_view_error_count();
        const whole = Module._velmor_view_errors_kept_whole();
        const stride = Module._velmor_view_errors_tail_stride();
        const iterations = new Float64Array(Math.max(count - from, 0));
        for (let k = 0; k < iterations.length; ++k) {
            const i = from + k;
            iterations[k] = 1 + (i < whole ? i : whole + (i - whole) * stride);
        }
        return iterations;
    };

    // The questions, the behaviours, the names of the training patterns
    // (the Wolf, Grandma, the Woodcutter, as the Learn report names them),
    // and each pattern's answers and target behaviours, as the engine's
    // tables hold them.
    session.scenario = () => ({
        features: range(featureCount, (j) => text(Module._velmor_view_feature(j))),
        behaviours: range(behaviourCount, (c) => text(Module._velmor_view_behaviour(c))),
        patternNames: range(trainingPatterns, (k) => text(Module._velmor_view_pattern_name(k))),
        inputs: range(trainingPatterns,
            (row) => range(featureCount, (j) => Module._velmor_view_input(row, j))),
        targets: range(trainingPatterns,
            (row) => range(behaviourCount, (c) => Module._velmor_view_target(row, c))),
    });

    // The last training iteration run in the page, null before the first:
    // its number (1 the page's first), its pattern (0 Wolf, 1 Grandma,
    // 2 Woodcutter) and its error, measured in its forward pass; the units
    // by id and the links in the order of network().links, as it formed
    // them. A unit's `net` is the sum its forward pass formed (null
    // for the inputs and the bias), `output` the pass's output and `delta`
    // the delta the iteration set; an output unit also has `difference`
    // (t - o), `square` ((t - o)^2) and `squareSum` (the error's sum up to
    // it, from the first output unit), and every unit with a delta `complement` (1 - o);
    // `outLinks` is the unit's out-list, by link index. A link has
    // `weightBefore`, its term of the net input `netTerm` (output(from) x
    // weightBefore) and the sum once it is added `netSum`; from a hidden
    // unit, `errorTerm` (delta(to) x weightBefore) and `errorSum`, the
    // source's error_sum once it is added along its out-list; then
    // `gradientPart` (delta(to) x learning rate x output(from)),
    // `momentumPart` (the change before x momentum), `change`, their sum,
    // and `weightAfter`. Every figure a unit or link does not have is null.
    session.iteration = () => {
        const last = session.lastIteration();
        if (last === null)
            return null;
        Module._velmor_view_work_iteration();
        const figure = (value) => (Number.isNaN(value) ? null : value);
        return {
            ...last,
            error: Module._velmor_view_iteration_error(),
            units: range(unitCount, (id) => {
                const outLinks = [];
                for (let k; (k = Module._velmor_view_out_link(id, outLinks.length)) >= 0;)
                    outLinks.push(k);
                return {
                    id,
                    net: figure(Module._velmor_view_iteration_net(id)),
                    output: Module._velmor_view_iteration_output(id),
                    delta: Module._velmor_view_unit_delta(id),
                    difference: figure(Module._velmor_view_iteration_difference(id)),
                    complement: figure(Module._velmor_view_iteration_complement(id)),
                    square: figure(Module._velmor_view_iteration_square(id)),
                    squareSum: figure(Module._velmor_view_iteration_square_sum(id)),
                    outLinks,
                };
            }),
            links: range(linkCount, (k) => ({
                from: Module._velmor_view_link_from(k),
                to: Module._velmor_view_link_to(k),
                weightBefore: Module._velmor_view_iteration_weight_before(k),
                netTerm: Module._velmor_view_iteration_net_term(k),
                netSum: Module._velmor_view_iteration_net_sum(k),
                errorTerm: figure(Module._velmor_view_iteration_error_term(k)),
                errorSum: figure(Module._velmor_view_iteration_error_sum(k)),
                gradientPart: Module._velmor_view_iteration_gradient_part(k),
                momentumPart: Module._velmor_view_iteration_momentum_part(k),
                change: Module._velmor_view_link_change(k),
                weightAfter: Module._velmor_view_link_weight(k),
            })),
        };
    };

    // The number and pattern of the last iteration alone, null before the
    // first: cheap enough for every frame of a Learn.
    session.lastIteration = () => {
        const number = Module._velmor_view_iteration_number();
        return number === 0 ? null : { number, pattern: Module._velmor_view_iteration_pattern() };
    };

    // Whether the units' outputs are those of a Recognize that came after
    // the last training iteration (their deltas stay that iteration's).
    session.outputsFromRecognition = () => Module._velmor_view_outputs_from_recognition() === 1;

    // The pattern that the next iteration presents, the iteration count of
    // a Learn with an empty reply, and the error above which the Learn
    // report names a pattern as not yet learnt.
    session.training = () => ({
        nextPattern: Module._velmor_view_next_pattern(),
        iterations: Module._velmor_view_iterations(),
        errorThreshold: Module._velmor_view_error_threshold(),
    });

    // The last Recognize as the engine decided it: `count` the Recognize
    // commands ended so far, `threshold` where the last left its threshold,
    // `decided` whether it wrote a behaviour, `marks` the times it lowered
    // the threshold by `thresholdStep` from `startThreshold` (one "?"
    // each), `printed` the behaviours it wrote (indexes into behaviours, in
    // the order written), `answers` the answers it was given. Before the
    // first, threshold and decided are the engine's, marks 0 and printed
    // empty.
    session.recognition = () => ({
        count: Module._velmor_view_recognitions(),
        startThreshold: Module._velmor_view_start_threshold(),
        thresholdStep: Module._velmor_view_threshold_step(),
        threshold: Module._velmor_view_threshold(),
        decided: Module._velmor_view_decided(),
        marks: Module._velmor_view_marks(),
        printed: range(Module._velmor_view_printed_count(), (k) => Module._velmor_view_printed(k)),
        answers: range(featureCount, (j) => Module._velmor_view_input(recognitionRow, j)),
    });
}
