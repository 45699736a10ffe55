// SPDX-License-Identifier: MIT
// The page: a terminal that is velmor's standard input, output and error,
// the record of standard output in window.velmor, and its save button.
import { Terminal } from './xterm.mjs';
import { LineDiscipline } from './line_discipline.js';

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

// Standard error shows in red; echo and standard output in the plain colour.
const screen = {
    red: false,
    lastByte: '\n'.charCodeAt(0),
    show(bytes, inRed) {
        if (inRed !== this.red) {
            terminal.write(inRed ? red : plain);
            this.red = inRed;
        }
        terminal.write(bytes);
        if (bytes.length > 0)
            this.lastByte = bytes[bytes.length - 1];
    },
    // A line of the page's own, below what velmor wrote.
    note(text) {
        const start = this.lastByte === '\n'.charCodeAt(0) ? '' : '\n';
        this.show(new TextEncoder().encode(`${start}${faint}${text}${normal}\n`), false);
    },
};

const echoBytes = new TextEncoder();
const input = new LineDiscipline((text) => screen.show(echoBytes.encode(text), false));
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
    terminal.write(hideCursor);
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

window.createVelmor({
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
        status.textContent = 'velmor is running: type your replies in the terminal.';
    },
    onExit: (code) => {
        session.status = code;
        ended(`velmor has ended (exit status ${code}). Reload the page to start again.`);
    },
    onAbort: (what) => {
        ended(`velmor has stopped: ${what}. Reload the page to start again.`);
    },
});
