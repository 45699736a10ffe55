// SPDX-License-Identifier: MIT
// Each training pattern's outputs against its targets after a lab run: a
// row for each pattern and behaviour, the output of its last forward pass
// in the run (the pass whose error the table of runs gives), as the
// engine gave it (lab_worker.js, passes), beside the target it holds.

const figureText = (value) => value.toFixed(3);

// Fills the body of `table` from `passes` and `targets` (by pattern, then
// behaviour) with the engine's `scenario` names; a pattern the run never
// presented says so.
export function fillOutputs(table, { passes, targets }, scenario) {
    const cell = (tag, text, attributes = {}) => Object.assign(document.createElement(tag), { textContent: text, ...attributes });
    const rows = scenario.patternNames.flatMap((name, p) => scenario.behaviours.map((behaviour, c) => {
        const row = document.createElement('tr');
        const output = passes[p] === null ? 'not presented' : figureText(passes[p][c]);
        row.append(cell('th', name, { scope: 'row' }), cell('td', behaviour), cell('td', output),
            cell('td', String(targets[p][c])));
        return row;
    }));
    table.tBodies[0].replaceChildren(...rows);
}
