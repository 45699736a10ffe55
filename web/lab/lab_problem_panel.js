// SPDX-License-Identifier: MIT
// The lab's problem: the choice of a built-in problem, the editor's form
// (lab_problem_editor.js), a problem file loaded or saved, and the status
// line that says whether the lab's engine takes the problem or why not.
// The engine judges each change, a moment after the last keystroke, or at
// Apply; a problem taken goes to the lab's panel, whose runs then train it,
// and into the page's link (lab_problem.js).
import { saveFile } from '../shell/save_file.js';
import { builtInProblems, problemObject } from './lab_problem.js';
import { ProblemEditor } from './lab_problem_editor.js';

const byId = (id) => document.getElementById(id);
// How long the form rests after a change before the engine judges it.
const restMs = 400;

// A problem in words, as the engine holds it.
function readyText({ shape, scenario, testCount }) {
    const plural = (count, word) => `${count} ${word}${count === 1 ? '' : 's'}`;
    return `Ready: a ${shape.inputs.length}-${shape.hidden.length}-${shape.outputs.length} network, `
        + `${plural(scenario.patternNames.length, 'training pattern')} and ${plural(testCount, 'test pattern')}.`;
}

// A file's name for a problem: the name of the file or built-in problem it
// came from, in letters, digits, _ and -.
const fileNameOf = (name) => `${name.replace(/\.json$/i, '').replace(/[^\w-]+/g, '_') || 'problem'}.json`;

export class ProblemPanel {
    // The problem part of the lab of `lab`; `taken(text, facts)` is told of
    // each problem the engine takes, text null for velmor's own story.
    constructor(lab, taken) {
        Object.assign(this, { lab, taken, text: null, name: 'velmor', asked: 0, resting: null, judging: Promise.resolve(true) });
        this.editor = new ProblemEditor(byId('lab-problem-fields'), () => this.rest());
        byId('lab-problem-choice').replaceChildren(...builtInProblems.map(({ name, title }) =>
            Object.assign(document.createElement('option'), { value: name, textContent: title })));
        this.say("velmor's own story.");
        this.showStory();
    }

    say(text) {
        byId('lab-problem-status').textContent = text;
    }

    // The built-in problem `name`, into the form and to the engine;
    // velmor's own is the story itself.
    async choose(name) {
        byId('lab-problem-choice').value = name;
        this.name = name;
        const text = await this.fetched(name);
        if (text === undefined)
            return;
        this.editor.show(problemObject(text));
        await this.judge(name === 'velmor' ? null : text);
    }

    async fetched(name) {
        try {
            const response = await fetch(new URL(`problems/${name}.json`, import.meta.url));
            if (!response.ok)
                throw new Error(`HTTP ${response.status}`);
            return await response.text();
        } catch (fault) {
            this.say(`The built-in problem ${name} could not be loaded (${fault.message}).`);
            return undefined;
        }
    }

    // Opens the page on the link's problem `text`: true when the engine
    // takes it; else the refusal is said, and the story stays.
    async open(text) {
        const object = problemObject(text);
        const taken = await this.judge(text, { keep: false });
        if (taken)
            this.editor.show(object);
        else
            await this.showStory();
        return taken;
    }

    // The story's file in the form, what was said kept, unless the form
    // has come to show another problem meanwhile.
    async showStory() {
        const text = await this.fetched('velmor');
        if (text !== undefined && this.editor.task === null)
            this.editor.show(problemObject(text));
    }

    // A change to the form: the engine judges it once the form rests.
    rest() {
        clearTimeout(this.resting);
        this.say('Changed: the lab checks the problem when you stop typing, or at Apply.');
        this.resting = setTimeout(() => this.judge(), restMs);
    }

    // A promise that the engine has judged the form's last change, so that
    // a run asked for after it trains what the form shows.
    settled() {
        return this.resting === null ? this.judging : this.judge();
    }

    // Sends `text` (the form's problem when none is given, null for the
    // story) to the engine; a later ask outdates an earlier one. With
    // `keep` false a refusal is said as the link's.
    judge(text = JSON.stringify(this.editor.task), options = {}) {
        clearTimeout(this.resting);
        this.resting = null;
        this.judging = this.judged(text, options);
        return this.judging;
    }

    async judged(text, { keep = true }) {
        const asked = ++this.asked;
        this.say('Checking the problem…');
        let facts;
        try {
            facts = await this.lab.take(text);
        } catch (fault) {
            facts = { refusal: fault.message };
        }
        if (asked !== this.asked)
            return false;
        if (facts.refusal !== '') {
            this.say(keep ? `Not taken: ${facts.refusal}` : `The link's problem is refused: ${facts.refusal} velmor's own story is kept.`);
            return false;
        }
        this.say(readyText(facts));
        if (text !== this.text) {
            this.text = text;
            this.taken(text, facts);
        }
        return true;
    }

    // A problem file: into the form once the engine takes it, since the
    // form draws only a whole problem; a refused one leaves the form as it
    // was, the refusal said with the file's line.
    async load(file) {
        if (file === undefined)
            return;
        const text = await file.text();
        if (await this.judge(text)) {
            this.name = file.name;
            this.editor.show(problemObject(text));
        }
    }

    save() {
        const { task } = this.editor;
        saveFile(fileNameOf(this.name), new Blob([`${JSON.stringify(task, null, 2)}\n`], { type: 'application/json' }));
    }
}
