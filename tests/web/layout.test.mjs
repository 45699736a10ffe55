// SPDX-License-Identifier: MIT
// The page on any screen: from a narrow phone to a desk, it never scrolls
// sideways, the terminal's width fits its box and long lines wrap as a
// terminal wraps them; the panel stands beside the terminal on a wide
// screen and below it on a narrow one; the network's names are readable and
// clear of each other and of the units. On a touch screen, keys under the
// terminal type into it.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { can, endNote, enter, pageUnderTest, runNative, screenOf } from './velmor_page.mjs';

const velmorPage = pageUnderTest();

const wolf = ['y', 'y', 'y', 'n', 'n', 'n'];

// Where the page's parts stand, and how wide the page is. `inside` is the
// black box of the terminal within its padding (the box's own and that of
// the terminal's element), `screen` the rows and columns drawn in it.
const measured = () => {
    const box = (selector) => document.querySelector(selector).getBoundingClientRect().toJSON();
    const inside = box('#terminal');
    for (const padded of ['#terminal', '#terminal .xterm']) {
        const style = getComputedStyle(document.querySelector(padded));
        inside.left += parseFloat(style.paddingLeft);
        inside.right -= parseFloat(style.paddingRight);
        inside.top += parseFloat(style.paddingTop);
        inside.bottom -= parseFloat(style.paddingBottom);
    }
    const { terminal } = window.velmor;
    return {
        pageWidth: document.documentElement.scrollWidth,
        windowWidth: window.innerWidth,
        inside,
        screen: box('#terminal .xterm-screen'),
        cols: terminal.cols,
        rows: terminal.rows,
        wrapped: [...Array(window.velmor.terminal.buffer.active.length).keys()]
            .some((y) => window.velmor.terminal.buffer.active.getLine(y).isWrapped),
        session: box('.session'),
        panel: box('#panel'),
        // The width of a native scroll bar of the terminal's viewport.
        nativeScrollBar: (({ offsetWidth, clientWidth }) => offsetWidth - clientWidth)(
            document.querySelector('#terminal .xterm-viewport')),
    };
};

// The network's picture: its box, the boxes of its units and of their
// names, and the size of the names' type in CSS px (the font size in the
// picture's units, scaled as the picture is).
const networkMeasured = () => {
    const svg = document.querySelector('#network svg');
    const box = (shown) => shown.getBoundingClientRect().toJSON();
    return {
        picture: box(svg),
        units: [...svg.querySelectorAll('circle')].map(box),
        names: [...svg.querySelectorAll('text')].map((name) => ({
            text: name.textContent,
            ...box(name),
            type: parseFloat(getComputedStyle(name).fontSize) *
                svg.getBoundingClientRect().width / svg.viewBox.baseVal.width,
        })),
    };
};

const within = (inner, outer) => inner.left >= outer.left && inner.right <= outer.right &&
    inner.top >= outer.top && inner.bottom <= outer.bottom;
const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

