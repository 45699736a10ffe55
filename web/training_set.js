// SPDX-License-Identifier: MIT
// The training set: for the Wolf, Grandma and the Woodcutter, a column of
// their six features (the inputs, yes or no) and seven target behaviours
// (0.9 to bring out, 0.1 not to), with the pattern presented last marked.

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
        this.marked = undefined;
    }

    // Marks the pattern presented last, from training() of the engine view,
    // once an iteration has run.
    update({ nextPattern }, anyRun) {
        const count = this.patternNames.length;
        const last = anyRun ? (nextPattern + count - 1) % count : null;
        if (last === this.marked)
            return;
        for (const [k, column] of this.columns.entries())
            column.forEach((td) => td.classList.toggle('last', k === last));
        this.note.textContent = last === null
            ? 'No training iteration has run yet.'
            : `Presented last: ${this.patternNames[last]} (marked).`;
        this.marked = last;
    }
}

function cell(kind, scope, text) {
    const made = document.createElement(kind);
    if (scope)
        made.scope = scope;
    made.textContent = text;
    return made;
}
