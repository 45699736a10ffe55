// SPDX-License-Identifier: MIT
// The trained network's outputs for each training pattern against its
// targets after a lab run: a row for each pattern and behaviour, the output
// of a forward pass of the pattern on the network as the run left it at its
// end (lab_worker.js, trainedOutputs), as the engine gave it, beside the
// target the engine holds.

const figureText = (value) => value.toFixed(3);

// Fills the body of `table` from `outputs` (by pattern, then behaviour)
// with the engine's `scenario` names and targets.
export function fillOutputs(table, outputs, scenario) {
    const cell = (tag, text, attributes = {}) => Object.assign(document.createElement(tag), { textContent: text, ...attributes });
    const rows = scenario.patternNames.flatMap((name, p) => scenario.behaviours.map((behaviour, c) => {
        const row = document.createElement('tr');
        row.append(cell('th', name, { scope: 'row' }), cell('td', behaviour), cell('td', figureText(outputs[p][c])),
            cell('td', String(scenario.targets[p][c])));
        return row;
    }));
    table.tBodies[0].replaceChildren(...rows);
}
