// SPDX-License-Identifier: MIT
// The stages of one training iteration, worked through in the engine's
// order: the inputs; each hidden unit's net input term by term and its
// output; the same for each output unit, beside its target and t - o; the
// pattern's error; the output deltas; each hidden unit's delta from its
// out-links; each unit's in-links changing (gradient part + momentum part)
// to their new weights. Every figure is a field of window.velmor
// .iteration() or of scenario()'s targets, named by its path
// ("links.3.netTerm"), so that the table shows the engine's double and says
// where it comes from; nothing is computed here. A stage names the units and links it lights on
// the network picture, and the way the pass goes (forward, left to right;
// backward, right to left).
//
// A stage's `asks` are the figures that follow from those shown before it,
// in the order a learner works them out: each with its `name`, its `path`,
// the cells of the table that work it out (`reveals`, kept back until it
// is answered) and its `working`, texts and figures that read as one line
// ("0.033296 + 0.335461 = 0.368757").

// A cell: a text, or the figure at `path` of the iteration.
const figure = (path) => ({ path });

// The figures of `paths` with `between` between each two.
const joined = (paths, between) => paths.flatMap((path, k) => (k === 0 ? [figure(path)] : [between, figure(path)]));

// The links into unit `id` (the order its net input sums them), and the
// units they come from.
const inLinks = (iteration, id) => iteration.links.flatMap((link, k) => (link.to === id ? [k] : []));
const sources = (iteration, links) => links.map((k) => iteration.links[k].from);

