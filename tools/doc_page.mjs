// SPDX-License-Identifier: MIT
// Writes a document of docs/ as a page of the site: the learner's guide
// (docs/guide.md) or the teacher's page on problem files
// (docs/problems.md), turned into HTML by marked (pinned in
// web/package-lock.json), with a table of contents under its title, inside
// a page that links back to velmor's page, loads its own style sheet and
// pictures and nothing else, and runs no script. The guide's figures are
// the committed guide's, which the docs test holds to the engine.
// Usage: node doc_page.mjs DOC_MD OUT_HTML
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const web = fileURLToPath(new URL('../web/package.json', import.meta.url));
const { Marked, Renderer } = await import(pathToFileURL(createRequire(web).resolve('marked')));

// Only the site's own files, and no script at all.
const policy = "default-src 'none'; img-src 'self'; style-src 'self'; " +
    "base-uri 'none'; form-action 'none'";

const escape = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);

// The documents of docs/ that the site serves as pages, each by its page's
// name, where their links to one another lead.
const pages = new Map([['guide.md', 'guide.html'], ['problems.md', 'problems.html']]);
const onSite = (href) => href.replace(/^[^#]*/, (path) => pages.get(path) ?? path);

// What the site serves beside a document, where its links may lead:
// velmor's page (with the fields of its link after a "#"), the other
// documents and the guide's own pictures. A link to anything else, a file
// of velmor's source as the Markdown links it, shows as its words alone.
const served = new Set(['./', 'index.html', 'network.svg', 'learning_curve.svg', ...pages.values()]);
const isServed = (href) => href.startsWith('#') || served.has(href.replace(/#.*/, ''));

// A heading's id: its words in small letters, joined by hyphens; a second
// heading of the same words gets "-2", and so on.
function idMaker() {
    const taken = new Map();
    return (text) => {
        const base = text.toLowerCase().replace(/&#?\w+;/g, '').replace(/[^a-z0-9]+/g, '-')
            .replace(/^-|-$/g, '');
        const count = (taken.get(base) ?? 0) + 1;
        taken.set(base, count);
        return count === 1 ? base : `${base}-${count}`;
    };
}

// The smallest label a picture may show, in CSS pixels, as on the page.
const smallestLabel = 11;

// The width at which the picture `file` (an SVG drawn in pixels) shows its
// smallest text at smallestLabel: the width its <img> asks for.
function readableWidth(file) {
    const svg = readFileSync(file, 'utf8');
    const width = Number(/<svg\b[^>]*?\swidth="([\d.]+)"/.exec(svg)[1]);
    const sizes = [...svg.matchAll(/font-size(?:="|:\s*)([\d.]+)/g)].map((match) => Number(match[1]));
    return Math.ceil(width * smallestLabel / Math.min(...sizes));
}

const words = (html) => html.replace(/<[^>]*>/g, '');

// A table wider than a phone scrolls sideways in its own box, which the
// keyboard can reach and a screen reader names by the table's columns; so
// does a picture, drawn no narrower than its labels can be read. Every
// heading has an id and, beside it, a link to itself for a reader to copy,
// which `headings` collects for the table of contents.
function renderer(headings, pictures) {
    const own = new Renderer();
    const { table, image, link } = own;
    const idOf = idMaker();
    let tables = 0;
    own.table = function (token) {
        const columns = token.header.map((cell) => cell.text).join(', ');
        const label = escape(`Table ${++tables}: ${columns}`);
        return `<div class="table" role="region" tabindex="0" aria-label="${label}">\n` +
            `${table.call(this, token)}</div>\n`;
    };
    own.image = function (token) {
        const width = readableWidth(join(pictures, token.href));
        return `<span class="picture" role="region" tabindex="0" aria-label="Picture: ${escape(token.text)}">` +
            `${image.call(this, token).replace('<img ', `<img width="${width}" `)}</span>`;
    };
    own.link = function (token) {
        const href = onSite(token.href);
        return isServed(href) ? link.call(this, { ...token, href }) : this.parser.parseInline(token.tokens);
    };
    own.heading = function ({ depth, tokens }) {
        const html = this.parser.parseInline(tokens);
        const id = idOf(words(html));
        headings.push({ depth, id, html });
        return `<div class="heading"><h${depth} id="${id}">${html}</h${depth}>` +
            `<a class="anchor" href="#${id}" aria-label="Link to this part: ${words(html)}">#</a></div>\n`;
    };
    return own;
}

// The table of contents: every part (##) and the parts within it (###).
function contents(headings) {
    const items = [];
    for (const { depth, id, html } of headings.filter((heading) => heading.depth > 1)) {
        const item = `<li><a href="#${id}">${html}</a>`;
        if (depth === 2 || items.length === 0)
            items.push({ item, parts: [] });
        else
            items.at(-1).parts.push(`${item}</li>`);
    }
    const list = items.map(({ item, parts }) =>
        (parts.length > 0 ? `${item}\n<ul>\n${parts.join('\n')}\n</ul></li>` : `${item}</li>`));
    return `<nav class="contents" aria-labelledby="contents">\n<h2 id="contents">Contents</h2>\n` +
        `<ul>\n${list.join('\n')}\n</ul>\n</nav>\n`;
}

function page(markdown, pictures) {
    // A "try it" link into velmor's page stands in the guide's text as a
    // comment, <!-- velmor TRY FRAGMENT | TEXT -->, since the page is
    // served beside this page but not installed beside docs/guide.md; here
    // it becomes the link. The other comments are the guide's notes for
    // its editors and its test.
    const text = markdown.replace(/<!-- velmor TRY (\S+) \| ([^]*?) -->/g, '[$2](index.html#$1)')
        .replace(/<!--[^]*?-->\n?/g, '');
    const title = /^# (.*)$/m.exec(text)[1];
    const headings = [];
    const body = new Marked({ renderer: renderer(headings, pictures) }).parse(text);
    // The contents stand right under the title.
    const titleEnd = body.indexOf('</div>\n') + '</div>\n'.length;
    return `<!-- SPDX-License-Identifier: MIT -->
<!DOCTYPE html>
<html lang="en">
<head>
  <meta charset="utf-8">
  <meta http-equiv="Content-Security-Policy" content="${policy}">
  <meta name="viewport" content="width=device-width, initial-scale=1">
  <title>${escape(title)} · velmor</title>
  <link rel="icon" href="network.svg">
  <link rel="stylesheet" href="guide/guide.css">
</head>
<body>
  <nav><a href="./">velmor's page</a>: train the network and watch it learn, one iteration at a time</nav>
  <main>
${body.slice(0, titleEnd)}${contents(headings)}${body.slice(titleEnd)}  </main>
  <footer><a href="./">Back to velmor's page</a></footer>
</body>
</html>
`;
}

const [doc, out] = process.argv.slice(2);
if (!doc || !out) {
    console.error('Usage: node doc_page.mjs DOC_MD OUT_HTML');
    process.exit(2);
}
writeFileSync(out, page(readFileSync(doc, 'utf8'), dirname(doc)));
