// SPDX-License-Identifier: MIT
// The lab's panel: the settings of a run (velmor's own beside each), the
// presets that show the lessons, the chart of the runs over velmor's own
// settings' curves, and the table of runs, which the page's link keeps
// (lab_link.js). It also gives the page window.velmor.lab (lab.js). The
// runs train in the lab's worker: velmor and its panel go on meanwhile.
import { createLab, mostRate } from './lab.js';
import { LabChart, runColours } from './lab_chart.js';
import { runsInLink, showRunsInLink } from './lab_link.js';

const byId = (id) => document.getElementById(id);
const settingNames = ['rate', 'momentum', 'start', 'iterations'];

// The lessons: what momentum buys; a rate four times smaller, ten times
// larger and fifty times larger than velmor's; three other starts.
const presets = {
    momentum: (own) => [{ ...own, momentum: 0, iterations: 3000 }, { ...own, iterations: 3000 }],
    rate: (own) => [0.05, 2, mostRate].map((rate) => ({ ...own, rate, iterations: 3000 })),
    starts: (own) => [2, 3, 4].map((start) => ({ ...own, start, iterations: 1000 })),
};

// A field's text as a number, or the text itself when it is none, which
// the lab then refuses by name.
function numberIn(text) {
    const number = Number(text);
    return text.trim() !== '' && Number.isFinite(number) ? number : text;
}

const errorText = (error) => (error === 0 ? '0' : error.toPrecision(3));

class LabPanel {
    constructor(lab, own) {
        this.lab = lab;
        this.own = own; // velmor's settings, the most iterations, the names, the threshold
        this.runs = [];
        this.numbered = 0;
        this.ownErrors = null;
        this.chart = new LabChart(byId('lab-curve'), own.errorThreshold);
        this.status = byId('lab-status');
        const table = byId('lab-table');
        this.body = table.tBodies[0];
        table.tHead.rows[0].append(...own.patternNames.map((name) => {
            const head = document.createElement('th');
            head.scope = 'col';
            head.textContent = `${name}'s error`;
            return head;
        }));
        for (const name of ['rate', 'momentum', 'start'])
            byId(`lab-own-${name}`).textContent = String(own[name]);
        byId('lab-most-iterations').textContent = String(own.mostIterations);
        byId('lab-most-rate').textContent = String(mostRate);
        this.fill({ ...own, iterations: 1000 });
        byId('lab-form').addEventListener('submit', (event) => {
            event.preventDefault();
            this.runEach([this.settings()]);
        });
        byId('lab-own').addEventListener('click', () => this.fill({ ...own, iterations: this.settings().iterations }));
        for (const button of document.querySelectorAll('#lab-presets button'))
            button.addEventListener('click', () => this.runEach(presets[button.dataset.preset](this.ownSettings())));
        byId('lab-clear').addEventListener('click', () => {
            this.runs = [];
            this.show();
            this.status.textContent = 'No runs.';
        });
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

    // Runs each of `list` in turn, each into the table and the chart.
    async runEach(list) {
        for (const settings of list) {
            this.status.textContent = 'Training…';
            const began = performance.now();
            try {
                const result = await this.lab.run(settings);
                const ms = Math.round(performance.now() - began);
                this.runs.push({ number: ++this.numbered, settings, result });
                this.fill(settings);
                const { learntAt } = result;
                this.status.textContent = `Run ${this.numbered}: ${learntAt === null
                    ? `not all three learnt in ${settings.iterations} iterations`
                    : `all three learnt after ${learntAt} iterations`} (trained in ${ms} ms).`;
            } catch (fault) {
                this.status.textContent = fault.message;
                return;
            }
        }
        await this.show();
    }

    // The table, the chart of the last runs, one colour each, and the link.
    async show() {
        showRunsInLink(this.runs.map(({ settings }) => settings));
        const drawn = this.runs.slice(-runColours.length);
        this.body.replaceChildren(...this.runs.map((run) => this.row(run, drawn.indexOf(run))));
        byId('lab-empty').hidden = this.runs.length > 0;
        this.ownErrors ??= (await this.lab.run({ ...this.ownSettings(), iterations: this.own.mostIterations })).errors;
        const iterations = Math.max(3, ...drawn.map(({ settings }) => settings.iterations));
        this.chart.draw(this.ownErrors, drawn.map((run, k) => ({ colour: runColours[k], errors: run.result.errors })),
            this.runs.length > 0 ? iterations : 1000);
    }

    row({ number, settings, result }, colour) {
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
        const { learntAt, network } = result;
        const own = (name) => (settings[name] === this.own[name] ? " (velmor's)" : '');
        const cells = [
            `${settings.rate}${own('rate')}`, `${settings.momentum}${own('momentum')}`,
            `${settings.start}${own('start')}`, String(settings.iterations),
            learntAt === null ? 'not learnt' : String(learntAt),
            ...network.patternErrors.map(errorText),
        ];
        row.append(head, ...cells.map((text) => {
            const cell = document.createElement('td');
            cell.textContent = text;
            return cell;
        }));
        return row;
    }
}

const lab = createLab();
window.velmor.lab = lab;

// The panel is made when the lab is first opened, or at once when the link
// names runs, which it then runs.
const details = byId('lab-open');
let panel;
const openPanel = async () => {
    panel ??= lab.own().then((own) => {
        const made = new LabPanel(lab, own);
        made.show();
        return made;
    });
    return panel;
};
details.addEventListener('toggle', () => {
    if (details.open)
        openPanel();
});
const linked = runsInLink();
if (linked.length > 0) {
    details.open = true;
    openPanel().then((made) => made.runEach(linked));
}
