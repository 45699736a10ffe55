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
    // iterations, the names, the threshold) and their errors, `ownErrors`.
    constructor(lab, own, ownErrors) {
        this.lab = lab;
        this.own = own;
        this.ownErrors = ownErrors;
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
        byId('lab-table').tHead.rows[0].append(...[...own.patternNames.map((name) => `${name}'s error`), 'Drawn']
            .map((text) => {
                const head = document.createElement('th');
                head.scope = 'col';
                head.textContent = text;
                return head;
            }));
        new ResizeObserver(() => this.signScrolling()).observe(byId('lab-runs'));
        for (const name of ['rate', 'momentum', 'start'])
            byId(`lab-own-${name}`).textContent = String(own[name]);
        byId('lab-most-iterations').textContent = String(own.mostIterations);
        this.fill({ ...own, iterations: 1000 });
        // A sweep fixes what it does not sweep at the run fields' settings,
        // and a cell of its map runs as a run of the table.
        this.sweeps = new SweepPanel(lab, own, () => {
            const { rate, momentum, start } = this.settings();
            return { rate, momentum, start };
        }, (settings) => this.ask([{ settings }]));
        this.show();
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

    // Queues each of `asked` ({ settings }, or { problem } that says why it
    // cannot run), numbered in turn, up to the table's most runs.
    ask(asked) {
        for (const { settings, problem } of asked) {
            const number = ++this.numbered;
            const held = this.runs.length + this.queue.length + (this.training === null ? 0 : 1);
            if (problem !== undefined)
                this.notes.push(problem);
            else if (held >= mostLinkRuns)
                this.notes.push(`Run ${number} is not run: the lab holds ${mostLinkRuns} runs at most, as its link does; clear the runs to run more.`);
            else
                this.queue.push({ number, settings });
        }
        this.show();
        this.train();
    }

    refuse(problem) {
        this.notes.push(problem);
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
                result = await this.lab.run(settings);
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
    }

    keep(number, settings, { errors, learntAt, network }, ms) {
        this.runs.push({ number, settings, learntAt, patternErrors: network.patternErrors, errors });
        this.fill(settings);
        const undrawn = this.runs.at(-runColours.length - 1);
        if (undrawn !== undefined)
            undrawn.errors = null;
        this.said = `Run ${number}: ${learntAt === null
            ? `not all three learnt in ${settings.iterations} iterations`
            : `all three learnt after ${learntAt} iterations`} (trained in ${ms} ms).`;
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
    }

    say(text) {
        this.said = text;
        byId('lab-status').textContent = [text, ...this.notes].join(' ');
    }

    // The status, the link (every run trained, in training or queued), the
    // table, and the chart of the last runs, one colour each.
    show() {
        this.say(this.said);
        showRunsInLink([...this.runs, ...(this.training === null ? [] : [this.training]), ...this.queue]
            .map(({ settings }) => settings));
        const drawn = this.runs.slice(-runColours.length);
        this.body.replaceChildren(...this.runs.map((run) => this.row(run, drawn.indexOf(run))));
        byId('lab-empty').hidden = this.runs.length > 0;
        const iterations = Math.max(3, ...drawn.map(({ settings }) => settings.iterations));
        this.chart.draw(this.ownErrors, drawn.map((run, k) => ({ number: run.number, colour: runColours[k], errors: run.errors })),
            this.runs.length > 0 ? iterations : 1000);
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
        const { errors } = await lab.run({ rate: own.rate, momentum: own.momentum, start: own.start,
            iterations: own.mostIterations });
        return new LabPanel(lab, own, errors);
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
    whenReady((made) => made.ask([{ settings: made.settings() }]))();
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
for (const button of document.querySelectorAll('#lab-saves button'))
    button.addEventListener('click', whenReady((made) => made.save(button.dataset.file)));
for (const button of document.querySelectorAll('#lab button'))
    button.disabled = false;
status.textContent = 'No runs.';
details.addEventListener('toggle', () => {
    if (details.open)
        openPanel().catch(() => {});
});
const linked = linkedRuns();
if (linked.problem !== undefined || linked.runs.length > 0) {
    details.open = true;
    whenReady((made) => (linked.problem === undefined ? made.ask(linked.runs) : made.refuse(linked.problem)))();
}
