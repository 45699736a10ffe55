// SPDX-License-Identifier: MIT
// A link that replays: Copy link puts the page's address with the replies
// typed so far in the clipboard; opening it types them into a fresh velmor,
// whose output is the native one byte for byte, and leaves the session
// open. A link that cannot be replayed changes nothing on the page but its
// plain message.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { commandPrompt, enter, pageUnderTest, runNative, screenOf } from './velmor_page.mjs';

const velmorPage = pageUnderTest();

// The clipboard, as the page writes it, in window.copiedLink.
function keepCopiedLink() {
    navigator.clipboard.writeText = async (text) => {
        window.copiedLink = text;
    };
}

async function click(page, selector) {
    const { x, y } = await page.evaluate((chosen) => {
        const button = document.querySelector(chosen);
        button.scrollIntoView({ block: 'center' });
        const box = button.getBoundingClientRect();
        return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    }, selector);
    await page.mouse.click(x, y);
}

const replies = ['l', '', 'r', 'y', 'n', 'n', 'y', 'n', 'y', 'x,é', 'l', '3'];

test('Copy link replays the replies in a fresh velmor, byte for byte, and leaves it open', { timeout: 60000 }, async () => {
    const typed = await velmorPage.open({ moduleHook: keepCopiedLink });
    for (const reply of replies)
        await typed.type(reply + enter);
    await click(typed.page, '#copy-link');
    const link = await typed.page.evaluate(() => window.copiedLink);
    assert.equal(new URL(link).hash, '#r=l,,r,y,n,n,y,n,y,x%2C%C3%A9,l,3');
    assert.match(await typed.page.evaluate(() => document.getElementById('status').textContent),
        /link to a session of these 12 replies is in the clipboard/);
    // The terminal has the focus again: a key goes to velmor.
    const keys = replies.map((reply) => reply + enter).join('');
    await typed.type(`x${enter}`);
    assert.equal(await typed.output(), runNative(`${keys}x${enter}`).output);
    await typed.page.close();

    const native = runNative(keys);
    const replayed = await velmorPage.open({ fragment: new URL(link).hash });
    await replayed.page.waitForFunction((length) => window.velmor.output.length >= length, native.output.length);
    assert.equal(await replayed.output(), native.output);
    assert.deepEqual(await replayed.screenLines(), screenOf(native.merged, replies));
    assert.equal(await replayed.status(), null);
    await replayed.type(`q${enter}`);
    const quit = runNative(`${keys}q${enter}`);
    assert.equal(await replayed.output(), quit.output);
    assert.equal(await replayed.status(), quit.status);
    assert.deepEqual(replayed.faults, []);
    await replayed.page.close();
});

// What a page shows besides its terminal and its status, and whether
// anything ran that a link's markup would have run.
const pageState = (page) => page.evaluate(() => ({
    elements: [...document.body.querySelectorAll('*')].filter((element) => !element.closest('#terminal'))
        .map((element) => element.tagName).join(' '),
    hacked: window.hacked ?? null,
    title: document.title,
}));

const markup = '<img src=x onerror=window.hacked=1>';
const hostileCases = [
    { name: 'markup', fragment: `#r=${markup}`, problem: 'its reply 1 is not encoded as Copy link encodes a reply' },
    { name: 'a reply of 600 bytes', fragment: `#r=l,${'5'.repeat(600)}`, problem: 'its reply 2: it is 600 bytes long, more than a reply line\'s 511' },
    { name: '10,000 replies', fragment: `#r=${Array(10000).fill('l,1').join(',')}`, problem: 'it holds 20000 replies, more than the 1000 a link may' },
    { name: 'broken encoding', fragment: '#r=l,%E0%A4%A', problem: 'its reply 2 is not encoded as Copy link encodes a reply' },
    { name: 'a key that edits the line', fragment: '#r=l%0D5,q%7F', problem: 'one holds a key that edits the line' },
    // At a terminal Delete erases: velmor would never read its byte.
    { name: 'a Delete alone', fragment: '#r=%7F', problem: 'one holds a key that edits the line' },
];

test('a link that cannot be replayed gives a plain message and a fresh session', { timeout: 60000 }, async () => {
    const plain = await velmorPage.open();
    const fresh = { screen: await plain.screenLines(), output: await plain.output(), state: await pageState(plain.page) };
    await plain.page.close();
    for (const { name, fragment, problem } of hostileCases) {
        const session = await velmorPage.open({ fragment });
        assert.equal(await session.page.evaluate(() => document.getElementById('status').textContent),
            `velmor is running: type your replies in the terminal. This link's replies are not typed: ${problem}.`, name);
        assert.equal(await session.output(), fresh.output, name);
        assert.deepEqual(await session.screenLines(), fresh.screen, name);
        assert.deepEqual(await pageState(session.page), fresh.state, name);
        await session.type(`q${enter}`);
        assert.equal(await session.output(), runNative(`q${enter}`).output, name);
        await session.page.close();
    }
});

test('markup encoded as Copy link encodes it is a reply like any other, typed as text', { timeout: 60000 }, async () => {
    const session = await velmorPage.open({ fragment: `#r=${encodeURIComponent(markup)}` });
    const native = runNative(`${markup}${enter}`);
    await session.page.waitForFunction((length) => window.velmor.output.length >= length, native.output.length);
    assert.equal(await session.output(), native.output);
    assert.ok((await session.output()).endsWith(commandPrompt));
    assert.deepEqual(await session.screenLines(), screenOf(native.merged, [markup]));
    assert.equal(await session.page.evaluate(() => [window.hacked ?? null, document.querySelectorAll('img').length]).then(String), ',0');
    await session.page.close();
});

test('a link opened in an open page starts a fresh velmor; another field of the fragment does not', { timeout: 60000 }, async () => {
    const session = await velmorPage.open();
    const { page } = session;
    await session.type(`x${enter}`);
    // The page has heard of the change, and is still the same page.
    await page.evaluate(() => new Promise((heard) => {
        window.addEventListener('hashchange', () => setTimeout(heard, 200), { once: true });
        window.beforeLink = true;
        location.hash = 'lab=1';
    }));
    assert.equal(await page.evaluate(() => window.beforeLink), true);
    const replies = ['l', '7'];
    const native = runNative(replies.map((reply) => reply + enter).join(''));
    await page.evaluate(() => {
        location.hash = 'r=l,7&lab=1';
    });
    await page.waitForFunction((length) => !window.beforeLink && window.velmor?.output.length >= length,
        native.output.length);
    assert.equal(await session.output(), native.output);
    assert.deepEqual(await session.screenLines(), screenOf(native.merged, replies));
    await page.close();
});
