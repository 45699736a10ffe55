// SPDX-License-Identifier: MIT
// The lab's runs in the page's link: the field lab= of its fragment
// (page_link.js), beside the replies' r=. Each run is its rate, momentum,
// start and iterations joined by commas, the runs joined by semicolons:
// #r=...&lab=0.2,0,1,3000;0.2,0.9,1,3000. Each figure is written in
// decimal, as String() writes a number, and read back only so.
import { linkFields } from '../shell/page_link.js';

const field = 'lab';
// The most runs a link holds, and so the lab's table: ten times a lesson's
// runs and more, few enough that a link stays a link.
export const mostLinkRuns = 100;
const settingNames = ['rate', 'momentum', 'start', 'iterations'];
const fieldNames = ['learning rate', 'momentum', 'start', 'number of iterations'];
const decimal = /^-?(\d+\.?\d*|\.\d+)(e[-+]?\d+)?$/i;

// The number that `text` writes in decimal, or undefined when it writes none.
export const decimalIn = (text) => (decimal.test(text) ? Number(text) : undefined);

// A field as the message quotes it: a long one is cut.
const quoted = (text) => JSON.stringify(text.length > 20 ? `${text.slice(0, 20)}…` : text);

// The run `text`, the link's run `number`, as { settings }, or as
// { refusal } when its fields are not four decimal numbers.
function linkedRun(text, number) {
    const fields = text.split(',');
    if (fields.length !== settingNames.length) {
        return { refusal: `Run ${number} of the link has ${fields.length} field${fields.length === 1 ? '' : 's'}, not the 4 of `
            + `its rate, momentum, start and iterations: ${quoted(text)}.` };
    }
    const figures = fields.map(decimalIn);
    const bad = figures.indexOf(undefined);
    if (bad >= 0) {
        return { refusal: `Run ${number} of the link: its ${fieldNames[bad]} must be a decimal number, not `
            + `${fields[bad] === '' ? 'an empty field' : quoted(fields[bad])}.` };
    }
    return { settings: Object.fromEntries(settingNames.map((name, k) => [name, figures[k]])) };
}

// The runs that the link at `hash` names, as { runs }, each { settings } or
// { refusal }, which says why it cannot run; or { refusal } for the whole
// field when it cannot be read or holds more than mostLinkRuns runs. The
// lab refuses settings out of its ranges when it runs them.
export function linkedRuns(hash = location.hash) {
    const fields = linkFields(hash);
    if (!fields.has(field) || fields.get(field) === '')
        return { runs: [] };
    let text;
    try {
        text = decodeURIComponent(fields.get(field));
    } catch {
        return { refusal: "The link's lab runs are not well encoded; none is run." };
    }
    const runs = text.split(';');
    if (runs.length > mostLinkRuns)
        return { refusal: `The link holds ${runs.length} lab runs, more than the ${mostLinkRuns} it may; none is run.` };
    return { runs: runs.map((run, k) => linkedRun(run, k + 1)) };
}

// Puts `runs` in the page's address, beside its other fields, without a
// new entry in the history; no runs, no field.
export function showRunsInLink(runs) {
    const fields = linkFields(location.hash);
    fields.delete(field);
    if (runs.length > 0)
        fields.set(field, runs.map((settings) => settingNames.map((name) => settings[name]).join(',')).join(';'));
    const hash = [...fields].map(([key, value]) => `${key}=${value}`).join('&');
    history.replaceState(history.state, '', `${location.pathname}${location.search}${hash ? `#${hash}` : ''}`);
}
