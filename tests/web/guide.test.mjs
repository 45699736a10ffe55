// SPDX-License-Identifier: MIT
// The guide that the site serves beside the page (guide.html, made from
// docs/guide.md when the site is built): reached from the page's link, it
// holds every figure of docs/guide.md in the same order, its tables cell
// for cell and velmor's quoted output line for line, shows both pictures,
// reads on a phone and at a desk without sideways scrolling, its pictures'
// labels as large as the page's, keeps to its own strict
// Content-Security-Policy, gives axe-core no violation, and links back to
// the page. Its contents list every heading, each with a link to itself,
// and every link it holds leads to a part of it or a file of the site: its
// links into the page replay their replies there, or run their lab runs.
// The page on problem files (problems.html, from docs/problems.md), reached
// from the lab, holds its tables and examples and reads as the guide does.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { can, commandPrompt, enter, pageUnderTest, runNative } from './velmor_page.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
// The guide as committed, without the comments for its editors and test.
// The guide as its page shows it: each "try it" comment its link, the
// other comments gone, as tools/doc_page.mjs makes them.
const guide = readFileSync(join(root, 'docs/guide.md'), 'utf8')
    .replace(/<!-- velmor TRY (\S+) \| ([^]*?) -->/g, '[$2](index.html#$1)')
    .replace(/<!--[^]*?-->\n?/g, '');
// Its text without the numbers of its numbered lists and the targets of
// its links, which are markup: a figure that a wrapped line begins with is
// not, and stays.
const guideText = guide.replace(/^\d+\. /gm, '').replace(/\]\([^)]*\)/g, ']');

const velmorPage = pageUnderTest();
const engineState = process.env.VELMOR_ENGINE_STATE ?? join(root, 'build/test/tools/engine_state');
// The page's exp, as the lab's engine is built, is glibc's without fused
// multiply-add.
const withoutFma = { ...process.env, GLIBC_TUNABLES: 'glibc.cpu.hwcaps=-FMA,-AVX2' };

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

const codeBlocks = (text) => [...text.matchAll(/^```\w*\n([^]*?)^```$/gm)].map((match) => match[1]);

