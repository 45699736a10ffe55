// SPDX-License-Identifier: MIT
// The lab's sweep form: which settings, their ranges and steps, the
// iterations; Run sweep and Cancel sweep; its progress; and the map of the
// sweep (lab_map.js) with its legend and the table of its cells. The
// settings not swept are those of the lab's run fields.
import { decimalIn } from './lab_link.js';
import { SweepMap, figureText, learntScale } from './lab_map.js';

const byId = (id) => document.getElementById(id);
const numberIn = (text) => decimalIn(text.trim()) ?? text;

// The form's first grid: rates from a quarter of velmor's to twenty-five
// times it, across momenta from none to almost 1.
const firstGrid = {
    first: { setting: 'rate', from: 0.05, to: 5, steps: 20 },
    second: { setting: 'momentum', from: 0, to: 0.95, steps: 20 },
    iterations: 3000,
};

// The legend's entries: each bin of the scale of a problem of `patterns`
// training patterns, then the marks.
function legendItems(own, patterns) {
    const swatch = (colour) => {
        const key = document.createElement('span');
        key.className = 'lab-key';
        key.style.background = colour;
        return key;
    };
    const item = (...children) => {
        const made = document.createElement('li');
        made.append(...children);
        return made;
    };
    return [
        ...learntScale(patterns).map(({ from, upTo, colour }) => item(swatch(colour), `${from} to ${upTo}`)),
        item('× (white) never learnt within the iterations'),
        item(`○ velmor's own settings (rate ${own.rate}, momentum ${own.momentum}); ▼ over starts, the bar of start ${own.start}`),
    ];
}

export class SweepPanel {
    // The form of `lab`, with velmor's `own` settings; `fixed()` gives the
    // run fields' settings and the problem the lab holds, `runCell(settings)`
    // runs a cell as a lab run, and `patternNames()` names the problem's
    // training patterns.
    constructor(lab, own, fixed, runCell, patternNames) {
        Object.assign(this, { lab, own, fixed, patternNames, handle: null });
        this.map = new SweepMap(byId('lab-map'), byId('lab-map-figures'), own, runCell);
        this.legend(patternNames().length);
        for (const key of ['first', 'second']) {
            const { setting, from, to, steps } = firstGrid[key];
            byId(`lab-sweep-${key}`).value = setting;
            Object.entries({ from, to, steps }).forEach(([name, value]) => { byId(`lab-sweep-${key}-${name}`).value = String(value); });
        }
        byId('lab-sweep-iterations').value = String(firstGrid.iterations);
    }

    // The sweep that the form asks for, or { refusal }.
    request() {
        const axis = (key) => ['from', 'to', 'steps'].map((name) => numberIn(byId(`lab-sweep-${key}-${name}`).value));
        const [first, second] = [byId('lab-sweep-first').value, byId('lab-sweep-second').value];
        if (first === second)
            return { refusal: `Sweep over and And over name the same setting, ${first}; choose another, or nothing.` };
        const over = { [first]: axis('first'), ...(second === '' ? {} : { [second]: axis('second') }) };
        const beside = Object.fromEntries(Object.entries(this.fixed()).filter(([name]) => !(name in over)));
        return { request: { over, ...beside, iterations: numberIn(byId('lab-sweep-iterations').value) } };
    }

    say(text) {
        byId('lab-sweep-status').textContent = text;
    }

    // The legend of a map of a problem of `patterns` training patterns.
    legend(patterns) {
        byId('lab-map-legend').replaceChildren(...legendItems(this.own, patterns));
    }

    async run() {
        this.handle?.cancel();
        const { request, refusal } = this.request();
        if (refusal !== undefined) {
            this.say(refusal);
            return;
        }
        const progress = byId('lab-sweep-progress');
        let tenths = 0;
        const began = performance.now();
        const drawing = this.drawAsCellsComeIn(this.patternNames().length);
        const handle = this.lab.sweep({
            ...request,
            onProgress: (report) => {
                const { done, total } = report;
                progress.value = done / total;
                if (Math.floor((10 * done) / total) > tenths) {
                    tenths = Math.floor((10 * done) / total);
                    this.say(`Sweep: ${done} of ${total} cells done…`);
                }
                drawing.cellIn(report);
            },
        });
        this.handle = handle;
        this.say('Sweep: starting…');
        progress.value = 0;
        progress.hidden = false;
        try {
            const swept = await handle;
            drawing.stop();
            this.show(swept, Math.round(performance.now() - began));
        } catch (fault) {
            drawing.stop();
            if (this.handle === handle)
                this.say(fault.message);
        } finally {
            if (this.handle === handle) {
                this.handle = null;
                progress.hidden = true;
            }
        }
    }

    // Draws the map as a sweep's cells come in, at most once a frame, each
    // frame the cells come in since the last: the map and its legend, of
    // a problem of `patterns` training patterns, begin at the first cell,
    // whose report gives the axes, and stop() ends the drawing, so that no
    // frame draws after the sweep's end.
    drawAsCellsComeIn(patterns) {
        let begun = false;
        let arrived = [];
        let frame = 0;
        const draw = () => {
            frame = 0;
            this.map.add(arrived);
            arrived = [];
        };
        return {
            cellIn: ({ total, axes, index, cell }) => {
                if (!begun) {
                    begun = true;
                    byId('lab-map-figure').hidden = false;
                    this.legend(patterns);
                    this.map.begin(axes, total);
                }
                arrived.push({ index, cell });
                if (frame === 0)
                    frame = requestAnimationFrame(draw);
            },
            stop: () => cancelAnimationFrame(frame),
        };
    }

    cancel() {
        if (this.handle === null)
            this.say('No sweep to cancel.');
        else
            this.handle.cancel();
    }

    show(swept, ms) {
        const never = swept.cells.filter(({ learntAt }) => learntAt === null).length;
        this.say(`Sweep of ${swept.cells.length} cells done in ${ms} ms: ${swept.cells.length - never} learnt every pattern, ${never} never did.`);
        for (const id of ['lab-map-figure', 'lab-map-figures', 'lab-map-cells'])
            byId(id).hidden = false;
        this.map.draw(swept);
        this.ownNote(swept.axes);
        const head = byId('lab-map-table').tHead.rows[0];
        head.replaceChildren(...[...swept.axes.map(({ setting }) => setting), 'All learnt after',
            ...this.patternNames().map((name) => `${name}'s error`)].map((text) => {
            const cell = document.createElement('th');
            cell.scope = 'col';
            cell.textContent = text;
            return cell;
        }));
        byId('lab-map-table').tBodies[0].replaceChildren(...this.map.rows().map((fields) => {
            const row = document.createElement('tr');
            row.append(...fields.map((text) => {
                const cell = document.createElement('td');
                cell.textContent = text;
                return cell;
            }));
            return row;
        }));
    }

    // Where velmor's own settings are, when the grid leaves them out.
    ownNote(axes) {
        const outside = axes.filter(({ setting, values }) => {
            const [low, high] = [Math.min(values[0], values.at(-1)), Math.max(values[0], values.at(-1))];
            return this.own[setting] < low || this.own[setting] > high;
        });
        byId('lab-map-own-note').textContent = outside.length === 0 ? ''
            : `velmor's own ${outside.map(({ setting }) => `${setting}, ${figureText(this.own[setting])},`).join(' and ')} lies outside this sweep.`;
    }
}
