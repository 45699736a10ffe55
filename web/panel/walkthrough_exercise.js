// SPDX-License-Identifier: MIT
// The walk-through as an exercise: at each stage the learner types the
// figures that follow from those shown before (the stage's asks,
// walkthrough_stages.js), one at a time, before the page shows them. An
// answer counts when it reads as the figure the page shows; a miss shows
// the figure and its working term by term, and "Show me" shows them
// without an answer. The figure expected is always the engine's, read from
// iteration() by its path; the score counts the iteration's asks.

// The number that `text` writes, or null: a point or a comma before the
// decimals, and a hyphen or a true minus sign, as the page writes one.
export function readAnswer(text) {
    const written = text.trim().replaceAll('\u2212', '-').replace(',', '.');
    return /^[-+]?(\d+\.?\d*|\.\d+)(e[-+]?\d+)?$/i.test(written) ? Number(written) : null;
}

// Whether `value` is too small to show to six decimals, as a long
// training's changes are: it shows to six digits and its power of ten.
export const tiny = (value) => value !== 0 && Math.abs(value) < 5e-7;

// Whether `typed` rounds to the figure the page shows for `expected`: to six
// decimals, or for a tiny figure to six digits. (A figure with fewer
// decimals, such as 0.9, shows as it is, and agrees with 0.900000 too.)
export function agrees(typed, expected) {
    const rounded = (value) => (tiny(expected) ? value.toExponential(5) : value.toFixed(6));
    return rounded(typed) === rounded(expected);
}

const verdicts = { right: 'right', missed: 'missed', shown: 'shown' };

export class Exercise {
    // `make` makes an element (walkthrough.js); `valueOf(path)` is the
    // engine's figure at `path`, `textOf(value)` the page's text of it;
    // `answered(heard)` is called after each answer with what a screen
    // reader is to hear, so that the stage shows what it has revealed.
    constructor(make, { valueOf, textOf, answered }) {
        Object.assign(this, { valueOf, textOf, answered });
        this.stages = [];
        this.given = []; // the verdicts given at each stage, in the order of its asks
        this.at = 0;
        this.box = make('div', {
            class: 'walk-exercise', role: 'group', 'aria-label': 'Work it out yourself', hidden: '',
        });
        this.ask = make('div', { class: 'walk-ask' });
        this.label = make('label', { for: 'walk-answer' });
        this.answer = make('input', { id: 'walk-answer', type: 'text', autocomplete: 'off', spellcheck: 'false' });
        this.checkButton = make('button', { type: 'button', id: 'walk-check' }, 'Check');
        this.showButton = make('button', { type: 'button', id: 'walk-show' }, 'Show me');
        this.ask.append(this.label, this.answer, this.checkButton, this.showButton);
        this.verdict = make('p', { class: 'walk-verdict' });
        this.score = make('p', { class: 'walk-score' });
        this.box.append(this.ask, this.verdict, this.score);
        this.checkButton.addEventListener('click', () => this.check());
        this.showButton.addEventListener('click', () => this.settle(verdicts.shown));
        this.answer.addEventListener('keydown', (event) => {
            if (event.key === 'Enter') {
                event.preventDefault();
                this.check();
            }
        });
    }

    // A fresh score for `stages` (those of walkthrough_stages.js) of the
    // iteration that `label` names.
    start(stages, label) {
        Object.assign(this, { stages, iterationLabel: label, given: stages.map(() => []) });
        this.verdict.textContent = '';
    }

    // The ask of stage `at` to answer next, or undefined once all are.
    next(at = this.at) {
        return this.stages[at].asks[this.given[at].length];
    }

    // The paths of the figures that stage `at` keeps back: those of the asks
    // not yet answered and their working, and the working of those answered
    // right until the stage is done, as a learner who found them did not
    // need it.
    keptBack(at) {
        const { asks } = this.stages[at];
        const given = this.given[at];
        const kept = new Set();
        asks.forEach((ask, k) => {
            if (k >= given.length)
                kept.add(ask.path);
            if (k >= given.length || (given[k] === verdicts.right && given.length < asks.length))
                ask.reveals.forEach((path) => kept.add(path));
        });
        return kept;
    }

    // Shows the ask of stage `at`, and the score so far; a verdict stays
    // until the stage changes.
    show(at) {
        if (at !== this.at)
            this.verdict.textContent = '';
        this.at = at;
        const ask = this.next();
        this.ask.hidden = !ask;
        if (ask) {
            // The label says how close an answer must come.
            const close = tiny(this.valueOf(ask.path)) ? 'six digits and a power of ten' : 'six decimals';
            this.label.textContent = `Your figure for ${ask.name}, to ${close}:`;
            this.answer.dataset.asked = ask.path;
        }
        else if (this.verdict.textContent === '')
            this.verdict.textContent = this.stages[at].asks.length === 0
                ? 'Nothing to work out here: this stage gives the figures that the next ones use.'
                : 'Every figure of this stage is worked out: Next goes on.';
        this.score.textContent = this.scored();
    }

    // What a screen reader hears of the stage's exercise when it opens.
    heard() {
        const ask = this.next();
        return ask ? `Work out ${ask.name}.` : this.verdict.textContent;
    }

    scored() {
        const here = this.given[this.at].filter((verdict) => verdict === verdicts.right).length;
        const all = this.given.flat();
        const count = (verdict) => all.filter((each) => each === verdict).length;
        const total = this.stages.reduce((sum, { asks }) => sum + asks.length, 0);
        return `Score: ${here} of ${this.stages[this.at].asks.length} here; in ${this.iterationLabel}, ` +
            `${count(verdicts.right)} right, ${count(verdicts.missed)} missed, ` +
            `${count(verdicts.shown)} shown of ${total}.`;
    }

    check() {
        const ask = this.next();
        const typed = readAnswer(this.answer.value);
        if (!ask)
            return;
        if (typed === null) {
            this.verdict.textContent = 'Type a number, such as 0.383297 or −0.011306.';
            this.answered(this.verdict.textContent);
            return;
        }
        this.settle(agrees(typed, this.valueOf(ask.path)) ? verdicts.right : verdicts.missed);
    }

    // Records `verdict` for the ask in hand and says it: a figure missed or
    // shown comes with its working.
    settle(verdict) {
        const ask = this.next();
        if (!ask)
            return;
        const figure = this.textOf(this.valueOf(ask.path));
        const said = {
            right: `Right: ${ask.name} is ${figure}.`,
            missed: `Not ${this.answer.value.trim()}: ${ask.name} is ${figure}.`,
            shown: `${ask.name[0].toUpperCase()}${ask.name.slice(1)} is ${figure}.`,
        }[verdict];
        const working = ask.working.map((part) =>
            (typeof part === 'string' ? part : this.textOf(this.valueOf(part.path))));
        this.verdict.textContent = verdict === verdicts.right ? said : `${said} Worked out: ${working.join('')}`;
        this.given[this.at].push(verdict);
        this.answer.value = '';
        const next = this.next();
        this.answered(`${this.verdict.textContent} ${next ? `Next, ${next.name}.` : 'This stage is done.'}`);
    }
}