// Clicks the link whose href is `href`, as a learner does, and waits until
// the document it leads to has loaded with its pictures.
async function follow(page, href) {
    const at = await page.evaluate((wanted) => {
        const link = [...document.querySelectorAll('a')].find((a) => a.getAttribute('href') === wanted);
        if (!link)
            return null;
        link.scrollIntoView({ block: 'center' });
        // The first line's box: a link that wraps covers two lines' width.
        const [box] = link.getClientRects();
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

// The height of the smallest text of the picture at `href` (an SVG drawn
// in pixels) when it is shown `width` pixels wide.
async function smallestLabel(href, width) {
    const svg = await (await fetch(href)).text();
    const drawn = Number(/<svg\b[^>]*?\swidth="([\d.]+)"/.exec(svg)[1]);
    const sizes = [...svg.matchAll(/font-size(?:="|:\s*)([\d.]+)/g)].map((match) => Number(match[1]));
    assert.ok(sizes.length > 0, `${href} has text`);
    return Math.min(...sizes) * width / drawn;
}

// The documents beside the page, each reached as a learner reaches it:
// the guide from the page's header, the page on problem files from the
// lab's part on problems, once the lab, opened, has its engine's problem.
// The guide has a table wider than a phone.
const documents = [
    { name: 'the guide', href: 'guide.html', reach: async () => {}, wideTable: true },
    {
        name: 'the page on problem files', href: 'problems.html', wideTable: false,
        async reach(page) {
            await page.evaluate(() => { document.getElementById('lab-open').open = true; });
            await page.waitForFunction(() => document.getElementById('lab-problem-fields').childElementCount > 0,
                null, { timeout: 60000 });
        },
    },
];

async function openDocument(viewport, { href, reach }) {
    const session = await velmorPage.open({ viewport, touch: viewport.width < 500, moduleHook: watchPolicy });
    await reach(session.page);
    await follow(session.page, href);
    return session;
}

const openGuide = (viewport) => openDocument(viewport, documents[0]);

// The guide's text in document order, each picture by its alternative
// text.
const readGuide = () => {
    const texts = [];
    const walk = (node) => {
        if (node.classList?.contains('contents'))
            return;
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

test('the page on problem files, reached from the lab, holds docs/problems.md, its every table and example', { timeout: 60000 }, async () => {
    const session = await openDocument({ width: 1280, height: 800 }, documents[1]);
    const problems = readFileSync(join(root, 'docs/problems.md'), 'utf8');
    const shown = await session.page.evaluate(readGuide);
    // Its tables name the fields as code, which the page shows in code's type.
    assert.deepEqual(shown.tables, markdownTables(problems).map((rows) =>
        rows.map((cells) => cells.map((cell) => cell.replaceAll('`', '')))));
    assert.deepEqual(shown.code, codeBlocks(problems));
    assert.equal(shown.code.length, 2);
    assert.ok(shown.text.includes('A problem holds at most\n65,536 bytes'));
    assert.deepEqual(session.faults, []);
    await session.page.close();
});

for (const viewport of [{ width: 390, height: 844 }, { width: 1280, height: 800 }]) for (const doc of documents) {
    test(`at ${viewport.width}x${viewport.height} ${doc.name} reads without sideways scrolling, under its own strict policy, to axe without a violation, and leads back to the page`, { timeout: 60000 }, async () => {
        const session = await openDocument(viewport, doc);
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
                // Each picture, at the width it is drawn, in its own box.
                pictures: [...document.querySelectorAll('main img')].map((image) => {
                    const box = image.closest('.picture');
                    return {
                        href: image.src,
                        width: image.getBoundingClientRect().width,
                        scrolls: getComputedStyle(box).overflowX === 'auto' && box.tabIndex === 0,
                        cut: box.scrollWidth > box.clientWidth,
                    };
                }),
                violations: window.policyViolations,
            };
        });
        assert.equal(look.policy, "default-src 'none'; img-src 'self'; style-src 'self'; base-uri 'none'; form-action 'none'");
        assert.equal(look.sideways, 0);
        assert.ok(look.tableScrolls);
        assert.ok(look.textSize >= 16, `text of ${look.textSize}px`);
        assert.ok(look.lineLength <= 46 * 16, `lines ${look.lineLength}px long`);
        if (viewport.width < 500 && doc.wideTable)
            assert.ok(look.widestTable > viewport.width, 'a table wider than a phone, which scrolls in its box');
        assert.equal(look.inline, 0);
        for (const { href, width, scrolls, cut } of look.pictures) {
            const label = await smallestLabel(href, width);
            assert.ok(label >= 11, `${href}: labels of ${label.toFixed(1)}px`);
            assert.ok(scrolls, `${href} scrolls in its box`);
            // Wider than a phone, each scrolls there; a desk shows it whole.
            assert.equal(cut, viewport.width < 500, `${href} scrolls only on a phone`);
        }
        // WebKit's driver runs no script in the guide before its own
        // (docs/web.md): the policy is watched in the other engines.
        if (can.everyDocument)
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

test('the guide\'s contents list every heading, and each heading has an id from its words and a link to it that the keyboard reaches', { timeout: 60000 }, async () => {
    const session = await openGuide({ width: 1280, height: 800 });
    const { page } = session;
    const shown = await page.evaluate(() => ({
        headings: [...document.querySelectorAll('main :is(h1, h2, h3)')].filter((heading) => !heading.closest('.contents'))
            .map((heading) => {
                const link = heading.nextElementSibling;
                const box = link?.getBoundingClientRect();
                return {
                    level: Number(heading.tagName[1]), id: heading.id, text: heading.textContent,
                    link: link?.getAttribute('href'), name: link?.getAttribute('aria-label'), mark: link?.textContent,
                    visible: box !== undefined && box.width > 0 && box.height > 0,
                };
            }),
        contents: [...document.querySelectorAll('.contents a')].map((link) => ({
            level: link.parentElement.parentElement.closest('li') ? 3 : 2,
            href: link.getAttribute('href'),
            text: link.textContent,
        })),
    }));
    const ids = shown.headings.map(({ id }) => id);
    assert.equal(new Set(ids).size, ids.length, 'every id once');
    for (const { id, text, link, name, mark, visible } of shown.headings) {
        assert.match(id, /^[a-z0-9]+(-[a-z0-9]+)*$/, text);
        assert.deepEqual({ link, name, mark, visible }, { link: `#${id}`, name: `Link to this part: ${text}`, mark: '#', visible: true });
    }
    assert.equal(ids.find((id) => id.startsWith('10')), '10-did-the-step-help');
    assert.equal(ids.find((id) => id.startsWith('why')), 'why-the-wolfs-error-climbs-again');
    assert.deepEqual(shown.contents, shown.headings.filter(({ level }) => level > 1)
        .map(({ level, id, text }) => ({ level, href: `#${id}`, text })));
    assert.deepEqual(new Set(shown.headings.map(({ level }) => level)), new Set([1, 2, 3]));

    // Tab goes from the link to velmor's page to the title's link.
    const focused = () => document.activeElement.getAttribute('href');
    const order = [];
    for (let k = 0; k < 2; ++k) {
        await page.keyboard.press('Tab');
        order.push(await page.evaluate(focused));
    }
    assert.deepEqual(order, ['./', `#${ids[0]}`]);
    assert.deepEqual(session.faults, []);
    await page.close();
});

// The native lab's run of `settings`: the count after which all three are
// learnt, as the lab's table shows it.
function nativeLearnt({ rate, momentum, start, iterations }) {
    const run = spawnSync(engineState, ['--lab', String(rate), String(momentum), String(start), String(iterations)], {
        env: withoutFma, encoding: 'latin1', maxBuffer: 64 * 1024 * 1024,
    });
    assert.equal(run.status, 0, `${engineState}: ${run.error ?? run.stderr}`);
    const { learntAt } = JSON.parse(run.stdout);
    return learntAt === null ? 'not learnt' : String(learntAt);
}

// The page's lab table: each run's settings and its count.
const labRows = () => Array.from(document.querySelectorAll('#lab-table tbody tr'), (row) =>
    Array.from(row.cells, (cell) => cell.textContent).slice(1, 6));

test('every link of the guide leads to a part of it or a file of the site, and its links into the page replay their replies or run their lab runs there', { timeout: 300000 }, async () => {
    const session = await openGuide({ width: 1280, height: 800 });
    const { page } = session;
    const { links, ids } = await page.evaluate(() => ({
        links: [...new Map([...document.querySelectorAll('a[href]')].map((a) => [a.getAttribute('href'), a.href]))],
        ids: [...document.querySelectorAll('[id]')].map((element) => element.id),
    }));
    const guideUrl = new URL(await page.evaluate(() => location.href));
    const intoPage = [];
    for (const [href, url] of links) {
        if (href.startsWith('#')) {
            assert.ok(ids.includes(decodeURIComponent(href.slice(1))), `${href} is a part of the guide`);
            continue;
        }
        const target = new URL(url);
        assert.equal(target.origin, guideUrl.origin, href);
        const response = await fetch(new URL(target.pathname, target));
        assert.equal(response.status, 200, `${href} is served`);
        if (target.hash !== '')
            intoPage.push(href);
    }
    const replays = intoPage.filter((href) => href.includes('#r='));
    const labs = intoPage.filter((href) => href.includes('#lab='));
    assert.deepEqual([...replays, ...labs].sort(), intoPage.sort(), 'each link into the page replays or runs');
    assert.ok(replays.length > 0 && labs.length > 0, 'links of both kinds');

    for (const href of replays) {
        const [replyField, ...others] = href.replace(/^.*#r=/, '').split('&');
        const replies = replyField.split(',').map(decodeURIComponent);
        const native = runNative(replies.map((reply) => reply + enter).join(''));
        await follow(page, href);
        // The page is whole, its panel loaded, before the guide is asked for.
        await page.waitForFunction((length) => window.velmor?.output.length >= length && window.velmor.panel,
            native.output.length);
        assert.equal(await page.evaluate(() => window.velmor.output), native.output, href);
        // A link that sets an exercise opens the walk-through as one.
        if (others.includes('ex=1'))
            await page.waitForFunction(() => document.getElementById('walk-exercise')?.getAttribute('aria-pressed') === 'true');
        await follow(page, 'guide.html');
    }
    for (const href of labs) {
        const runs = decodeURIComponent(href.replace(/^.*#lab=/, '')).split(';').map((run) => run.split(',').map(Number));
        await follow(page, href);
        await page.waitForFunction((count) => window.velmor?.panel &&
            document.querySelectorAll('#lab-table tbody tr').length === count, runs.length, { timeout: 120000 });
        const rows = await page.evaluate(labRows);
        assert.deepEqual(rows.map((cells) => cells.slice(0, 4).map(parseFloat)), runs, href);
        assert.deepEqual(rows.map((cells) => cells[4]), runs.map(([rate, momentum, start, iterations]) =>
            nativeLearnt({ rate, momentum, start, iterations })), href);
        await follow(page, 'guide.html');
    }
    assert.deepEqual(session.faults, []);
    await page.close();
});
