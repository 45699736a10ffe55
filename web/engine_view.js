// SPDX-License-Identifier: MIT
// The page's read-only view of the engine. Every figure is read from the
// WebAssembly module's memory through its exported functions
// (engine_view.cpp beside this file) at the moment it is asked for: nothing of
// the network is kept here, and nothing here writes to it. Each number is
// the engine's double, unrounded. errors() and errorIterations() also
// take the first entry wanted, 0 when none is given.

const unitCount = 17;
const linkCount = 49;
const trainingPatterns = 3;
const featureCount = 6;
const behaviourCount = 7;
const recognitionRow = 3;

const range = (count, each) => Array.from({ length: count }, (_, i) => each(i));

// The zero-ended text at `address` of the module's memory.
function textAt(Module, address) {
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
    // The 17 units by id; the 49 links into units 6..15, unit after unit,
    // each unit's in-links in the order the engine sums them, with the
    // link's last weight change; the errors of the Wolf, Grandma and the
    // Woodcutter that the Learn report reads.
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

    // The questions, the behaviours, and each character's answers and
    // target behaviours, as the engine's tables hold them.
    session.scenario = () => ({
        features: range(featureCount, (j) => textAt(Module, Module._velmor_view_feature(j))),
        behaviours: range(behaviourCount, (c) => textAt(Module, Module._velmor_view_behaviour(c))),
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

    // The pattern that the next iteration presents, and the iteration
    // count of a Learn with an empty reply.
    session.training = () => ({
        nextPattern: Module._velmor_view_next_pattern(),
        iterations: Module._velmor_view_iterations(),
    });

    // Where the last Recognize left its threshold, whether it wrote a
    // behaviour, and the answers it was given.
    session.recognition = () => ({
        threshold: Module._velmor_view_threshold(),
        decided: Module._velmor_view_decided(),
        answers: range(featureCount, (j) => Module._velmor_view_input(recognitionRow, j)),
    });
}
