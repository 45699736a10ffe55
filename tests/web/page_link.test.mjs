// SPDX-License-Identifier: MIT
// The link's fragment on its own (web/shell/page_link.js): its fields, the
// replies of its r field and what cannot be replayed, and the link that
// Copy link writes.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { linkFields, linkReplies, linkTo, mostReplies } from '../../web/shell/page_link.js';

test('the fields of a fragment, by key, the first of a key twice counting', () => {
    assert.deepEqual([...linkFields('#r=l,5&lab=a%20b&flag&r=q')],
        [['r', 'l,5'], ['lab', 'a%20b'], ['flag', '']]);
    assert.deepEqual([...linkFields('')], []);
    assert.equal(linkReplies(linkFields('#lab=1')), null);
});

const replayCases = [
    { fragment: '#r=l,,r,y,n,n,y,n,y', replies: ['l', '', 'r', 'y', 'n', 'n', 'y', 'n', 'y'] },
    { fragment: '#r=', replies: [''] },
    { fragment: '#lab=x&r=x%2Cy,%C3%A9%20%09', replies: ['x,y', 'é \t'] },
    { fragment: `#r=${'a'.repeat(511)}`, replies: ['a'.repeat(511)] },
    { fragment: `#r=${Array(mostReplies).fill('q').join(',')}`, replies: Array(mostReplies).fill('q') },
];

test('the replies of a link, decoded', () => {
    for (const { fragment, replies } of replayCases)
        assert.deepEqual(linkReplies(linkFields(fragment)), { replies }, fragment);
});

const refusedCases = [
    { fragment: `#r=${'a'.repeat(512)}`, refusal: /reply 1: it is 512 bytes long, more than a reply line's 511/ },
    { fragment: `#r=l,${'%C3%A9'.repeat(256)}`, refusal: /reply 2: it is 512 bytes/ },
    { fragment: `#r=${Array(mostReplies + 1).fill('q').join(',')}`, refusal: /1001 replies, more than the 1000/ },
    { fragment: '#r=l,%E0%A4%A', refusal: /reply 2 is not encoded/ },
    { fragment: '#r=%FF', refusal: /reply 1 is not encoded/ },
    { fragment: '#r=%3Cimg%20src=x%3E', refusal: /reply 1 is not encoded/ },
    { fragment: '#r=a b', refusal: /reply 1 is not encoded/ },
];

test('a link that cannot be replayed says why', () => {
    for (const { fragment, refusal } of refusedCases)
        assert.match(linkReplies(linkFields(fragment)).refusal, refusal, fragment);
});

test('Copy link writes the replies into the r field, and keeps the other fields', () => {
    const replies = ['l', '', 'r', 'x,y', 'é', '<b>'];
    const link = linkTo('http://127.0.0.1:8000/index.html#lab=1&r=old', replies);
    assert.equal(link, 'http://127.0.0.1:8000/index.html#r=l,,r,x%2Cy,%C3%A9,%3Cb%3E&lab=1');
    assert.deepEqual(linkReplies(linkFields(new URL(link).hash)), { replies });
    assert.equal(linkTo('http://127.0.0.1:8000/#r=l', []), 'http://127.0.0.1:8000/');
});
