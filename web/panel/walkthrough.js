// SPDX-License-Identifier: MIT
// The walk-through: after a Learn, its last iteration stage by stage
// (walkthrough_stages.js), stepped with Next and Back (the buttons, or the
// arrow keys, Home and End while the focus is in it) or played at a
// readable pace. Each stage lights its units and links on the network
// picture and shows its working as a table of the engine's figures, each
// to six decimals with its whole double on hover; a screen reader hears
// each stage's title and what it finds.
import { iterationInWords, patternInWords } from './training_set.js';
import { figureAt, stagesOf } from './walkthrough_stages.js';

const playEveryMs = 3500;
const minus = '\u2212';

// A figure as the guide shows it: whole or short decimals as they are
// (1, 0, 0.9), the others to six decimals, with a true minus sign; one too
// small for six decimals (a long training's changes) to six digits and its
// power of ten, so that it does not read as 0.
export function shown(value) {
    let text = value.toFixed(6);
    if (Number(text) === value)
        text = String(value);
    else if (Math.abs(value) < 5e-7)
        text = value.toExponential(5);
    return text.replaceAll('-', minus);
}

const make = (name, attributes = {}, text = null) => {
    const made = document.createElement(name);
    for (const [key, value] of Object.entries(attributes))
        made.setAttribute(key, value);
    if (text !== null)
        made.textContent = text;
    return made;
};

export class Walkthrough {
    // `container` the section's element; `network` the NetworkView that the
    // stages light and whose names of the units they use; `shape` and
    // `scenario` the view's shape() and scenario().
    constructor(container, network, shape, scenario) {
        Object.assign(this, { network, shape, scenario, patternNames: scenario.patternNames });
        this.iteration = null;
        this.stages = [];
        this.at = -1; // the stage shown; -1 when closed
        this.timer = null;
        this.offer = make('p', { class: 'walk-offer' },
            'After a Learn, its last iteration can be worked through here, stage by stage.');
        this.openButton = make('button', { type: 'button', id: 'walk-open' });
        this.openButton.addEventListener('click', () => (this.at < 0 ? this.opened() : this.close()));
        this.controls = make('div', { class: 'walk-controls', hidden: '' });
        this.back = make('button', { type: 'button', id: 'walk-back' }, 'Back');
        this.play = make('button', { type: 'button', id: 'walk-play' }, 'Play');
        this.next = make('button', { type: 'button', id: 'walk-next' }, 'Next');
        this.place = make('span', { class: 'walk-place' });
        this.back.addEventListener('click', () => this.step(-1));
        this.next.addEventListener('click', () => this.step(1));
        this.play.addEventListener('click', () => (this.timer ? this.pause() : this.start()));
        this.steps = [this.back, this.play, this.next, this.place];
        this.controls.append(this.openButton, ...this.steps);
        this.stage = make('div', { class: 'walk-stage', hidden: '' });
        // What a screen reader says at each stage.
        this.said = make('p', { class: 'visually-hidden', 'aria-live': 'polite' });
        container.append(this.offer, this.controls, this.stage, this.said);
        this.showOpen(false);
        container.addEventListener('keydown', (event) => this.moveByKey(event));
    }

    // Offers `iteration` (iteration() of the engine view) to walk through;
    // if a walk is open, it goes on with the new iteration from its start.
    offerIteration(iteration) {
        if (iteration === null || iteration.number === this.iteration?.number)
            return;
        this.iteration = iteration;
        this.stages = stagesOf(iteration, this.shape, this.network, (k) => patternInWords(this.patternNames, k));
        this.offer.textContent = 'The last iteration of the Learn, worked through with the engine\'s own ' +
            'figures: Next and Back, or the arrow keys, step through it.';
        this.controls.hidden = false;
        if (this.at >= 0)
            this.go(0);
        else
            this.showOpen(false);
    }

    // The steps and the stage show while the walk is open, the offer's text
    // while it is closed.
    showOpen(open) {
        for (const part of this.steps)
            part.hidden = !open;
        this.stage.hidden = !open;
        this.offer.hidden = open;
        if (this.iteration)
            this.openButton.textContent = open ? 'Close' : `Walk through ${this.label()}`;
    }

