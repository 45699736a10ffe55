// SPDX-License-Identifier: MIT
// The training set: for the Wolf, Grandma and the Woodcutter, a column of
// their six features (the inputs, yes or no) and seven target behaviours
// (0.9 to bring out, 0.1 not to), with the pattern that the last training
// iteration presented marked and named with that iteration.

// Pattern k, and an iteration ({ number, pattern }) with its pattern, as a
// sentence names them, of the patterns' `names` (scenario().patternNames).
export const patternInWords = (names, k) => `the ${names[k]} pattern`;
export const iterationInWords = (names, { number, pattern }) =>
    `iteration ${number} (${patternInWords(names, pattern)})`;

export class TrainingSet {
    constructor(container, { features, behaviours, patternNames, inputs, targets }) {
        this.patternNames = patternNames;
        const table = document.createElement('table');
        const caption = table.createCaption();
        caption.textContent = 'The three training patterns';
        const head = table.createTHead().insertRow();
        head.append(cell('td', null, ''));
        this.columns = patternNames.map((name) => {
            const th = cell('th', 'col', name);
            head.append(th);
            return [th];
        });
        const body = table.createTBody();
        const group = (title, names, values, show) => {
            const row = body.insertRow();
            const th = cell('th', 'colgroup', title);
            th.colSpan = 1 + patternNames.length;
            row.className = 'group';
            row.append(th);
            names.forEach((name, at) => {
                const line = body.insertRow();
                line.append(cell('th', 'row', name.trim()));
                values.forEach((pattern, k) => {
                    const td = cell('td', null, show(pattern[at]));
                    line.append(td);
                    this.columns[k].push(td);
                });
            });
        };
        group('Features (inputs)', features, inputs, (value) => (value === 1 ? 'yes' : 'no'));
        group('Behaviours (targets)', behaviours, targets, String);
        this.note = document.createElement('p');
        container.append(table, this.note);
        this.shownNote = null;
    }

    // Marks the pattern that the last training iteration presented, from
    // lastIteration() of the engine view (null before the first); says
    // when a Recognize has presented its own answers since.
    update(last, recognized) {
        const note = last === null
            ? 'No training iteration has run yet.'
            : `Presented last in training: ${patternInWords(this.patternNames, last.pattern)}, in iteration ${last.number} (marked)` +
              (recognized ? '; the last Recognize, after it, presented your answers.' : '.');
        if (note === this.shownNote)
            return;
        for (const [k, column] of this.columns.entries())
            column.forEach((td) => td.classList.toggle('last', k === last?.pattern));
        this.note.textContent = note;
        this.shownNote = note;
    }
}

function cell(kind, scope, text) {
    const made = document.createElement(kind);
    if (scope)
        made.scope = scope;
    made.textContent = text;
    return made;
}
