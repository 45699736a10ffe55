// SPDX-License-Identifier: MIT
// The page's link: its fragment is a list of `key=value` fields joined by
// `&`. The field `r` holds the replies of a session, each encoded by
// encodeURIComponent and joined by commas (`#r=l,,r,y,n,n,y,n,y`); other
// fields belong to other parts of the page, and a key that none knows is
// ignored. The field `ex`, `ex=1`, opens the walk-through of the iteration
// that the replies train to as an exercise. Only data comes out of a link:
// texts, never markup.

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
export function replyRefusal(reply) {
    const bytes = encoder.encode(reply).length;
    return bytes > replyLineBytes
        ? `it is ${bytes} bytes long, more than a reply line's ${replyLineBytes}`
        : null;
}

// The replies of the `r` field of `fields` as { replies }, or, when they
// cannot be replayed, { refusal } that says why in plain words; null when
// there is no `r` field. A reply must be encoded exactly as Copy link
// encodes it.
export function linkReplies(fields) {
    if (!fields.has('r'))
        return null;
    const encoded = fields.get('r').split(',');
    if (encoded.length > mostReplies)
        return { refusal: `it holds ${encoded.length} replies, more than the ${mostReplies} a link may` };
    const replies = [];
    for (const [index, text] of encoded.entries()) {
        let reply;
        try {
            reply = decodeURIComponent(text);
        } catch {
            reply = null;
        }
        if (reply === null || encodeURIComponent(reply) !== text)
            return { refusal: `its reply ${index + 1} is not encoded as Copy link encodes a reply` };
        const refusal = replyRefusal(reply);
        if (refusal !== null)
            return { refusal: `its reply ${index + 1}: ${refusal}` };
        replies.push(reply);
    }
    return { replies };
}

// Whether the `ex` field of `fields` asks for the exercise, as
// { exercise: true }, or, when its value is not 1, { refusal } that says so
// in plain words; null when there is no `ex` field.
export function linkExercise(fields) {
    if (!fields.has('ex'))
        return null;
    const value = fields.get('ex');
    if (value === '1')
        return { exercise: true };
    const quoted = value.length <= 12 ? `"${value}"` : `a value of ${value.length} characters`;
    return { refusal: `its field ex holds ${quoted}, and only ex=1 opens the exercise` };
}

// The address `href` with its fragment's fields as `change(fields)` leaves
// them, in their order.
function withFields(href, change) {
    const url = new URL(href);
    const fields = linkFields(url.hash);
    change(fields);
    url.hash = [...fields].map(([key, value]) => `${key}=${value}`).join('&');
    return url.href;
}

// The address `href` with `replies` as the `r` field of its fragment, first,
// the other fields kept; with no replies, without an `r` field.
export function linkTo(href, replies) {
    return withFields(href, (fields) => {
        const others = [...fields].filter(([key]) => key !== 'r');
        fields.clear();
        if (replies.length > 0)
            fields.set('r', replies.map(encodeURIComponent).join(','));
        others.forEach(([key, value]) => fields.set(key, value));
    });
}

// The address `href` with the field `key` set to `value` (written as it
// stands), or taken away when `value` is null, the other fields kept.
export function linkWith(href, key, value) {
    return withFields(href, (fields) => (value === null ? fields.delete(key) : fields.set(key, value)));
}
