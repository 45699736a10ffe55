// SPDX-License-Identifier: MIT
// A static file server on a free port of 127.0.0.1, for the page's tests:
// it serves one folder as any static server would, nothing else.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const types = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript',
    '.mjs': 'text/javascript',
    '.css': 'text/css',
    '.wasm': 'application/wasm',
    '.svg': 'image/svg+xml',
};

// Resolves to { url, served, close() } once the server listens; `served`
// maps each path asked for to the size of the body sent.
export function serve(folder) {
    const served = new Map();
    const server = createServer(async (request, response) => {
        const path = new URL(request.url, 'http://127.0.0.1').pathname;
        const file = join(folder, normalize(path.endsWith('/') ? `${path}index.html` : path));
        try {
            const body = await readFile(file);
            response.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
            response.end(body);
            served.set(path, body.length);
        } catch {
            response.writeHead(404);
            response.end();
        }
    });
    return new Promise((resolve) => {
        server.listen(0, '127.0.0.1', () => resolve({
            url: `http://127.0.0.1:${server.address().port}/`,
            served,
            close: () => new Promise((closed) => server.close(closed)),
        }));
    });
}
