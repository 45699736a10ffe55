// SPDX-License-Identifier: MIT
// The lab's problem editor, a form of the problem (lab_problem.js): its
// learner, its questions and behaviours (added and removed within the
// engine's bounds), its hidden units, and a grid of its training patterns
// and one of its test patterns, a row each: its name, a yes/no box per
// question and a target from 0 to 1 per behaviour. A change to the form is
// kept in the problem at once; the form is drawn afresh only when a row or
// a column comes or goes, the keyboard's place kept.
import { problemBounds } from './lab_problem.js';

const make = (tag, attributes = {}, ...children) => {
    const made = document.createElement(tag);
    for (const [key, value] of Object.entries(attributes))
        made.setAttribute(key, value);
    made.append(...children);
    return made;
};

const button = (text, label, act) => {
    const made = make('button', { type: 'button', 'aria-label': label }, text);
    made.addEventListener('click', act);
    return made;
};

// A text field of `value`, named by `label` (null when a label element
// names it), that tells `change` its text.
const textField = (value, label, change, attributes = {}) => {
    const field = make('input', { type: 'text', autocomplete: 'off', ...(label === null ? {} : { 'aria-label': label }), ...attributes });
    field.value = value;
    field.addEventListener('input', () => change(field.value));
    return field;
};

// A target's field: a number from 0 to 1; an empty or unreadable one
// sends null, which the engine refuses by the target's place.
const targetField = (value, label, change) => {
    const field = make('input', { type: 'number', min: 0, max: 1, step: 0.1, 'aria-label': label });
    field.value = typeof value === 'number' ? String(value) : '';
    field.addEventListener('input', () => change(field.value === '' || !Number.isFinite(field.valueAsNumber) ? null : field.valueAsNumber));
    return field;
};

const answerBox = (value, label, change) => {
    const box = make('input', { type: 'checkbox', 'aria-label': label });
    box.checked = value === 1;
    box.addEventListener('change', () => change(box.checked ? 1 : 0));
    return box;
};

// An empty problem's parts, as the buttons add them.
const freshPattern = (task, name) => ({
    name, answers: task.questions.map(() => 0), targets: task.behaviours.map(() => 0),
});

export class ProblemEditor {
    // The form in `container`; `changed()` is told of every change.
    constructor(container, changed) {
        this.container = container;
        this.changed = changed;
        this.task = null;
    }

    // Shows `task`, a problem object, which the form then edits in place.
    show(task) {
        this.task = { ...task, tests: task.tests ?? [] };
        this.draw();
    }

    // Edits the problem by `edit`, then tells of the change; with `redraw`
    // the form is drawn afresh, and the keyboard goes to the field or
    // button that `focus` names (a data-key), or stays where it was.
    edit(edit, redraw = false, focus = null) {
        edit(this.task);
        if (redraw) {
            const key = focus ?? document.activeElement?.dataset?.key;
            this.draw();
            if (key !== undefined && key !== null)
                this.container.querySelector(`[data-key="${key}"]`)?.focus();
        }
        this.changed();
    }

    draw() {
        const { task } = this;
        this.container.replaceChildren(
            make('div', { class: 'lab-problem-heads' },
                make('label', { for: 'lab-problem-learner' }, 'Learner'),
                textField(task.learner ?? '', null, (text) => this.edit((t) => { t.learner = text; }),
                    { id: 'lab-problem-learner' }),
                make('label', { for: 'lab-problem-hidden' }, `Hidden units, ${problemBounds.hidden.join(' to ')}`),
                this.hiddenField()),
            this.names('questions', 'question', 'answers', 0),
            this.names('behaviours', 'behaviour', 'targets', 0),
            this.grid('patterns', 'Training patterns', 'training pattern'),
            this.grid('tests', 'Test patterns: measured at every iteration, never trained on', 'test pattern'));
    }

    hiddenField() {
        const [least, most] = problemBounds.hidden;
        const field = make('input', { id: 'lab-problem-hidden', type: 'number', min: least, max: most, step: 1 });
        field.value = String(this.task.hidden);
        field.addEventListener('input', () => this.edit((t) => {
            t.hidden = Number.isInteger(field.valueAsNumber) ? field.valueAsNumber : field.value;
        }));
        return field;
    }

