// SPDX-License-Identifier: MIT
// The walk-through: after a Learn, its last iteration stage by stage
// (walkthrough_stages.js), stepped with Next and Back (the buttons, or the
// arrow keys, Home and End while the focus is in it) or played at a
// readable pace. Each stage lights its units and links on the network
// picture and shows its working as a table of the engine's figures, each
// to six decimals with its whole double on hover; a screen reader hears
// each stage's title and what it finds. As an exercise
// (walkthrough_exercise.js), a stage keeps back the figures that the
// learner works out until they are answered. The presentation view shows
// the picture and the stage alone, in larger type, for a projector.
import { linkExercise, linkFields, linkWith } from '../shell/page_link.js';
import { picture, savePicture, tableSvg, text } from './figure_files.js';
import { iterationInWords, patternInWords } from './training_set.js';
import { Exercise, tiny } from './walkthrough_exercise.js';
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
    else if (tiny(value))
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
        Object.assign(this, { container, network, shape, scenario, patternNames: scenario.patternNames });
        this.iteration = null;
        this.stages = [];
        this.at = -1; // the stage shown; -1 when closed
        this.timer = null;
        this.practising = false; // each stage asks for its figures before it shows them
        this.presenting = false;
        this.offer = make('p', { class: 'walk-offer' },
            'After a Learn, its last iteration can be worked through here, stage by stage.');
        this.linkNote = make('p', { class: 'walk-link-note', hidden: '' });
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
        this.practiseButton = make('button', { type: 'button', id: 'walk-exercise', 'aria-pressed': 'false' },
            'Work it out yourself');
        this.practiseButton.addEventListener('click', () => this.practise(!this.practising));
        this.presentButton = make('button', { type: 'button', id: 'walk-present', 'aria-pressed': 'false',
            'aria-keyshortcuts': 'P' }, 'Presentation view (P)');
        this.presentButton.addEventListener('click', () => this.present(!this.presenting));
        this.steps = [this.back, this.play, this.next, this.presentButton, this.place];
        this.controls.append(this.openButton, this.back, this.play, this.next, this.practiseButton,
            this.presentButton, this.place);
        this.stage = make('div', { class: 'walk-stage', hidden: '' });
        this.saves = make('div', { class: 'saves walk-saves', role: 'group', 'aria-label': 'Save this stage' });
        for (const format of ['png', 'svg']) {
            const button = make('button', { type: 'button', 'data-file': format }, `Stage as ${format.toUpperCase()}`);
            button.addEventListener('click', () => this.saveStage(format));
            this.saves.append(button);
        }
        this.exercise = new Exercise(make, {
            valueOf: (path) => this.valueOf({ path }), textOf: shown, answered: (heard) => this.go(this.at, heard),
        });
        // What a screen reader says at each stage.
        this.said = make('p', { class: 'visually-hidden', 'aria-live': 'polite' });
        container.append(this.offer, this.linkNote, this.controls, this.stage, this.exercise.box, this.saves,
            this.said);
        this.keepFocusOnClick([this.back, this.play, this.next, this.exercise.checkButton, this.exercise.showButton,
            ...this.saves.children]);
        this.showOpen(false);
        this.takeLink();
        container.addEventListener('keydown', (event) => this.moveByKey(event));
        new ResizeObserver(() => this.markScrolling()).observe(this.stage);
    }

    // A click on a step leaves the focus where it was: in the terminal, what
    // is typed next answers velmor, not the walk-through, whose keys act
    // only while the focus is in it.
    keepFocusOnClick(buttons) {
        for (const button of buttons)
            button.addEventListener('pointerdown', (event) => event.preventDefault());
    }

    // A link's `ex=1` (page_link.js) opens the walk-through of the first
    // iteration offered as an exercise; another value is refused in plain
    // words, and the walk-through is as it would be without it.
    takeLink() {
        const link = linkExercise(linkFields(location.hash));
        this.linkNote.hidden = !link?.refusal;
        if (link?.refusal)
            this.linkNote.textContent = `This link sets no exercise: ${link.refusal}.`;
        this.openWhenOffered = link?.exercise === true;
        if (this.openWhenOffered)
            this.practise(true);
    }

    // Offers `iteration` (iteration() of the engine view) to walk through;
    // if a walk is open, it goes on with the new iteration from its start.
    offerIteration(iteration) {
        if (iteration === null || iteration.number === this.iteration?.number)
            return;
        this.iteration = iteration;
        this.stages = stagesOf(iteration, this.shape, this.network, (k) => patternInWords(this.patternNames, k));
        this.freshScore();
        this.offer.textContent = 'The last iteration of the Learn, worked through with the engine\'s own ' +
            'figures: Next and Back, or the arrow keys, step through it.';
        this.controls.hidden = false;
        if (this.at >= 0)
            this.go(0);
        else if (this.openWhenOffered)
            this.opened();
        else
            this.showOpen(false);
        this.openWhenOffered = false;
    }

    // As an exercise, each stage asks for its figures before it shows them,
    // with a fresh score; the page's link carries `ex=1` meanwhile, so that
    // Copy link sets the same exercise.
    practise(on) {
        this.practising = on;
        if (on && this.iteration)
            this.freshScore();
        this.practiseButton.setAttribute('aria-pressed', String(on));
        history.replaceState(history.state, '', linkWith(location.href, 'ex', on ? '1' : null));
        if (this.open)
            this.go(this.at);
    }

    freshScore() {
        this.exercise.start(this.stages, `iteration ${this.iteration.number}`);
    }

    // The presentation view: the picture and the stage alone, in larger
    // type (velmor.css). The focus, which may have been in the terminal,
    // now hidden, comes to the button.
    present(on) {
        this.presenting = on;
        this.presentButton.setAttribute('aria-pressed', String(on));
        document.documentElement.classList.toggle('presenting', on);
        if (on && !this.container.contains(document.activeElement))
            this.presentButton.focus();
        if (this.open)
            this.keepInView();
    }

    // The steps and the stage show while the walk is open, the offer's text
    // while it is closed.
    showOpen(open) {
        for (const part of this.steps)
            part.hidden = !open;
        this.stage.hidden = !open;
        this.saves.hidden = !open;
        this.exercise.box.hidden = !open || !this.practising;
        this.offer.hidden = open;
        if (this.iteration)
            this.openButton.textContent = open ? 'Close' : `Walk through ${this.label()}`;
    }

    label() {
        return `iteration ${this.iteration.number}: ${patternInWords(this.patternNames, this.iteration.pattern)}`;
    }

    opened() {
        this.go(0);
    }

    // While the walk is open the network's section stays at the top of the
    // window (velmor.css); the page scrolls so that the stage ends in view
    // below it, its start never under the picture, or, where the stage has
    // room, that its controls are in view too.
    keepInView() {
        const picture = this.presenting ? 0 : this.network.svg.closest('section').getBoundingClientRect().height;
        const start = this.stage.getBoundingClientRect().top;
        const end = (this.practising ? this.exercise.box : this.stage).getBoundingClientRect().bottom;
        const controls = this.controls.getBoundingClientRect().top;
        if (end > window.innerHeight)
            window.scrollBy(0, Math.min(end - window.innerHeight + 8, start - picture));
        else if (controls < picture)
            window.scrollBy(0, Math.max(controls - picture, end - window.innerHeight + 8));
    }

    // Saves the stage shown as a picture: the lit network, and under it the
    // stage's table and results as the page shows them (an exercise's
    // figures still to work out as question marks), named for its
    // iteration and stage.
    async saveStage(format) {
        const heading = this.place.textContent;
        const { parts, width, height } = this.network.drawnPicture(28);
        const results = Array.from(this.stage.querySelectorAll('.walk-result dt'),
            (name) => `${name.textContent}: ${name.nextElementSibling.textContent}`);
        const table = tableSvg(this.stage.querySelector('table'), results, 8, height + 24);
        const svg = picture(Math.ceil(Math.max(width, table.width + 16)), Math.ceil(height + 32 + table.height), heading,
            text({ x: 8, y: 18, 'font-size': 14 }, heading), ...parts, table.group);
        await savePicture(`velmor's iteration ${this.iteration.number} stage ${this.at + 1} of ${this.stages.length}`,
            format, svg);
    }

    // A table wider than its box says that it scrolls.
    markScrolling() {
        const scroller = this.stage.querySelector('.walk-table');
        if (scroller)
            this.stage.querySelector('.walk-scrolls').hidden = scroller.scrollWidth <= scroller.clientWidth;
    }

    step(by) {
        this.go(Math.min(Math.max(this.at + by, 0), this.stages.length - 1));
    }

    // Shows stage `at`; a screen reader hears `heard`, or the stage's title
    // and what it finds.
    go(at, heard = null) {
        this.at = at;
        const stage = this.stages[at];
        this.showOpen(true);
        this.back.disabled = at === 0;
        this.next.disabled = at === this.stages.length - 1;
        this.place.textContent = `Stage ${at + 1} of ${this.stages.length}, ${this.label()}`;
        const kept = this.practising ? this.exercise.keptBack(at) : new Set();
        this.stage.replaceChildren(...this.render(stage, kept));
        if (this.practising)
            this.exercise.show(at);
        const changed = new Set(this.stages.slice(0, at + 1).filter((each) => each.changes)
            .flatMap((each) => each.lights.links));
        this.network.walk(this.iteration, { ...stage.lights, pass: stage.pass, changed },
            iterationInWords(this.patternNames, this.iteration));
        const found = (stage.result ?? []).map(([name, cell]) =>
            `${name} ${kept.has(cell.path) ? 'to work out' : shown(this.valueOf(cell))}`).join('; ');
        this.said.textContent = heard ?? `Stage ${at + 1} of ${this.stages.length}: ${stage.title}. ${found}` +
            (this.practising ? ` ${this.exercise.heard()}` : '');
        if (this.exercise.box.contains(document.activeElement) && !this.exercise.next())
            (this.next.disabled ? this.openButton : this.next).focus();
        this.markScrolling();
        this.keepInView();
        if (this.timer && at === this.stages.length - 1)
            this.pause();
    }

    close() {
        this.pause();
        // The focus stays in the walk-through, on the button that opens it.
        if (this.controls.contains(document.activeElement) || this.stage.contains(document.activeElement))
            this.openButton.focus();
        this.at = -1;
        this.present(false);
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
    // and its path for whoever checks it; a figure kept back for the learner
    // to work out, a question mark.
    cell(kind, content, attributes = {}, kept = new Set()) {
        if (typeof content === 'string')
            return make(kind, attributes, content);
        if (kept.has(content.path))
            return make(kind, { ...attributes, class: 'figure asked', 'data-asked': content.path }, '?');
        const value = this.valueOf(content);
        return make(kind, { ...attributes, class: 'figure', 'data-figure': content.path, title: String(value) },
            shown(value));
    }

    render({ title, said, head, rows, result = [] }, kept) {
        const table = make('table');
        table.append(make('caption', {}, title));
        const headRow = table.createTHead().insertRow();
        head.forEach((name) => headRow.append(make('th', { scope: 'col' }, name)));
        const body = table.createTBody();
        for (const row of rows) {
            const line = body.insertRow();
            row.forEach((content, at) => line.append(this.cell(at === 0 ? 'th' : 'td', content,
                at === 0 ? { scope: 'row' } : {}, kept)));
        }
        const results = make('dl', { class: 'walk-result' });
        for (const [name, content] of result)
            results.append(make('dt', {}, name), this.cell('dd', content, {}, kept));
        // A wide table scrolls inside its box on a phone, not the page, and
        // says so.
        const scroller = make('div', { class: 'walk-table', tabindex: 0, role: 'region', 'aria-label': title });
        scroller.append(table);
        const scrolls = make('p', { class: 'walk-scrolls', hidden: '' },
            'The table is wider than its box: it scrolls sideways.');
        return [make('p', { class: 'walk-said' }, said), scrolls, scroller, results];
    }

    // The keys of the walk-through, while the focus is in it and not in the
    // box where an answer is typed.
    moveByKey(event) {
        const moves = {
            ArrowRight: () => this.step(1), ArrowLeft: () => this.step(-1),
            Home: () => this.go(0), End: () => this.go(this.stages.length - 1), Escape: () => this.close(),
            p: () => this.present(!this.presenting), P: () => this.present(!this.presenting),
        };
        const modified = event.ctrlKey || event.altKey || event.metaKey;
        if (!this.open || !(event.key in moves) || event.target === this.exercise.answer || modified)
            return;
        event.preventDefault();
        moves[event.key]();
    }
}
