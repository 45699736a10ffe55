// SPDX-License-Identifier: MIT
// The lab's runs in the page's link: the field lab= of its fragment
// (page_link.js), beside the replies' r=. Each run is its rate, momentum,
// start and iterations joined by commas, the runs joined by semicolons:
// #r=...&lab=0.2,0,1,3000;0.2,0.9,1,3000.
import { linkFields } from '../shell/page_link.js';

const field = 'lab';

// The field's text, or none when it is not well encoded.
function decoded(text) {
    try {
        return decodeURIComponent(text);
    } catch {
        return '';
    }
}

// The runs that the link at `hash` names; a run whose fields are not four
// numbers is left out (the lab refuses those out of its ranges).
export function runsInLink(hash = location.hash) {
    const value = linkFields(hash).get(field) ?? '';
    return decoded(value).split(';').map((run) => run.split(',').map(Number))
        .filter((numbers) => numbers.length === 4 && numbers.every(Number.isFinite))
        .map(([rate, momentum, start, iterations]) => ({ rate, momentum, start, iterations }));
}

// Puts `runs` in the page's address, beside its other fields, without a
// new entry in the history; no runs, no field.
export function showRunsInLink(runs) {
    const fields = linkFields(location.hash);
    fields.delete(field);
    if (runs.length > 0)
        fields.set(field, runs.map(({ rate, momentum, start, iterations }) => [rate, momentum, start, iterations].join(','))
            .join(';'));
    const hash = [...fields].map(([key, value]) => `${key}=${value}`).join('&');
    history.replaceState(history.state, '', `${location.pathname}${location.search}${hash ? `#${hash}` : ''}`);
}
