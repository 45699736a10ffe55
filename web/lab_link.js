// SPDX-License-Identifier: MIT
// The lab's runs in the page's link: the field lab= of its fragment, whose
// fields are key=value joined by & (the replies are r=). Each run is its
// rate, momentum, start and iterations joined by commas, the runs joined
// by semicolons: #r=...&lab=0.2,0,1,3000;0.2,0.9,1,3000.

const field = 'lab';

// The fragment's fields, in their order, as [key, value] pairs.
function fieldsOf(hash) {
    return hash.replace(/^#/, '').split('&').filter((text) => text !== '').map((text) => {
        const at = text.indexOf('=');
        return at < 0 ? [text, ''] : [text.slice(0, at), text.slice(at + 1)];
    });
}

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
    const value = fieldsOf(hash).find(([key]) => key === field)?.[1] ?? '';
    return decoded(value).split(';').map((run) => run.split(',').map(Number))
        .filter((numbers) => numbers.length === 4 && numbers.every(Number.isFinite))
        .map(([rate, momentum, start, iterations]) => ({ rate, momentum, start, iterations }));
}

// Puts `runs` in the page's address, beside its other fields, without a
// new entry in the history; no runs, no field.
export function showRunsInLink(runs) {
    const others = fieldsOf(location.hash).filter(([key]) => key !== field);
    const runsText = runs.map(({ rate, momentum, start, iterations }) => [rate, momentum, start, iterations].join(','))
        .join(';');
    const fields = runs.length > 0 ? [...others, [field, runsText]] : others;
    const hash = fields.map(([key, value]) => `${key}=${value}`).join('&');
    history.replaceState(history.state, '', `${location.pathname}${location.search}${hash ? `#${hash}` : ''}`);
}
