// SPDX-License-Identifier: MIT
// Keeping the session: "Save output" saves standard output byte for byte,
// "Save transcript" what the terminal showed (prompts, replies as they
// stand after erasing, standard error, the end note) as plain text; after
// either, the terminal has the focus back and Enter answers the prompt.
// The panel's files hold the engine's figures that the page shows: the
// network picture, the learning curve, the errors and a walk-through stage.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { assertTheLinks, assertTheUnits } from './picture_rules.mjs';
import { backspace, endNote, enter, pageUnderTest, pngIn, runNative, shownText } from './velmor_page.mjs';

const velmorPage = pageUnderTest();

async function saved(session, button) {
    const { name, bytes } = await session.saved(button);
    return { name, text: bytes.toString('utf8') };
}

for (const [button, name] of [['#save', 'velmor-output.txt'], ['#save-transcript', 'velmor-transcript.txt']]) {
    test(`after ${name} is saved, Enter answers the prompt`, { timeout: 60000 }, async () => {
        const session = await velmorPage.open();
        await session.type('l' + enter);
        assert.equal((await saved(session, button)).name, name);
        await session.type(enter);
        await session.type('q' + enter);
        await session.ended();
        assert.deepEqual(await session.savedNames(), [name]);
        assert.equal(await session.output(), runNative('l\n\nq\n').output);
        await session.page.close();
    });
}

test('the transcript is the text the terminal showed', { timeout: 60000 }, async () => {
    const typed = ['x', 'lz' + backspace, '', 'r', 'y', 'y', 'n' + backspace + 'y', 'n', 'é', 'n', 'q'];
    const replies = ['x', 'l', '', 'r', 'y', 'y', 'y', 'n', 'é', 'n', 'q'];
    const native = runNative(replies.map((reply) => reply + enter).join(''));
    const session = await velmorPage.open();
    for (const keys of typed)
        await session.type(keys + enter);
    await session.ended();
    const { text } = await saved(session, '#save-transcript');
    const merged = Buffer.from(native.merged, 'latin1').toString('utf8');
    assert.equal(text, `${shownText(merged, replies)}${endNote}\n`);
    await session.page.close();
});

