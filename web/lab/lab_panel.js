// SPDX-License-Identifier: MIT
// The lab's panel: the settings of a run (velmor's own beside each), the
// presets that show the lessons, the chart of the runs over velmor's own
// settings' curves, and the table of runs, which the page's link keeps
// (lab_link.js), and the sweep's form and map (lab_sweep_panel.js). It
// also gives the page window.velmor.lab (lab.js). The runs train in the
// lab's worker, one after another from the panel's queue, and a sweep on
// its pool of workers: velmor and its panel go on meanwhile.
import { createLab, mostRate } from './lab.js';
import { powersOfTen } from '../panel/learning_curve.js';
import { saveFile } from '../shell/save_file.js';
import { LabChart, floorPower, runColours } from './lab_chart.js';
import { decimalIn, linkedRuns, mostLinkRuns, showRunsInLink } from './lab_link.js';
import { drawNetwork } from './lab_network.js';
import { fillOutputs } from './lab_outputs.js';
import { linkedProblem, showProblemInLink } from './lab_problem.js';
import { ProblemPanel } from './lab_problem_panel.js';
import { SweepPanel } from './lab_sweep_panel.js';

const byId = (id) => document.getElementById(id);
const settingNames = ['rate', 'momentum', 'start', 'iterations'];

// The lessons: what momentum buys; a rate four times smaller, ten times
// larger and fifty times larger than velmor's; three other starts.
const presets = {
    momentum: (own) => [{ ...own, momentum: 0, iterations: 3000 }, { ...own, iterations: 3000 }],
    rate: (own) => [0.05, 2, mostRate].map((rate) => ({ ...own, rate, iterations: 3000 })),
    starts: (own) => [2, 3, 4].map((start) => ({ ...own, start, iterations: 1000 })),
};

// A field's text as a number, or the text itself when it is no decimal
// number, which the lab then refuses by name.
const numberIn = (text) => decimalIn(text.trim()) ?? text;

