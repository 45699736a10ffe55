// SPDX-License-Identifier: MIT
// The page's link: its fragment is a list of `key=value` fields joined by
// `&`. The field `r` holds the replies of a session, each encoded by
// encodeURIComponent and joined by commas (`#r=l,,r,y,n,n,y,n,y`); other
// fields belong to other parts of the page, and a key that none knows is
// ignored. Only data comes out of a link: texts, never markup.

// The longest reply that velmor reads whole: a reply line holds 511 bytes,
// its newline included, so a longer one would be cut or split in two.
export const replyLineBytes = 511;
// The most replies a link replays: hundreds of commands, far more than a
// lesson types, and few enough that a link stays a link.
export const mostReplies = 1000;

const encoder = new TextEncoder();

// The fields of `fragment` (with its `#` or without) by key, in their order;
// a field without `=` has the empty value; of a key given twice, the first
// counts. Values stay as the link writes them, encoded.
export function linkFields(fragment) {
    const fields = new Map();
    for (const field of fragment.replace(/^#/, '').split('&')) {
        if (field === '')
            continue;
        const at = field.indexOf('=');
        const key = at < 0 ? field : field.slice(0, at);
        if (!fields.has(key))
            fields.set(key, at < 0 ? '' : field.slice(at + 1));
    }
    return fields;
}

// What is wrong with `reply` for a link, or null: a link replays only
// replies that velmor reads whole.
export function replyProblem(reply) {
    const bytes = encoder.encode(reply).length;
    return bytes > replyLineBytes
        ? `it is ${bytes} bytes long, more than a reply line's ${replyLineBytes}`
        : null;
}

// The replies of the `r` field of `fields` as { replies }, or, when they
// cannot be replayed, { problem } that says why in plain words; null when
// there is no `r` field. A reply must be encoded exactly as Copy link
// encodes it.
export function linkReplies(fields) {
    if (!fields.has('r'))
        return null;
    const encoded = fields.get('r').split(',');
    if (encoded.length > mostReplies)
        return { problem: `it holds ${encoded.length} replies, more than the ${mostReplies} a link may` };
    const replies = [];
    for (const [index, text] of encoded.entries()) {
        let reply;
        try {
            reply = decodeURIComponent(text);
        } catch {
            reply = null;
        }
        if (reply === null || encodeURIComponent(reply) !== text)
            return { problem: `its reply ${index + 1} is not encoded as Copy link encodes a reply` };
        const problem = replyProblem(reply);
        if (problem !== null)
            return { problem: `its reply ${index + 1}: ${problem}` };
        replies.push(reply);
    }
    return { replies };
}

// The address `href` with `replies` as the `r` field of its fragment, the
// other fields kept; with no replies, without an `r` field.
export function linkTo(href, replies) {
    const url = new URL(href);
    const fields = linkFields(url.hash);
    fields.delete('r');
    const written = [...fields].map(([key, value]) => `${key}=${value}`);
    if (replies.length > 0)
        written.unshift(`r=${replies.map(encodeURIComponent).join(',')}`);
    url.hash = written.join('&');
    return url.href;
}