// In the page: the saved SVG `text` read back, as a viewer shows it alone:
// each link's and unit's drawing by the ids in its name, the texts, the
// lit items, each curve's points in the axes' figures (from its ticks),
// and whether it paints as an image; beside them network() now.
async function svgIn(text) {
    const svg = new DOMParser().parseFromString(text, 'image/svg+xml').documentElement;
    const idsIn = (item) => [...item.getAttribute('aria-label').matchAll(/unit (\d+)\)/g)].map((m) => Number(m[1]));
    const channels = (colour) => colour.match(/\d+(\.\d+)?/g).map(Number);
    const drawnLinks = Array.from(svg.querySelectorAll('g[aria-label^="link"]'), (item) => {
        const line = item.querySelector('line');
        const [from, to] = idsIn(item);
        return { from, to, colour: channels(line.getAttribute('stroke')),
            dashed: line.getAttribute('stroke-dasharray') !== 'none', width: parseFloat(line.getAttribute('stroke-width')) };
    });
    const drawnUnits = Array.from(svg.querySelectorAll('g.unit'), (item) => ({
        id: idsIn(item)[0], fill: channels(item.querySelector('circle').getAttribute('fill')),
    }));
    const lit = Array.from(svg.querySelectorAll('g[role="img"]'), (item) => [item.getAttribute('aria-label'),
        item.classList.contains('lit'), Number(item.getAttribute('opacity'))]);
    const exponent = (label) => (/^10[⁻⁰¹²³⁴⁵⁶⁷⁸⁹]+$/.test(label)
        ? Number([...label.slice(2)].map((c) => '-0123456789'['⁻⁰¹²³⁴⁵⁶⁷⁸⁹'.indexOf(c)]).join(''))
        : Math.log10(Number(label)));
    const scale = (axis, at, figure) => {
        const ticks = Array.from(svg.querySelectorAll(`.tick.${axis}`), (tick) =>
            [Number(tick.querySelector('line').getAttribute(at)), figure(tick.querySelector('text').textContent)]);
        const [[p0, v0], [p1, v1]] = [ticks[0], ticks.at(-1)];
        return (p) => v0 + ((p - p0) / (p1 - p0)) * (v1 - v0);
    };
    const curves = svg.querySelector('.curves') && (() => {
        const [x, y] = [scale('x', 'x1', (label) => Number(label.replace(/\D/g, ''))), scale('y', 'y1', exponent)];
        return Array.from(svg.querySelectorAll('.curves path'), (path) => Array.from(
            path.getAttribute('d').matchAll(/[ML]([-\d.]+) ([-\d.]+)/g), ([, px, py]) => [x(Number(px)), y(Number(py))]));
    })();
    const image = new Image();
    image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(text)}`;
    await image.decode();
    const { units, links } = window.velmor.network();
    return {
        units, links, drawnLinks, drawnUnits, lit, curves, painted: image.naturalWidth > 0,
        size: [Number(svg.getAttribute('width')), Number(svg.getAttribute('height'))],
        texts: Array.from(svg.querySelectorAll('text'), (each) => each.textContent),
        table: Array.from(svg.querySelectorAll('.stage-table text'), (each) => each.textContent),
    };
}

describe("the panel's files", { timeout: 180000 }, () => {
    let session;
    const files = {};
    // Saves with the button `data-file` finds, and reads the file in the
    // page: its name and what svgIn or pngIn finds in it.
    const save = async (selector, colour) => {
        const { name, bytes } = await session.saved(selector);
        const read = name.endsWith('.svg') ? session.page.evaluate(svgIn, bytes.toString('utf8'))
            : name.endsWith('.png') ? session.page.evaluate(pngIn, [bytes.toString('base64'), colour])
                : bytes.toString('utf8');
        return { name, read: await read };
    };
    const blue = [0x21, 0x66, 0xac];
    const vermilion = [0xd5, 0x5e, 0x00];

    before(async () => {
        session = await velmorPage.open({ viewport: { width: 1280, height: 800 } });
        await session.page.evaluate(`window.svgIn = ${svgIn};`);
        files.untrained = await save('[data-file="network.svg"]');
        for (const reply of ['l', '', 'l', '5'])
            await session.type(reply + enter);
        for (const file of ['network.svg', 'network.png', 'learning-curve.svg', 'learning-curve.png', 'errors.csv'])
            files[file] = await save(`[data-file="${file}"]`, file.startsWith('network') ? blue : vermilion);
        files.engine = await session.page.evaluate(() => ({
            iterations: Array.from(window.velmor.errorIterations()),
            errors: Array.from(window.velmor.errors(), String),
            names: window.velmor.scenario().patternNames,
        }));
    });
    after(() => session?.page.close());

    test('the picture as SVG: every link and unit drawn as network() says, its key, alone', () => {
        assert.equal(files.untrained.name, 'velmor-network-before-training.svg');
        assertTheLinks(files.untrained.read, { bothSigns: false });
        const { name, read } = files['network.svg'];
        assert.equal(name, 'velmor-network-after-255-iterations.svg');
        assertTheLinks(read, { bothSigns: true });
        assertTheUnits(read);
        assert.ok(read.painted, 'the SVG paints alone');
        for (const key of ['positive weight', 'negative weight', 'output 0', 'output 1', 'The wider a link, the larger its weight.'])
            assert.ok(read.texts.includes(key), key);
        assert.ok(read.texts.includes("velmor's network after 255 iterations"));
    });

    test('the PNGs: twice the SVG, and drawn', () => {
        for (const kind of ['network', 'learning-curve']) {
            const [svg, png] = [files[`${kind}.svg`], files[`${kind}.png`]];
            assert.equal(png.name, svg.name.replace('.svg', '.png'));
            assert.deepEqual(png.read.size, svg.read.size.map((size) => 2 * size), kind);
            assert.ok(png.read.inked > 0.02, `${kind}: ${png.read.inked} of the pixels inked`);
            assert.ok(png.read.coloured > 200, `${kind}: ${png.read.coloured} pixels in its first colour`);
        }
    });

    test("the curve as SVG: each pattern's points at its cycles, the errors() of their iterations", () => {
        const { name, read } = files['learning-curve.svg'];
        assert.equal(name, 'velmor-learning-curve-after-255-iterations.svg');
        const { iterations, errors, names } = files.engine;
        assert.equal(read.curves.length, 3);
        read.curves.forEach((points, k) => {
            const expected = iterations.flatMap((iteration, at) => ((iteration - 1) % 3 === k
                ? [[iteration - k, Math.log10(Number(errors[at]))]] : []));
            assert.equal(points.length, expected.length, names[k]);
            const far = points.filter(([x, y], at) => Math.abs(x - expected[at][0]) > 0.5 || Math.abs(y - expected[at][1]) > 0.01);
            assert.deepEqual(far, [], names[k]);
            assert.ok(read.texts.includes(names[k]));
        });
        assert.ok(read.texts.includes('0.01: learnt below'));
    });

    test("the errors as CSV: every iteration's pattern and error, to the bit", () => {
        const { name, read } = files['errors.csv'];
        assert.equal(name, 'velmor-errors-after-255-iterations.csv');
        const { iterations, errors, names } = files.engine;
        assert.equal(iterations.length, 255);
        assert.equal(read, ['iteration,pattern,error', ...iterations.map((iteration, k) =>
            `${iteration},${names[(iteration - 1) % 3]},${errors[k]}`)].map((line) => `${line}\r\n`).join(''));
    });

    test('by the keyboard: after a Recognize, the picture named for it; a stage with its table', async () => {
        const { page } = session;
        for (const reply of ['r', 'n', 'y', 'n', 'y', 'y', 'n'])
            await session.type(reply + enter);
        // From the picture's one stop, Tab reaches its saves.
        await page.focus('#network g[tabindex="0"]');
        await page.keyboard.press('Tab');
        const recognized = await save(() => page.keyboard.press('Enter'));
        assert.equal(recognized.name, 'velmor-network-in-recognize-1-after-255-iterations.svg');
        assertTheUnits(recognized.read);
        await page.focus('#walk-open');
        await page.keyboard.press('Enter');
        await page.keyboard.press('ArrowRight');
        const shown = await page.evaluate(() => ({
            cells: Array.from(document.querySelectorAll('.walk-stage table caption, .walk-stage table th, .walk-stage table td'),
                (cell) => cell.textContent),
            results: Array.from(document.querySelectorAll('.walk-result dt'), (name) => `${name.textContent}: ${name.nextElementSibling.textContent}`),
            lit: Array.from(document.querySelectorAll('#network g[role="img"]'), (item) => [item.getAttribute('aria-label'), item.classList.contains('lit')]),
        }));
        assert.ok(shown.results.length > 0 && shown.lit.some(([, lit]) => lit));
        // From the stage's table, Tab reaches its saves.
        await page.focus('.walk-table');
        await page.keyboard.press('Tab');
        const png = await save(() => page.keyboard.press('Enter'), [0, 0, 0]);
        await page.keyboard.press('Tab');
        const stage = await save(() => page.keyboard.press('Enter'));
        assert.equal(stage.name, 'velmor-iteration-255-stage-2-of-26.svg');
        assert.deepEqual(stage.read.table, [...shown.cells, ...shown.results]);
        assert.deepEqual(stage.read.lit.map(([label, lit]) => [label, lit]), shown.lit);
        assert.ok(stage.read.lit.every(([, lit, opacity]) => opacity === (lit ? 1 : 0.25)));
        assert.equal(png.name, 'velmor-iteration-255-stage-2-of-26.png');
        assert.deepEqual(png.read.size, stage.read.size.map((size) => 2 * size));
        assert.ok(png.read.inked > 0.02, `${png.read.inked} of the pixels inked`);
    });
});