const errorText = (error) => (error === 0 ? '0' : error.toPrecision(3));
const learntText = (learntAt) => (learntAt === null ? 'not learnt' : String(learntAt));
// A field of a CSV file: quoted when it holds a comma, a quote or a line end.
const csvField = (text) => (/[",\r\n]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text);
// The runs drawn, in words.
const drawnText = (drawn) => (drawn.length === 0 ? 'no run yet'
    : drawn.length === 1 ? `run ${drawn[0].number}` : `runs ${drawn[0].number} to ${drawn.at(-1).number}`);
// The runs of `left`, which a Cancel leaves untrained, in words.
const notRun = (left) => (left.length === 1 ? `run ${left[0].number} was not run`
    : `runs ${left[0].number} to ${left.at(-1).number} were not run`);

class LabPanel {
    // The panel of `lab`, with velmor's `own` settings (and the most
    // iterations, the names, the threshold), their run `ownRun` ({ errors,
    // testErrors }) and what the engine holds of the story, `story` (the
    // lab's take).
    constructor(lab, own, ownRun, story) {
        this.lab = lab;
        this.own = own;
        this.ownRun = ownRun;
        this.problem = null; // the problem the runs train, its JSON text; null for the story
        this.facts = story; // what the engine holds of it: shape, scenario, testCount
        // The runs trained, each { number, settings, learntAt, patternErrors,
        // errors }: only the runs drawn keep their errors.
        this.runs = [];
        this.queue = []; // the runs asked for and not yet trained, { number, settings }
        this.training = null; // the run in training, as those of the queue
        this.era = 0; // a Cancel or Clear ends the runs asked for before it
        this.numbered = 0;
        this.said = 'No runs.';
        this.notes = []; // the runs refused, each a sentence, until Clear
        this.chart = new LabChart(byId('lab-curve'), own.errorThreshold);
        this.body = byId('lab-table').tBodies[0];
        this.settingHeads = [...byId('lab-table').tHead.rows[0].cells];
        this.head();
        new ResizeObserver(() => this.signScrolling()).observe(byId('lab-runs'));
        for (const name of ['rate', 'momentum', 'start'])
            byId(`lab-own-${name}`).textContent = String(own[name]);
        byId('lab-most-iterations').textContent = String(own.mostIterations);
        this.fill({ ...own, iterations: 1000 });
        // A sweep fixes what it does not sweep at the run fields' settings,
        // and a cell of its map runs as a run of the table.
        this.sweeps = new SweepPanel(lab, own, () => {
            const { rate, momentum, start } = this.settings();
            return { rate, momentum, start, problem: this.problem };
        }, (settings) => this.ask([{ settings }]), () => this.facts.scenario.patternNames);
        this.problems = new ProblemPanel(lab, (text, facts) => this.useProblem(text, facts));
        this.show();
    }

    // The table's head: the settings, each training pattern's error, Drawn.
    head() {
        byId('lab-table').tHead.rows[0].replaceChildren(...this.settingHeads,
            ...[...this.facts.scenario.patternNames.map((name) => `${name}'s error`), 'Drawn'].map((text) => {
                const head = document.createElement('th');
                head.scope = 'col';
                head.textContent = text;
                return head;
            }));
    }

    // The runs train the problem `text` from now on, the engine holding
    // `facts` of it: the runs of another problem are cleared, and velmor's
    // own settings' curves are those of this problem.
    async useProblem(text, facts) {
        this.clear();
        Object.assign(this, { problem: text, facts, ownRun: { errors: [], testErrors: [] } });
        this.head();
        this.show();
        const { rate, momentum, start } = this.own;
        try {
            const ownRun = await this.lab.run({ rate, momentum, start, iterations: this.own.mostIterations, problem: text });
            if (this.problem === text) {
                this.ownRun = ownRun;
                this.show();
            }
        } catch (fault) {
            if (this.problem === text)
                this.refuse(`velmor's own settings on this problem: ${fault.message}`);
        }
    }

    ownSettings() {
        const { rate, momentum, start } = this.own;
        return { rate, momentum, start };
    }

    settings() {
        return Object.fromEntries(settingNames.map((name) => [name, numberIn(byId(`lab-${name}`).value)]));
    }

    fill(settings) {
        for (const name of settingNames)
            byId(`lab-${name}`).value = String(settings[name]);
    }

    fillOwn() {
        this.fill({ ...this.own, iterations: this.settings().iterations });
    }

    lesson(name) {
        this.ask(presets[name](this.ownSettings()).map((settings) => ({ settings })));
    }

    // Queues each of `asked` ({ settings }, or { refusal } that says why it
    // cannot run), numbered in turn, up to the table's most runs.
    ask(asked) {
        for (const { settings, refusal } of asked) {
            const number = ++this.numbered;
            const held = this.runs.length + this.queue.length + (this.training === null ? 0 : 1);
            if (refusal !== undefined)
                this.notes.push(refusal);
            else if (held >= mostLinkRuns)
                this.notes.push(`Run ${number} is not run: the lab holds ${mostLinkRuns} runs at most, as its link does; clear the runs to run more.`);
            else
                this.queue.push({ number, settings });
        }
        this.show();
        this.train();
    }

    refuse(refusal) {
        this.notes.push(refusal);
        this.show();
    }

    // Trains the queue's runs one after another, each into the table and
    // the chart; a refused run is named, and the rest go on.
    async train() {
        if (this.training !== null)
            return;
        while (this.queue.length > 0) {
            const era = this.era;
            this.training = this.queue.shift();
            const { number, settings } = this.training;
            this.say(`Training run ${number}${this.queue.length > 0 ? ` (${this.queue.length} more to come)` : ''}…`);
            const began = performance.now();
            let result;
            try {
                result = await this.lab.run({ ...settings, problem: this.problem });
            } catch (fault) {
                if (era === this.era)
                    this.notes.push(`Run ${number}: ${fault.message}`);
            }
            if (era !== this.era)
                return;
            this.training = null;
            if (result !== undefined)
                this.keep(number, settings, result, Math.round(performance.now() - began));
            this.show();
        }
        this.showLast();
    }

    keep(number, settings, { errors, testErrors, learntAt, network, outputs }, ms) {
        // Only the last run keeps its network and outputs, which the
        // picture and the table show.
        if (this.runs.length > 0) {
            delete this.runs.at(-1).network;
            delete this.runs.at(-1).outputs;
        }
        this.runs.push({ number, settings, learntAt, patternErrors: network.patternErrors, errors, testErrors, network, outputs });
        this.fill(settings);
        const undrawn = this.runs.at(-runColours.length - 1);
        if (undrawn !== undefined)
            Object.assign(undrawn, { errors: null, testErrors: null });
        this.said = `Run ${number}: ${learntAt === null
            ? `not every pattern learnt in ${settings.iterations} iterations`
            : `every pattern learnt after ${learntAt} iterations`} (trained in ${ms} ms).`;
    }

    // The network of the last run and the trained network's outputs for
    // each pattern against its targets, once the queue is done; none before
    // a run.
    showLast() {
        const last = this.runs.at(-1);
        byId('lab-result').hidden = last === undefined;
        if (last === undefined)
            return;
        const { shape, scenario } = this.facts;
        byId('lab-result-run').textContent = String(last.number);
        drawNetwork(byId('lab-network'), {
            shape, scenario, network: last.network,
            title: `The network of run ${last.number} at its end: ${shape.inputs.length} inputs, `
                + `${shape.hidden.length} hidden units and ${shape.outputs.length} outputs, as the table below gives its outputs`,
        });
        fillOutputs(byId('lab-outputs'), last.outputs, scenario);
    }

    // Ends the run in training and the queue; the runs trained stay.
    cancel() {
        const left = [...(this.training === null ? [] : [this.training]), ...this.queue];
        ++this.era;
        this.training = null;
        this.queue = [];
        this.lab.cancel();
        this.said = left.length > 0 ? `Cancelled: ${notRun(left)}.` : 'No run to cancel.';
        this.show();
    }

    clear() {
        this.cancel();
        this.runs = [];
        this.notes = [];
        this.said = 'No runs.';
        this.show();
        this.showLast();
    }

    say(text) {
        this.said = text;
        byId('lab-status').textContent = [text, ...this.notes].join(' ');
    }

    // The status, the link (every run trained, in training or queued), the
    // table, and the chart of the last runs, one colour each.
    show() {
        this.say(this.said);
        showProblemInLink(this.problem);
        showRunsInLink([...this.runs, ...(this.training === null ? [] : [this.training]), ...this.queue]
            .map(({ settings }) => settings));
        const drawn = this.runs.slice(-runColours.length);
        this.body.replaceChildren(...this.runs.map((run) => this.row(run, drawn.indexOf(run))));
        byId('lab-empty').hidden = this.runs.length > 0;
        const iterations = Math.max(3, ...drawn.map(({ settings }) => settings.iterations));
        const { scenario, testCount } = this.facts;
        this.chart.draw(this.ownRun, drawn.map((run, k) => ({ ...run, colour: runColours[k] })),
            this.runs.length > 0 ? iterations : 1000,
            this.problem === null ? null : { patterns: scenario.patternNames.length, tests: testCount });
        byId('lab-chart-story').hidden = this.problem !== null;
        byId('lab-chart-problem').hidden = this.problem === null;
        byId('lab-drawn').textContent = drawnText(drawn);
        this.signScrolling();
    }

    // The sign that the table scrolls shows while it does.
    signScrolling() {
        const box = byId('lab-runs');
        byId('lab-scroll-sign').hidden = box.scrollWidth <= box.clientWidth;
    }

    row({ number, settings, learntAt, patternErrors }, colour) {
        const row = document.createElement('tr');
        const head = document.createElement('th');
        head.scope = 'row';
        if (colour >= 0) {
            const key = document.createElement('span');
            key.className = 'lab-key';
            key.style.background = runColours[colour];
            head.append(key);
        }
        head.append(String(number));
        const own = (name) => (settings[name] === this.own[name] ? " (velmor's)" : '');
        const cells = [
            `${settings.rate}${own('rate')}`, `${settings.momentum}${own('momentum')}`,
            `${settings.start}${own('start')}`, String(settings.iterations),
            learntText(learntAt), ...patternErrors.map(errorText), colour >= 0 ? 'yes' : 'no',
        ];
        row.append(head, ...cells.map((text) => {
            const cell = document.createElement('td');
            cell.textContent = text;
            return cell;
        }));
        return row;
    }

    // The table as a CSV file: its header, then each run's figures as the
    // engine gave them, every double in the fewest digits that give it back.
    csv() {
        const drawn = this.runs.slice(-runColours.length);
        const head = Array.from(byId('lab-table').tHead.rows[0].cells, (cell) => cell.textContent);
        const rows = this.runs.map(({ number, settings, learntAt, patternErrors }, k) => [number,
            ...settingNames.map((name) => settings[name]), learntText(learntAt), ...patternErrors,
            drawn.includes(this.runs[k]) ? 'yes' : 'no']);
        return [head, ...rows].map((fields) => fields.map((field) => csvField(String(field))).join(',')).join('\r\n') + '\r\n';
    }

    // Saves the chart or the table as `kind` says.
    async save(kind) {
        const files = {
            png: async () => ['velmor-lab-chart.png', await this.chart.png()],
            svg: () => ['velmor-lab-chart.svg', new Blob([this.chart.svgText()], { type: 'image/svg+xml' })],
            csv: () => ['velmor-lab-runs.csv', new Blob([this.csv()], { type: 'text/csv' })],
        };
        saveFile(...await files[kind]());
    }
}

const lab = createLab();
window.velmor.lab = lab;
byId('lab-most-rate').textContent = String(mostRate);
[byId('lab-floor').textContent] = powersOfTen(null, [floorPower]);

// The panel is made when the lab is first opened, or at once when the link
// names runs, once velmor's own settings and their errors have come from
// the lab's engine; a panel that fails to come says why, and the next
// click tries afresh.
const details = byId('lab-open');
const status = byId('lab-status');
let panel;
const openPanel = () => {
    panel ??= (async () => {
        status.textContent = "Loading the lab's engine…";
        const own = await lab.own();
        const story = await lab.take(null);
        const ownRun = await lab.run({ rate: own.rate, momentum: own.momentum, start: own.start,
            iterations: own.mostIterations });
        const made = new LabPanel(lab, own, ownRun, story);
        // The sweeps' workers load their engines, off the page's thread, as
        // soon as the learner comes to the sweep's form, so that its Run
        // starts at once, and again each time the learner comes back after
        // the pool was ended (idle, cancelled, or with the runs of another
        // problem); a lab only opened for its runs makes none.
        for (const type of ['focusin', 'pointerover'])
            byId('lab-sweep').addEventListener(type, () => lab.warm());
        return made;
    })().catch((fault) => {
        panel = undefined;
        status.textContent = fault.message;
        throw fault;
    });
    return panel;
};
// What the controls do, from the moment this module runs: a click before
// the panel is ready waits for it, in the order clicked.
const whenReady = (act) => () => openPanel().then(act, () => {});
byId('lab-form').addEventListener('submit', (event) => {
    event.preventDefault();
    whenReady(async (made) => {
        await made.problems.settled();
        made.ask([{ settings: made.settings() }]);
    })();
});
byId('lab-own').addEventListener('click', whenReady((made) => made.fillOwn()));
for (const button of document.querySelectorAll('#lab-presets button'))
    button.addEventListener('click', whenReady((made) => made.lesson(button.dataset.preset)));
byId('lab-cancel').addEventListener('click', whenReady((made) => made.cancel()));
byId('lab-clear').addEventListener('click', whenReady((made) => made.clear()));
byId('lab-sweep-form').addEventListener('submit', (event) => {
    event.preventDefault();
    whenReady((made) => made.sweeps.run())();
});
byId('lab-sweep-cancel').addEventListener('click', whenReady((made) => made.sweeps.cancel()));
byId('lab-problem-form').addEventListener('submit', (event) => {
    event.preventDefault();
    whenReady((made) => made.problems.judge())();
});
byId('lab-problem-choice').addEventListener('change', (event) => {
    whenReady((made) => made.problems.choose(event.target.value))();
});
byId('lab-problem-file').addEventListener('change', (event) => {
    whenReady((made) => made.problems.load(event.target.files[0]))();
});
byId('lab-problem-save').addEventListener('click', whenReady((made) => made.problems.save()));
for (const button of document.querySelectorAll('#lab-saves button'))
    button.addEventListener('click', whenReady((made) => made.save(button.dataset.file)));
for (const button of document.querySelectorAll('#lab button'))
    button.disabled = false;
status.textContent = 'No runs.';
details.addEventListener('toggle', () => {
    if (details.open)
        openPanel().catch(() => {});
});
// A link's problem is taken before its runs, which train it; a problem
// that the engine refuses is said, and the page opens on the story, its
// runs not run.
const linked = linkedRuns();
const linkedTask = linkedProblem();
if (linked.refusal !== undefined || linked.runs.length > 0 || Object.keys(linkedTask).length > 0) {
    details.open = true;
    whenReady(async (made) => {
        if (linkedTask.refusal !== undefined) {
            made.problems.say(linkedTask.refusal);
            made.show();
        } else if (linkedTask.text !== undefined && !(await made.problems.open(linkedTask.text))) {
            made.show();
        } else if (linked.refusal === undefined) {
            made.ask(linked.runs);
        } else {
            made.refuse(linked.refusal);
        }
    })();
}