for (const [width, height, panelStands] of [[320, 640, 'below'], [390, 844, 'below'], [1280, 800, 'beside']]) {
    test(`at ${width} px wide`, { timeout: 60000 }, async () => {
        const replies = ['l', '', 'r', ...wolf];
        const native = runNative(replies.map((reply) => reply + enter).join(''));
        const session = await velmorPage.open({ viewport: { width, height } });
        for (const reply of replies)
            await session.type(reply + enter);
        const shown = await session.page.evaluate(measured);
        assert.ok(shown.pageWidth <= shown.windowWidth, `the page is ${shown.pageWidth} px wide`);
        assert.equal(shown.nativeScrollBar, 0);
        // The rows and columns stand within the box and fill it: less than a
        // row is left below the last, and the columns leave room for the
        // scroll bar.
        const { inside, screen, rows } = shown;
        const layout = JSON.stringify({ inside, screen, rows });
        assert.ok(screen.left >= inside.left && screen.right <= inside.right, layout);
        assert.ok(screen.width > (inside.right - inside.left) * 0.85, layout);
        assert.ok(screen.top >= inside.top && screen.bottom <= inside.bottom, layout);
        assert.ok(inside.bottom - screen.bottom < screen.height / rows, layout);
        // The longest line, the advice to learn more, is 56 characters.
        assert.equal(shown.wrapped, shown.cols < 56, `${shown.cols} columns`);
        assert.deepEqual(await session.screenLines(), screenOf(native.merged, replies));
        if (panelStands === 'beside')
            assert.ok(shown.panel.left >= shown.session.right, JSON.stringify(shown));
        else
            assert.ok(shown.panel.top >= shown.session.bottom, JSON.stringify(shown));
        // Every name at least 11.5 px type, inside the picture, clear of the
        // other names and of every unit.
        const { picture, units, names } = await session.page.evaluate(networkMeasured);
        assert.equal(units.length, 17);
        assert.equal(names.length, 17);
        for (const unit of units)
            assert.ok(within(unit, picture), JSON.stringify({ unit, picture }));
        names.forEach((name, at) => {
            assert.ok(name.type >= 11.5, `${name.text}: ${name.type} px`);
            assert.ok(within(name, picture), JSON.stringify({ name, picture }));
            for (const other of [...names.slice(at + 1), ...units])
                assert.ok(!overlap(name, other), JSON.stringify({ name, other }));
        });
        assert.deepEqual(session.faults, []);
        await session.page.close();
    });
}

// The names' width is the font's that the browser finds: at every width
// of a phone, where the picture is narrowest for its names, each stands
// inside the picture, at least 11.5 px tall and clear of the units, in
// the font that each browser falls back to (DejaVu Sans on Debian).
test('from 320 to 460 px wide, every name of the network stands inside its picture', { timeout: 60000 }, async (t) => {
    const session = await velmorPage.open({ viewport: { width: 320, height: 640 } });
    for (const width of [320, 340, 360, 375, 390, 412, 430, 447, 448, 449, 460]) {
        await session.page.setViewportSize({ width, height: 640 });
        await session.page.waitForFunction((wide) => window.innerWidth === wide && new Promise((drawn) =>
            requestAnimationFrame(() => requestAnimationFrame(() => drawn(true)))), width);
        const { picture, units, names } = await session.page.evaluate(networkMeasured);
        const smallest = Math.min(...names.map((name) => name.type));
        const at = `${width} px`;
        t.diagnostic(`${at}: the picture ${picture.width.toFixed(1)} px wide, names at least ${smallest.toFixed(2)} px`);
        for (const name of names) {
            assert.ok(within(name, picture), `${at}: ${JSON.stringify({ name, picture })}`);
            assert.ok(name.type >= 11.5, `${at}: ${name.text}: ${name.type} px`);
            for (const unit of units)
                assert.ok(!overlap(name, unit), `${at}: ${JSON.stringify({ name, unit })}`);
        }
    }
    assert.deepEqual(session.faults, []);
    await session.page.close();
});

// On a phone the page's end note breaks at spaces on the screen, as the
// page's own text; the terminal would break it inside a word.
test('at 320 px wide, the end note breaks between words', { timeout: 60000 }, async () => {
    const session = await velmorPage.open({ viewport: { width: 320, height: 640 } });
    await session.type('q' + enter);
    await session.ended();
    // The note is parsed in a later task than the end (screenLines).
    const rows = await session.page.evaluate(async () => {
        const { terminal } = window.velmor;
        await new Promise((parsed) => terminal.write('', parsed));
        const buffer = terminal.buffer.active;
        const all = [...Array(buffer.length).keys()].map((y) => buffer.getLine(y));
        const first = all.findIndex((line) => line.translateToString(true).startsWith('velmor has ended'));
        return all.slice(first).map((line) => ({ text: line.translateToString(true), wrapped: line.isWrapped }))
            .filter(({ text }) => text !== '');
    });
    const cols = await session.page.evaluate(() => window.velmor.terminal.cols);
    assert.ok(cols < endNote.length, `${cols} columns`);
    assert.ok(rows.length > 1, JSON.stringify(rows));
    assert.ok(rows.every(({ wrapped }) => !wrapped), JSON.stringify(rows));
    assert.equal(rows.map(({ text }) => text).join(' '), endNote);
    assert.deepEqual(session.faults, []);
    await session.page.close();
});

