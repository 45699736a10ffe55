// SPDX-License-Identifier: MIT
// A static file server on a free port of 127.0.0.1, for the page's tests:
// it serves one folder as any static server would, and the scripts that a
// test gives it (a test's own, such as axe-core, which a page of the
// folder may load as its own files). For a browser whose driver cannot run
// a script before the page's own, asked for a page with `?velmor-before=ID`
// it puts the script of ID first in the page's head; a page asked for with
// `?velmor-hold=MS` it sends MS ms late, as a slow network would. It sends
// the headers that the folder's _headers asks for (web/headers), as a host
// that reads that file does: each rule's that matches the path, a header
// that two give with both values.
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.mjs': 'text/javascript',
    '.css': 'text/css',
    '.wasm': 'application/wasm',
    '.svg': 'image/svg+xml',
};

const scriptPath = /^\/velmor-test\/(\d+)\.js$/;

// The rules of the folder's _headers, if it has one: each a pattern of
// paths (a * stands for any characters) and the headers of those paths.
function headerRules(folder) {
    let text;
    try {
        text = readFileSync(join(folder, '_headers'), 'utf8');
    } catch {
        return [];
    }
    const rules = [];
    for (const line of text.split('\n')) {
        if (line.trim() === '' || line.startsWith('#'))
            continue;
        if (!/^\s/.test(line)) {
            const pattern = line.trim().split('*').map((part) => part.replace(/[.?+^$|()[\]{}\\]/g, '\\$&'));
            rules.push({ paths: new RegExp(`^${pattern.join('.*')}$`), headers: {} });
        } else {
            const colon = line.indexOf(':');
            rules.at(-1).headers[line.slice(0, colon).trim()] = line.slice(colon + 1).trim();
        }
    }
    return rules;
}

// Resolves to { url, served, requests, script(source), failed, close() }
// once the server listens; `served` maps each path of the folder asked for
// to the size of the body sent, `requests` lists every file sent, in the
// order asked for, as { url, bytes } (`url` its path and query), `script` serves a script from then on and gives
// its ID, and `failed(listener)` has each response other than 200 told to
// `listener` until the function it returns is called. Without
// `hostHeaders` it sends no header of _headers, as a host that does not
// read it; with `maxAge` (s), it lets the browser take each file from its
// HTTP cache for that long, as many hosts do.
export function serve(folder, { hostHeaders = true, maxAge } = {}) {
    const rules = hostHeaders ? headerRules(folder) : [];
    const served = new Map();
    const requests = [];
    const scripts = [];
    const listeners = new Set();
    const server = createServer(async (request, response) => {
        const { pathname: path, searchParams } = new URL(request.url, 'http://127.0.0.1');
        for (const { paths, headers } of rules.filter((rule) => rule.paths.test(path))) {
            for (const [name, value] of Object.entries(headers)) {
                const before = response.getHeader(name);
                response.setHeader(name, before === undefined ? value : `${before}, ${value}`);
            }
        }
        if (maxAge !== undefined)
            response.setHeader('Cache-Control', `max-age=${maxAge}`);
        const script = scriptPath.exec(path);
        if (script && scripts[script[1]] !== undefined) {
            response.writeHead(200, { 'Content-Type': types['.js'] });
            response.end(scripts[script[1]]);
            return;
        }
        const file = join(folder, normalize(path.endsWith('/') ? `${path}index.html` : path));
        try {
            let body = await readFile(file);
            const [before, hold] = ['velmor-before', 'velmor-hold'].map((name) => searchParams.get(name));
            if (before !== null && extname(file) === '.html')
                body = body.toString('utf8').replace('<head>', `<head><script src="/velmor-test/${before}.js"></script>`);
            if (hold !== null && extname(file) === '.html')
                await sleep(Number(hold));
            response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
            response.end(body);
            served.set(path, body.length);
            requests.push({ url: request.url, bytes: body.length });
        } catch {
            response.writeHead(404);
            response.end();
            for (const listener of listeners)
                listener(`404: ${request.url}`);
        }
    });
    return new Promise((resolve) => {
        server.listen(0, '127.0.0.1', () => resolve({
            url: `http://127.0.0.1:${server.address().port}/`,
            served,
            requests,
            script: (source) => ({ id: scripts.push(source) - 1, path: `/velmor-test/${scripts.length - 1}.js` }),
            failed: (listener) => {
                listeners.add(listener);
                return () => listeners.delete(listener);
            },
            // A browser that keeps its connections open does not hold
            // the close up.
            close: () => new Promise((closed) => {
                server.close(closed);
                server.closeAllConnections();
            }),
        }));
    });
}