    // The list of the problem's `kind` (questions or behaviours), a field
    // each with its Remove, and Add: each pattern's `part` (answers or
    // targets) gains or loses its column with it, a new one `fresh`.
    names(kind, word, part, fresh) {
        const list = this.task[kind];
        const [least, most] = problemBounds[kind];
        const title = `${word[0].toUpperCase()}${word.slice(1)}s, ${least} to ${most}`;
        const rows = list.map((name, k) => make('li', {},
            textField(name, `${word} ${k + 1}`, (text) => this.edit((t) => { t[kind][k] = text; }), { 'data-key': `${kind}-${k}` }),
            Object.assign(button('Remove', `Remove ${word} ${k + 1}`, () => this.edit((t) => {
                t[kind].splice(k, 1);
                for (const pattern of [...t.patterns, ...t.tests])
                    pattern[part].splice(k, 1);
            }, true, `${kind}-add`)), { disabled: list.length <= least })));
        const add = Object.assign(button(`Add a ${word}`, `Add a ${word}`, () => this.edit((t) => {
            t[kind].push(kind === 'questions' ? `Question ${list.length + 1}?` : `Behaviour ${list.length + 1}`);
            for (const pattern of [...t.patterns, ...t.tests])
                pattern[part].push(fresh);
        }, true, `${kind}-${list.length}`)), { disabled: list.length >= most });
        add.dataset.key = `${kind}-add`;
        return make('fieldset', { class: 'lab-problem-names' }, make('legend', {}, title), make('ol', {}, ...rows), add);
    }

    // The grid of the problem's `kind` (patterns or tests), in a box that
    // scrolls sideways, with its Add.
    grid(kind, title, word) {
        const { task } = this;
        const rows = task[kind];
        const [least, most] = problemBounds[kind];
        const captionId = `lab-problem-${kind}-caption`;
        const head = make('tr', {}, ...['Name', ...task.questions, ...task.behaviours.map((b) => `${b}: target`), 'Remove']
            .map((text) => make('th', { scope: 'col' }, text)));
        const body = rows.map((pattern, row) => this.gridRow(kind, word, pattern, row, rows.length > least));
        const add = Object.assign(button(`Add a ${word}`, `Add a ${word}`, () => this.edit((t) => {
            t[kind].push(freshPattern(t, `${kind === 'tests' ? 'Test' : 'Pattern'} ${rows.length + 1}`));
        }, true, `${kind}-${rows.length}-name`)), { disabled: rows.length >= most });
        add.dataset.key = `${kind}-add`;
        return make('div', { class: 'lab-problem-grid' },
            make('div', { class: 'lab-problem-box', role: 'region', 'aria-labelledby': captionId, tabindex: 0 },
                make('table', {}, make('caption', { id: captionId }, `${title}, ${least} to ${most}`),
                    make('thead', {}, head), make('tbody', {}, ...body))),
            add);
    }

    gridRow(kind, word, pattern, row, removable) {
        const edited = (change) => (value) => this.edit((t) => change(t[kind][row], value));
        const cells = [
            textField(pattern.name, `${word} ${row + 1}: name`, edited((p, text) => { p.name = text; }),
                { 'data-key': `${kind}-${row}-name` }),
            ...this.task.questions.map((question, j) => answerBox(pattern.answers[j],
                `${word} ${row + 1}: ${question} (ticked: yes)`, edited((p, value) => { p.answers[j] = value; }))),
            ...this.task.behaviours.map((behaviour, c) => targetField(pattern.targets[c],
                `${word} ${row + 1}: ${behaviour}, target`, edited((p, value) => { p.targets[c] = value; }))),
            Object.assign(button('Remove', `Remove ${word} ${row + 1}`, () => this.edit((t) => {
                t[kind].splice(row, 1);
            }, true, `${kind}-add`)), { disabled: !removable }),
        ];
        return make('tr', {}, ...cells.map((cell) => make('td', {}, cell)));
    }
}