// A window that narrows, as a phone turns or a window is made small, takes
// the terminal to its new width; the terminal's hidden input box, left
// where the cursor stood, does not widen the page, and the prompt's line
// wraps whole.
test('narrowed from a desk to a phone, the page still does not scroll sideways', { timeout: 60000 }, async () => {
    const session = await velmorPage.open({ viewport: { width: 1280, height: 800 } });
    await session.page.setViewportSize({ width: 320, height: 640 });
    await session.page.waitForFunction(() => window.velmor.terminal.cols < 40);
    const shown = await session.page.evaluate(measured);
    assert.ok(shown.pageWidth <= shown.windowWidth, `the page is ${shown.pageWidth} px wide`);
    assert.ok(within(shown.screen, shown.inside), JSON.stringify(shown));
    // The prompt's line wraps whole at the new width, and the reply typed
    // next follows it on that line (the terminal may leave blanks between:
    // it places the cursor as the wrapping leaves it).
    await session.type('l' + enter);
    const lines = await session.screenLines();
    assert.match(lines.at(-5), /^Enter Command \(Learn, Recognize, Quit\) => +l$/);
    assert.deepEqual(lines.slice(-4), ['', '\tLEARN MODE'.replace('\t', ' '.repeat(8)), '', 'Enter # iterations (default is 250 )  ']);
    await session.page.close();
});

const touchKeysShown = (session) => session.page.evaluate(() =>
    getComputedStyle(document.getElementById('touch-keys')).display !== 'none');

// Only Chromium's driver emulates a touch screen (docs/web.md).
test('on a touch screen, the keys under the terminal type into it', {
    timeout: 60000, skip: !can.touch && 'the driver of this engine emulates no touch screen',
}, async () => {
    const taps = ['l', 'Enter', 'Enter', 'r', 'Enter', 'y', 'Backspace', 'n', 'Enter',
        ...['y', 'y', 'n', 'n', 'n'].flatMap((answer) => [answer, 'Enter'])];
    const native = runNative(['l', '', 'r', 'n', 'y', 'y', 'n', 'n', 'n', 'q'].map((reply) => reply + enter).join(''));
    const session = await velmorPage.open({ viewport: { width: 390, height: 844 }, touch: true });
    assert.equal(await touchKeysShown(session), true);
    const tap = (key) => session.page.tap(`#touch-keys button[data-key="${key}"]`);
    for (const key of taps)
        await tap(key);
    await session.page.waitForFunction(() => window.velmor.output.includes('Little Red Riding Hood: ') &&
        window.velmor.output.endsWith('=> '));
    // No key took the focus: the screen keyboard stays closed.
    assert.notEqual(await session.page.evaluate(() => document.activeElement.tagName), 'BUTTON');
    // A tap on a unit shows its figures: the Recognize's output, and no
    // delta of the training.
    await session.page.tap('#network g[aria-label="Screams (output unit 9)"] circle');
    const { output } = await session.page.evaluate(() => window.velmor.network().units[9]);
    assert.equal(await session.page.textContent('#figures'),
        `Screams (output unit 9), in the last Recognize: output ${output}. A Recognize sets no delta: ` +
        'the deltas of iteration 250 (the Wolf pattern) are in the walk-through.');
    await tap('q');
    await tap('Enter');
    await session.ended();
    assert.equal(await session.output(), native.output);
    assert.equal(await session.status(), native.status);
    await session.page.close();
});

test('at a desk with a mouse, the touch keys stay hidden', { timeout: 60000 }, async () => {
    const session = await velmorPage.open();
    assert.equal(await touchKeysShown(session), false);
    await session.page.close();
});
