// SPDX-License-Identifier: MIT
// A problem of the lab: a task for a network of velmor's shape at another
// size, as one JSON object (scenario/problem.hpp says each field), and its
// place in the page's link: the field problem= of the fragment
// (page_link.js) holds the problem's JSON text, UTF-8, in base64url
// (RFC 4648, without padding). The lab's engine is the one judge of a
// problem: nothing here checks one beyond reading its JSON; the engine
// takes it or words its refusal (lab_worker.js, take).
import { linkFields } from '../shell/page_link.js';

// The editor's bounds, which its add and remove buttons keep: those of the
// engine's tables (scenario/problem.hpp).
export const problemBounds = {
    questions: [1, 8], behaviours: [1, 8], hidden: [1, 8], patterns: [1, 16], tests: [0, 16],
};
// The built-in problems, served as lab/problems/NAME.json, velmor's own first.
export const builtInProblems = [
    { name: 'velmor', title: "velmor's own story" },
    { name: 'xor', title: 'xor' },
    { name: 'encoder', title: 'encoder' },
    { name: 'parity', title: 'parity' },
    { name: 'story_test', title: 'the story with test patterns' },
];

const field = 'problem';
// The longest problem text a link holds, in bytes of UTF-8: an 8-8-8
// problem with 16 training and 16 test patterns of long names takes about
// half of it; its base64url is a third longer, well within what browsers
// keep of an address.
export const mostLinkProblemBytes = 16384;

const encoder = new TextEncoder();

// The problem `given` (an object or its JSON text) as the JSON text sent to
// the engine: an object is written as JSON; a text is sent as it stands,
// so that the engine words what is wrong with it.
export function problemText(given) {
    return typeof given === 'string' ? given : JSON.stringify(given);
}

// The object that the JSON text `text` writes, or undefined when it
// writes none (the engine then says why).
export function problemObject(text) {
    try {
        const value = JSON.parse(text);
        return typeof value === 'object' && value !== null && !Array.isArray(value) ? value : undefined;
    } catch {
        return undefined;
    }
}

// The base64url of the UTF-8 of `text`.
export function linkEncoded(text) {
    const bytes = encoder.encode(text);
    let binary = '';
    for (const byte of bytes)
        binary += String.fromCharCode(byte);
    return btoa(binary).replaceAll('+', '-').replaceAll('/', '_').replace(/=+$/, '');
}

// The text that base64url `encoded` holds in UTF-8, or undefined when it
// is not base64url of UTF-8.
function linkDecoded(encoded) {
    if (!/^[A-Za-z0-9_-]*$/.test(encoded) || encoded.length % 4 === 1)
        return undefined;
    try {
        const binary = atob(encoded.replaceAll('-', '+').replaceAll('_', '/'));
        return new TextDecoder('utf-8', { fatal: true }).decode(Uint8Array.from(binary, (c) => c.charCodeAt(0)));
    } catch {
        return undefined;
    }
}

// The problem that the link at `hash` holds: { text }, its JSON text, for
// the engine to judge; {} when the link holds none; { refusal } when the
// field cannot be read or is longer than the cap.
export function linkedProblem(hash = location.hash) {
    const fields = linkFields(hash);
    if (!fields.has(field))
        return {};
    const encoded = fields.get(field);
    if (encoded.length > Math.ceil((mostLinkProblemBytes * 4) / 3))
        return { refusal: `The link's problem is longer than the ${mostLinkProblemBytes} bytes a link may hold; velmor's own story is kept.` };
    const text = linkDecoded(encoded);
    if (text === undefined)
        return { refusal: "The link's problem is not base64url of UTF-8 text; velmor's own story is kept." };
    return { text };
}

// Puts the problem `text` in the page's address, beside its other fields,
// without a new entry in the history; null (velmor's own story), no field.
// A problem longer than the cap stays out of the link, and the answer says
// so: false.
export function showProblemInLink(text) {
    const fields = linkFields(location.hash);
    fields.delete(field);
    const fits = text === null || encoder.encode(text).length <= mostLinkProblemBytes;
    if (text !== null && fits)
        fields.set(field, linkEncoded(text));
    const hash = [...fields].map(([key, value]) => `${key}=${value}`).join('&');
    history.replaceState(history.state, '', `${location.pathname}${location.search}${hash ? `#${hash}` : ''}`);
    return fits;
}
