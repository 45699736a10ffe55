// SPDX-License-Identifier: MIT
// The guide that the site serves beside the page (guide.html, made from
// docs/guide.md when the site is built): reached from the page's link, it
// holds every figure of docs/guide.md in the same order, its tables cell
// for cell and velmor's quoted output line for line, shows both pictures,
// reads on a phone and at a desk without sideways scrolling, keeps to its
// own strict Content-Security-Policy, gives axe-core no violation, and links
// back to the page.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { commandPrompt, pageUnderTest } from './velmor_page.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
// The guide as committed, without the comments for its editors and test.
const guide = readFileSync(join(root, 'docs/guide.md'), 'utf8').replace(/<!--[^]*?-->\n?/g, '');
// Its text without the numbers of its numbered lists, which are markup:
// a figure that a wrapped line begins with is not, and stays.
const guideText = guide.replace(/^\d+\. /gm, '');

const velmorPage = pageUnderTest();

// axe-core (pinned), given to the guide as an expression to evaluate: its
// policy lets no script tag in, not even the test's own.
const axeSource = readFileSync(createRequire(join(root, 'web/package.json')).resolve('axe-core/axe.min.js'), 'utf8');

// Every policy violation in any document of the page, from its start: an
// init script, which open() takes as a hook's expression, evaluated in
// each new document.
const watchPolicy = `(() => {
    window.policyViolations = [];
    document.addEventListener('securitypolicyviolation', (event) =>
        window.policyViolations.push(\`\${event.violatedDirective} \${event.blockedURI}\`));
    return () => {};
})()`;

// The figures of a text in their order: numbers, with the guide's minus.
const figures = (text) => text.match(/−?\d+(?:\.\d+)?/g) ?? [];

// The Markdown tables of the guide, as rows of cells, the rule rows left out.
function markdownTables(text) {
    const tables = [];
    let inTable = false;
    for (const line of text.split('\n')) {
        if (!line.startsWith('|')) {
            inTable = false;
            continue;
        }
        if (!inTable)
            tables.push([]);
        inTable = true;
        if (!/^\|(-+\|)+$/.test(line))
            tables.at(-1).push(line.slice(1, -1).split('|').map((cell) => cell.trim()));
    }
    return tables;
}

const codeBlocks = (text) => [...text.matchAll(/^```text\n([^]*?)^```$/gm)].map((match) => match[1]);

// Clicks the link whose href is `href`, as a learner does, and waits until
// the document it leads to has loaded with its pictures.
async function follow(page, href) {
    const at = await page.evaluate((wanted) => {
        const link = [...document.querySelectorAll('a')].find((a) => a.getAttribute('href') === wanted);
        if (!link)
            return null;
        link.scrollIntoView({ block: 'center' });
        const box = link.getBoundingClientRect();
        return { x: box.left + Math.min(box.width / 2, 20), y: box.top + box.height / 2, url: link.href };
    }, href);
    assert.ok(at, `a link to ${href}`);
    await page.mouse.click(at.x, at.y);
    // Asked from here, since a wait inside the page ends with its document.
    const arrived = (url) => location.href === url && document.readyState === 'complete' &&
        [...document.images].every((image) => image.complete);
    for (const end = Date.now() + 10000; ; await new Promise((pause) => setTimeout(pause, 50))) {
        try {
            if (await page.evaluate(arrived, at.url))
                return;
        } catch {
            // the document that was asked went meanwhile
        }
        assert.ok(Date.now() < end, `the link to ${href} leads to ${at.url}`);
    }
}

async function openGuide(viewport) {
    const session = await velmorPage.open({ viewport, touch: viewport.width < 500, moduleHook: watchPolicy });
    await follow(session.page, 'guide.html');
    return session;
}

// The guide's text in document order, each picture by its alternative
// text.
const readGuide = () => {
    const texts = [];
    const walk = (node) => {
        if (node.nodeType === Node.TEXT_NODE)
            texts.push(node.data);
        if (node.nodeName === 'IMG')
            texts.push(node.alt);
        node.childNodes.forEach(walk);
    };
    walk(document.querySelector('main'));
    return {
        text: texts.join(''),
        tables: [...document.querySelectorAll('main table')].map((table) =>
            [...table.rows].map((row) => [...row.cells].map((cell) => cell.textContent.trim()))),
        code: [...document.querySelectorAll('main pre')].map((pre) => pre.textContent),
        pictures: [...document.images].map((image) => [image.getAttribute('src'), image.naturalWidth > 0]),
    };
};

test('the guide beside the page holds docs/guide.md, its every figure, table and quoted output, and both pictures', { timeout: 60000 }, async () => {
    const session = await openGuide({ width: 1280, height: 800 });
    const shown = await session.page.evaluate(readGuide);
    assert.deepEqual(figures(shown.text), figures(guideText));
    assert.ok(figures(guideText).length > 500, 'the guide has its figures');
    assert.deepEqual(shown.tables, markdownTables(guide));
    assert.deepEqual(shown.code, codeBlocks(guide));
    assert.deepEqual(shown.pictures, [['network.svg', true], ['learning_curve.svg', true]]);
    assert.deepEqual(session.faults, []);
    await session.page.close();
});

for (const viewport of [{ width: 390, height: 844 }, { width: 1280, height: 800 }]) {
    test(`at ${viewport.width}x${viewport.height} the guide reads without sideways scrolling, under its own strict policy, to axe without a violation, and leads back to the page`, { timeout: 60000 }, async () => {
        const session = await openGuide(viewport);
        const { page } = session;
        const look = await page.evaluate(() => {
            const table = document.querySelector('main .table');
            return {
                policy: document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content,
                sideways: document.documentElement.scrollWidth - document.documentElement.clientWidth,
                // The wide tables scroll in their own boxes, which Tab reaches.
                tableScrolls: getComputedStyle(table).overflowX === 'auto' && table.tabIndex === 0,
                widestTable: Math.max(...[...document.querySelectorAll('main table')].map((t) => t.scrollWidth)),
                textSize: parseFloat(getComputedStyle(document.querySelector('main p')).fontSize),
                lineLength: document.querySelector('main p').getBoundingClientRect().width,
                inline: document.querySelectorAll('script, style, [style]').length,
                violations: window.policyViolations,
            };
        });
        assert.equal(look.policy, "default-src 'none'; img-src 'self'; style-src 'self'; base-uri 'none'; form-action 'none'");
        assert.equal(look.sideways, 0);
        assert.ok(look.tableScrolls);
        assert.ok(look.textSize >= 16, `text of ${look.textSize}px`);
        assert.ok(look.lineLength <= 46 * 16, `lines ${look.lineLength}px long`);
        if (viewport.width < 500)
            assert.ok(look.widestTable > viewport.width, 'a table wider than a phone, which scrolls in its box');
        assert.equal(look.inline, 0);
        assert.deepEqual(look.violations, []);
        await page.evaluate(`(function () {\n${axeSource}\n}).call(window)`);
        const accessibility = await page.evaluate(async () => (await window.axe.run(document)).violations
            .map(({ id, help, nodes }) => `${id}: ${help} (${nodes.map((node) => node.target).join(', ')})`));
        assert.deepEqual(accessibility, []);

        await follow(page, './');
        await page.waitForFunction((prompt) => window.velmor?.output.endsWith(prompt), commandPrompt);
        assert.deepEqual(session.faults, []);
        await page.close();
    });
}