// Builds the stages of `iteration` (iteration() of the engine view) on the
// network's layers (`shape`, shape() of the view); `names` and
// `shortNames` are what the page calls each unit in a sentence and in the
// picture (those of network_view.js), `patternName(k)` pattern k as a
// sentence names it.
export function stagesOf(iteration, { inputs, hidden, outputs, bias }, { names, shortNames }, patternName) {
    const { units, links, pattern } = iteration;
    const target = (id) => figure(`targets.${pattern}.${outputs.indexOf(id)}`);
    const stages = [];

    stages.push({
        pass: 'forward',
        title: `The inputs: ${patternName(pattern)}`,
        said: `The features of ${patternName(pattern)} are the input units' outputs, 1 for yes and 0 for no; ` +
            'the bias unit gives its constant output to every hidden and output unit.',
        lights: { units: [...inputs, bias], links: [] },
        head: ['unit', 'output'],
        rows: [...inputs, bias].map((id) => [names[id], figure(`units.${id}.output`)]),
        asks: [],
    });

    // A unit's net input, term by term, then its output.
    const forward = (id, layer) => {
        const own = inLinks(iteration, id);
        const rows = own.map((k) => [shortNames[links[k].from], figure(`units.${links[k].from}.output`),
            figure(`links.${k}.weightBefore`), figure(`links.${k}.netTerm`), figure(`links.${k}.netSum`)]);
        const [net, output, difference] = ['net', 'output', 'difference'].map((name) => figure(`units.${id}.${name}`));
        const result = [['net input', net], ['output = 1 / (e^−net + 1)', output]];
        const asks = [
            { name: `the net input of ${shortNames[id]}`, path: net.path,
                reveals: own.flatMap((k) => [`links.${k}.netTerm`, `links.${k}.netSum`]),
                working: [...joined(own.map((k) => `links.${k}.netTerm`), ' + '), ' = ', net] },
            { name: `the output of ${shortNames[id]}`, path: output.path, reveals: [],
                working: ['1 / (e^−', net, ' + 1) = ', output] },
        ];
        if (layer === 'output') {
            result.push(['target t', target(id)], ['t − o', difference]);
            asks.push({ name: `t − o of ${shortNames[id]}`, path: difference.path, reveals: [],
                working: [target(id), ' − ', output, ' = ', difference] });
        }
        return {
            pass: 'forward',
            title: `${names[id]}: net input and output`,
            said: `${names[id]} adds up its links in the order it keeps them: the output of each source times ` +
                'the weight, then the sigmoid of the sum.',
            lights: { units: [...sources(iteration, own), id], links: own },
            head: ['from', 'output of the source', 'weight', 'output × weight', 'sum so far'],
            rows,
            result,
            asks,
        };
    };
    hidden.forEach((id) => stages.push(forward(id, 'hidden')));
    outputs.forEach((id) => stages.push(forward(id, 'output')));

    stages.push({
        pass: 'error',
        title: `The error for ${patternName(pattern)}`,
        said: 'The error is half the sum of the squared differences between target and output, ' +
            'measured before any weight changes.',
        lights: { units: outputs, links: [] },
        head: ['unit', 'output o', 'target t', 't − o', '(t − o)²', 'sum so far'],
        rows: outputs.map((id) => [shortNames[id], figure(`units.${id}.output`), target(id),
            figure(`units.${id}.difference`), figure(`units.${id}.square`), figure(`units.${id}.squareSum`)]),
        result: [['error = ½ × sum', figure('error')]],
        asks: [{ name: 'the error', path: 'error',
            reveals: outputs.flatMap((id) => [`units.${id}.square`, `units.${id}.squareSum`]),
            working: ['½ × (', ...joined(outputs.map((id) => `units.${id}.square`), ' + '), ') = ',
                figure('error')] }],
    });

    stages.push({
        pass: 'backward',
        title: 'The deltas of the output units',
        said: 'Each output unit\'s delta is o × (t − o) × (1 − o): which way its net input should move, ' +
            'and how far, scaled by the slope of the sigmoid.',
        lights: { units: outputs, links: [] },
        head: ['unit', 'output o', 't − o', '1 − o', 'delta = o × (t − o) × (1 − o)'],
        rows: outputs.map((id) => [shortNames[id], figure(`units.${id}.output`), figure(`units.${id}.difference`),
            figure(`units.${id}.complement`), figure(`units.${id}.delta`)]),
        asks: outputs.map((id) => ({ name: `the delta of ${shortNames[id]}`, path: `units.${id}.delta`,
            reveals: [`units.${id}.complement`],
            working: [...joined(['output', 'difference', 'complement'].map((name) => `units.${id}.${name}`), ' × '),
                ' = ', figure(`units.${id}.delta`)] })),
    });

    hidden.forEach((id) => {
        const own = units[id].outLinks;
        stages.push({
            pass: 'backward',
            title: `The delta of ${names[id]}`,
            said: `${names[id]} has no target: it takes the output deltas back through its out-links, each ` +
                'delta times the weight (as the forward pass used it), then times o × (1 − o).',
            lights: { units: [...own.map((k) => links[k].to), id], links: own },
            head: ['to', 'delta of the output unit', 'weight', 'delta × weight', 'error_sum so far'],
            rows: own.map((k) => [shortNames[links[k].to], figure(`units.${links[k].to}.delta`),
                figure(`links.${k}.weightBefore`), figure(`links.${k}.errorTerm`), figure(`links.${k}.errorSum`)]),
            result: [['output o', figure(`units.${id}.output`)], ['1 − o', figure(`units.${id}.complement`)],
                ['delta = o × (1 − o) × error_sum', figure(`units.${id}.delta`)]],
            asks: [{ name: `the delta of ${shortNames[id]}`, path: `units.${id}.delta`,
                reveals: [...own.flatMap((k) => [`links.${k}.errorTerm`, `links.${k}.errorSum`]),
                    `units.${id}.complement`],
                working: [figure(`units.${id}.output`), ' × ', figure(`units.${id}.complement`), ' × (',
                    ...joined(own.map((k) => `links.${k}.errorTerm`), ' + '), ') = ', figure(`units.${id}.delta`)] }],
        });
    });

    // A link's change worked out: its two parts, then its new weight.
    const linkAsks = (k, link) => {
        const [before, gradient, momentum, after] = ['weightBefore', 'gradientPart', 'momentumPart', 'weightAfter']
            .map((name) => figure(`links.${k}.${name}`));
        return [
            { name: `the gradient part of ${link}`, path: gradient.path, reveals: [],
                working: [figure(`units.${links[k].to}.delta`), ' × rate × ', figure(`units.${links[k].from}.output`),
                    ' = ', gradient] },
            { name: `the momentum part of ${link}`, path: momentum.path, reveals: [],
                working: ['last change × momentum = ', momentum] },
            { name: `the new weight of ${link}`, path: after.path, reveals: [`links.${k}.change`],
                working: [before, ' + (', gradient, ' + ', momentum, ') = ', after] },
        ];
    };

    // The weights change after every delta is known: the in-links of the
    // output units first, then those of the hidden units.
    [...outputs, ...hidden].forEach((id) => {
        const own = inLinks(iteration, id);
        stages.push({
            pass: 'backward',
            changes: true,
            title: `The links into ${names[id]}: their new weights`,
            said: 'Each link changes by its gradient part, delta × learning rate × output of the source, ' +
                'plus its momentum part, its last change × momentum.',
            lights: { units: [...sources(iteration, own), id], links: own },
            head: ['from', 'weight before', 'delta × rate × output', 'last change × momentum', 'change', 'weight after'],
            rows: own.map((k) => [shortNames[links[k].from], figure(`links.${k}.weightBefore`),
                figure(`links.${k}.gradientPart`), figure(`links.${k}.momentumPart`), figure(`links.${k}.change`),
                figure(`links.${k}.weightAfter`)]),
            result: [['delta of the unit', figure(`units.${id}.delta`)]],
            asks: own.flatMap((k) => linkAsks(k, `${shortNames[links[k].from]} → ${shortNames[id]}`)),
        });
    });
    return stages;
}

// The figure at `path` of `iteration`, or of the scenario's targets.
export function figureAt(path, iteration, scenario) {
    const [first, ...rest] = path.split('.');
    let value = first === 'targets' ? scenario.targets : iteration[first];
    for (const key of rest)
        value = value[key];
    return value;
}