    label() {
        return `iteration ${this.iteration.number}: ${patternInWords(this.patternNames, this.iteration.pattern)}`;
    }

    // Opens at the first stage; where the stage would end below the window,
    // the network's section comes to its top, so that the picture and the
    // working are in view together as far as the window allows.
    opened() {
        this.go(0);
        if (this.stage.getBoundingClientRect().bottom > window.innerHeight)
            this.network.svg.closest('section').scrollIntoView({ block: 'start' });
    }

    step(by) {
        this.go(Math.min(Math.max(this.at + by, 0), this.stages.length - 1));
    }

    go(at) {
        this.at = at;
        const stage = this.stages[at];
        this.showOpen(true);
        this.back.disabled = at === 0;
        this.next.disabled = at === this.stages.length - 1;
        this.place.textContent = `Stage ${at + 1} of ${this.stages.length}, ${this.label()}`;
        this.stage.replaceChildren(...this.render(stage));
        const changed = new Set(this.stages.slice(0, at + 1).filter((each) => each.changes)
            .flatMap((each) => each.lights.links));
        this.network.walk(this.iteration, { ...stage.lights, pass: stage.pass, changed },
            iterationInWords(this.patternNames, this.iteration));
        this.said.textContent = `Stage ${at + 1} of ${this.stages.length}: ${stage.title}. ` +
            (stage.result ?? []).map(([name, cell]) => `${name} ${shown(this.valueOf(cell))}`).join('; ');
        if (this.timer && at === this.stages.length - 1)
            this.pause();
    }

    close() {
        this.pause();
        // The focus stays in the walk-through, on the button that opens it.
        if (this.controls.contains(document.activeElement) || this.stage.contains(document.activeElement))
            this.openButton.focus();
        this.at = -1;
        this.showOpen(false);
        this.network.walk(null);
        this.said.textContent = 'The walk-through is closed.';
    }

    get open() {
        return this.at >= 0;
    }

    start() {
        if (this.at === this.stages.length - 1)
            this.go(0);
        this.play.textContent = 'Pause';
        this.timer = setInterval(() => this.step(1), playEveryMs);
    }

    pause() {
        clearInterval(this.timer);
        this.timer = null;
        this.play.textContent = 'Play';
    }

    valueOf(cell) {
        return figureAt(cell.path, this.iteration, this.scenario);
    }

    // A cell of the engine's figure: six decimals, its whole double on hover,
    // and its path for whoever checks it.
    cell(kind, content, attributes = {}) {
        if (typeof content === 'string')
            return make(kind, attributes, content);
        const value = this.valueOf(content);
        return make(kind, { ...attributes, class: 'figure', 'data-figure': content.path, title: String(value) },
            shown(value));
    }

    render({ title, said, head, rows, result = [] }) {
        const table = make('table');
        table.append(make('caption', {}, title));
        const headRow = table.createTHead().insertRow();
        head.forEach((name) => headRow.append(make('th', { scope: 'col' }, name)));
        const body = table.createTBody();
        for (const row of rows) {
            const line = body.insertRow();
            row.forEach((content, at) => line.append(this.cell(at === 0 ? 'th' : 'td', content,
                at === 0 ? { scope: 'row' } : {})));
        }
        const results = make('dl', { class: 'walk-result' });
        for (const [name, content] of result)
            results.append(make('dt', {}, name), this.cell('dd', content));
        // A wide table scrolls inside its box on a phone, not the page.
        const scroller = make('div', { class: 'walk-table', tabindex: 0, role: 'region', 'aria-label': title });
        scroller.append(table);
        return [make('p', { class: 'walk-said' }, said), scroller, results];
    }

    moveByKey(event) {
        const moves = {
            ArrowRight: () => this.step(1), ArrowLeft: () => this.step(-1),
            Home: () => this.go(0), End: () => this.go(this.stages.length - 1), Escape: () => this.close(),
        };
        if (!this.open || !(event.key in moves))
            return;
        event.preventDefault();
        moves[event.key]();
    }
}
