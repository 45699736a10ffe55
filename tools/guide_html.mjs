// SPDX-License-Identifier: MIT
// Writes the learner's guide as a page of the site: docs/guide.md turned
// into HTML by marked (pinned in web/package-lock.json), inside a page that
// links back to velmor's page, loads its own style sheet and pictures and
// nothing else, and runs no script. Its figures are the committed guide's,
// which the docs test holds to the engine.
// Usage: node guide_html.mjs GUIDE_MD OUT_HTML
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const web = fileURLToPath(new URL('../web/package.json', import.meta.url));
const { Marked, Renderer } = await import(pathToFileURL(createRequire(web).resolve('marked')));

// Only the site's own files, and no script at all.
const policy = "default-src 'none'; img-src 'self'; style-src 'self'; " +
    "base-uri 'none'; form-action 'none'";

const escape = (text) => text.replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);

// A table wider than a phone scrolls sideways in its own box, which the
// keyboard can reach and a screen reader names by the table's columns.
function renderer() {
    const own = new Renderer();
    const table = own.table;
    let tables = 0;
    own.table = function (token) {
        const columns = token.header.map((cell) => cell.text).join(', ');
        const label = escape(`Table ${++tables}: ${columns}`);
        return `<div class="table" role="region" tabindex="0" aria-label="${label}">\n` +
            `${table.call(this, token)}</div>\n`;
    };
    return own;
}

function page(markdown) {
    // The comments are the guide's notes for its editors and its test.
    const text = markdown.replace(/<!--[^]*?-->\n?/g, '');
    const title = /^# (.*)$/m.exec(text)[1];
    const body = new Marked({ renderer: renderer() }).parse(text);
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
${body}  </main>
  <footer><a href="./">Back to velmor's page</a></footer>
</body>
</html>
`;
}

const [guide, out] = process.argv.slice(2);
if (!guide || !out) {
    console.error('Usage: node guide_html.mjs GUIDE_MD OUT_HTML');
    process.exit(2);
}
writeFileSync(out, page(readFileSync(guide, 'utf8')));
