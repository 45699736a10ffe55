// SPDX-License-Identifier: MIT
// The page: a terminal that is velmor's standard input, output and error,
// the record of standard output in window.velmor, and its save button.
import { Terminal } from './xterm.mjs';
import { LineDiscipline } from './line_discipline.js';
import { installEngineView } from './engine_view.js';

const red = '\x1b[31m';
const plain = '\x1b[39m';
const faint = '\x1b[2m';
const normal = '\x1b[22m';
const hideCursor = '\x1b[?25l';

const terminal = new Terminal({
    cols: 80,
    rows: 30,
    convertEol: true,
    cursorBlink: true,
    scrollback: 10000,
});
terminal.open(document.getElementById('terminal'));
terminal.focus();

// What the page knows of the session: every byte velmor wrote to standard
// output, one character (code 0 to 255) per byte; the exit status once
// velmor has ended; the terminal on the screen.
const session = { output: '', status: null, terminal };
window.velmor = session;

const bytesOf = (text) => new TextEncoder().encode(text);
const newline = 0x0a;

// Standard error shows in red; echo and standard output in the plain
// colour. What comes between two turns of the page reaches the terminal as
// one write, however many pieces it came in.
const screen = {
    red: false,
    lastByte: newline,
    pending: [],
    show(bytes, inRed) {
        if (this.pending.length === 0)
            queueMicrotask(() => this.flush());
        if (inRed !== this.red) {
            this.pending.push(bytesOf(inRed ? red : plain));
            this.red = inRed;
        }
        this.pending.push(bytes);
        if (bytes.length > 0)
            this.lastByte = bytes[bytes.length - 1];
    },
    flush() {
        const all = new Uint8Array(this.pending.reduce((size, part) => size + part.length, 0));
        let at = 0;
        for (const part of this.pending.splice(0)) {
            all.set(part, at);
            at += part.length;
        }
        terminal.write(all);
    },
    // A line of the page's own, below what velmor wrote.
    note(text) {
        const start = this.lastByte === newline ? '' : '\n';
        this.show(bytesOf(`${start}${faint}${text}${normal}\n`), false);
    },
};

const input = new LineDiscipline((text) => screen.show(bytesOf(text), false));
terminal.onData((data) => input.type(data));

function showOutput(bytes) {
    for (const byte of bytes)
        session.output += String.fromCharCode(byte);
    screen.show(bytes, false);
}

const status = document.getElementById('status');

function ended(text) {
    input.close();
    terminal.options.disableStdin = true;
    screen.note(text);
    screen.show(bytesOf(hideCursor), false);
    status.textContent = text;
}

document.getElementById('save').addEventListener('click', () => {
    const bytes = Uint8Array.from(session.output, (c) => c.charCodeAt(0));
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    link.download = 'velmor-output.txt';
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
});

// velmor's exit unwinds the WebAssembly stack by throwing an ExitStatus.
// When velmor ends on the reply it was waiting for, the throw ends the
// promise of that read, which nothing else awaits; onExit tells the end.
window.addEventListener('unhandledrejection', (event) => {
    if (event.reason?.name === 'ExitStatus')
        event.preventDefault();
});

const velmorModule = {
    velmorTerminal: {
        read: (size) => input.read(size),
        ready: () => input.ready(),
        write: showOutput,
    },
    // Standard input is read by velmor's seam alone; stdio sees its end.
    stdin: () => null,
    stdout: (byte) => showOutput(Uint8Array.of(byte)),
    stderr: (byte) => screen.show(Uint8Array.of(byte), true),
    onRuntimeInitialized: () => {
        installEngineView(session, velmorModule);
        status.textContent = 'velmor is running: type your replies in the terminal.';
    },
    onExit: (code) => {
        session.status = code;
        ended(`velmor has ended (exit status ${code}). Reload the page to start again.`);
    },
    onAbort: (what) => {
        ended(`velmor has stopped: ${what}. Reload the page to start again.`);
    },
};
window.createVelmor(velmorModule);
