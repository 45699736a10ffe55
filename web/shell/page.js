// SPDX-License-Identifier: MIT
// The page: a terminal that is velmor's standard input, output and error,
// the record of standard output and of the whole screen in window.velmor,
// the save and link buttons, the replay of a link's replies, the keys for a
// touch screen, and the panel that shows the engine's state whenever the
// page has its turn.
import { Terminal } from '../vendor/xterm.mjs';
import { FitAddon } from '../vendor/addon-fit.mjs';
import { installEngineView } from '../bridge/engine_view.js';
import { LineDiscipline, typedAsItIs } from './line_discipline.js';
import { styleByScript } from './script_styles.js';
import { saveFile } from './save_file.js';
import { linkFields, linkReplies, linkTo, replyRefusal } from './page_link.js';
import { failedToStart, velmorStarted } from './load.js';

// The panel and its chart load beside velmor, not before the terminal.
const panelModule = import('../panel/panel.js');

const red = '\x1b[31m';
const plain = '\x1b[39m';
const faint = '\x1b[2m';
const normal = '\x1b[22m';
const hideCursor = '\x1b[?25l';
const interruptedStatus = 130;

styleByScript(document);

// When the box narrows, the prompt's line wraps as the lines before it do:
// velmor does not write it again, as a shell would.
const terminal = new Terminal({
    convertEol: true,
    cursorBlink: true,
    reflowCursorLine: true,
    scrollback: 10000,
    fontSize: matchMedia('(max-width: 30rem)').matches ? 13 : 15,
});
const fit = new FitAddon();
terminal.loadAddon(fit);
const terminalBox = document.getElementById('terminal');
terminal.open(terminalBox);
fit.fit();
new ResizeObserver(() => fit.fit()).observe(terminalBox);
terminal.focus();

// What the page knows of the session: every byte velmor wrote to standard
// output, one character (code 0 to 255) per byte; the exit status once
// velmor has ended; the terminal on the screen; once velmor runs, the
// engine view (engine_view.js); and, from its first prompt, the panel.
const session = { output: '', status: null, terminal };
window.velmor = session;

const bytesOf = (text) => new TextEncoder().encode(text);
const pieceBytes = 256;
const newline = 0x0a;

// Byte arrays as one.
function joined(parts) {
    if (parts.length === 1)
        return parts[0];
    const all = new Uint8Array(parts.reduce((size, part) => size + part.length, 0));
    let at = 0;
    for (const part of parts) {
        all.set(part, at);
        at += part.length;
    }
    return all;
}

// `text` in lines of at most `columns` characters, broken at spaces; a
// word longer than a line stands alone on its own, where the terminal
// wraps it.
function brokenAtSpaces(text, columns) {
    const lines = [];
    for (const word of text.split(' ')) {
        if (lines.length > 0 && lines[lines.length - 1].length + 1 + word.length <= columns)
            lines[lines.length - 1] += ` ${word}`;
        else
            lines.push(word);
    }
    return lines.join('\n');
}

// Standard error shows in red; echo and standard output in the plain
// colour. What comes between two turns of the page reaches the terminal as
// one write, however many pieces it came in. `transcript` is the text the
// screen shows: output, errors, echoed replies as they stand after erasing,
// and the page's notes, without the codes that colour them. The bytes shown
// are decoded into it once a turn, or sooner when it is read or changed, not
// at every write: a Learn writes each of its thousands of dots alone, and
// decoding them together gives the same text.
const screen = {
    red: false,
    lastByte: newline, // of what was shown, colour codes aside
    pending: [],
    undecoded: [],
    decoded: '',
    decoder: new TextDecoder(),
    get transcript() {
        this.decodeShown();
        return this.decoded;
    },
    // Whatever was shown before comes first.
    set transcript(text) {
        this.decodeShown();
        this.decoded = text;
    },
    show(bytes, inRed) {
        this.colour(inRed);
        this.write(bytes);
        this.undecoded.push(bytes);
    },
    // The echo of the keys typed: Backspace's "\b \b" takes back a
    // character of the transcript, Enter's "\r\n" is a newline.
    echo(text) {
        this.colour(false);
        this.write(bytesOf(text));
        const [typed, ...afterErasing] = text.replaceAll('\r\n', '\n').split('\b \b');
        let shown = this.transcript + typed;
        for (const piece of afterErasing)
            shown = shown.replace(/[^]$/u, '') + piece;
        this.transcript = shown;
    },
    // A line of the page's own, below what velmor wrote. On the screen it
    // breaks at spaces to fit the terminal's width, which would break it
    // inside a word; the transcript keeps it whole.
    note(text) {
        const start = this.lastByte === newline ? '' : '\n';
        this.colour(false);
        this.control(faint);
        this.write(bytesOf(`${start}${brokenAtSpaces(text, terminal.cols)}`));
        this.undecoded.push(bytesOf(`${start}${text}`));
        this.control(normal);
        this.show(bytesOf('\n'), false);
    },
    colour(inRed) {
        if (inRed !== this.red)
            this.control(inRed ? red : plain);
        this.red = inRed;
    },
    // A terminal code, which shows nothing itself.
    control(code) {
        const { lastByte } = this;
        this.write(bytesOf(code));
        this.lastByte = lastByte;
    },
    write(bytes) {
        if (bytes.length === 0)
            return;
        if (this.pending.length === 0)
            queueMicrotask(() => this.flush());
        this.pending.push(bytes);
        this.lastByte = bytes[bytes.length - 1];
    },
    // In pieces, since the terminal parses a piece whole before it lets the
    // page paint: a long paste's echo, or what velmor wrote in a turn, takes
    // it several tasks.
    flush() {
        const bytes = joined(this.pending.splice(0));
        for (let at = 0; at < bytes.length; at += pieceBytes)
            terminal.write(bytes.subarray(at, at + pieceBytes));
        this.decodeShown();
    },
    // Calls `then` in a task of its own once the terminal has parsed all
    // that was shown so far (the bytes of this task go to it in a
    // microtask, flush) and the page has painted a frame of it.
    afterPainting(then) {
        queueMicrotask(() => terminal.write('', () => requestAnimationFrame(() => setTimeout(then))));
    },
    decodeShown() {
        if (this.undecoded.length > 0)
            this.decoded += this.decoder.decode(joined(this.undecoded.splice(0)), { stream: true });
    },
};

// velmor's seam to the terminal (console/platform/web.cpp): its reads and
// its standard output. `interrupted` tells it that Ctrl-C was typed; the
// reads then take nothing. A read gives the bytes read and whether it
// waited for them: one that did not, with lines typed ahead, leaves the
// page no turn, so the seam asks for one (turn) when its time has come.
const velmorTerminal = {
    interrupted: false,
    read: (size) => {
        replay.typeNext();
        const waits = !input.hasLine;
        if (waits)
            running.stop();
        return input.read(size).then(async (line) => {
            if (!waits)
                return { line, waited: false };
            // After a paste (lines still queued), velmor goes on after a
            // frame, not at the end of the task that took the paste.
            if (input.hasLine)
                await paintedTurn.take();
            running.start();
            return { line, waited: true };
        });
    },
    ready: () => input.ready(),
    turn: () => paintedTurn.take(),
    write: showOutput,
};

// A turn of the page between lines typed ahead: velmor goes on once the
// terminal has parsed all that velmor wrote and the page has painted a
// frame of it, or at once after a Ctrl-C. A turn at a timer alone is not
// enough: WebKit paints seldom while timers follow one another (velmor's,
// the terminal's parsing in tasks of 12 ms, the paste's pieces), 100 to
// 300 ms apart; and velmor must not write faster than the terminal parses.
const paintedTurn = {
    end: null, // ends the turn in progress
    take() {
        return new Promise((resume) => {
            const end = () => {
                if (this.end !== end)
                    return;
                this.end = null;
                resume();
            };
            this.end = end;
            screen.afterPainting(end);
        });
    },
};

// The replies handed on so far, each as it stood at its Enter (or its
// Ctrl-D), for Copy link.
const replies = [''];
const input = new LineDiscipline((text) => screen.echo(text), () => {
    velmorTerminal.interrupted = true;
    paintedTurn.end?.();
}, (text) => {
    replies[replies.length - 1] += text;
    if (text.endsWith('\n')) {
        replies[replies.length - 1] = replies[replies.length - 1].slice(0, -1);
        replies.push('');
    }
});

// A long paste is typed a piece a frame, as a terminal is written a pasted
// text a piece at a time, so that the page paints and takes keys between
// the pieces. What comes meanwhile is typed after it, but for Ctrl-C,
// which interrupts at once (and so ends the input, the rest of the paste
// with it). A piece ends where a character does, and the next does not
// start with ESC, which would make it a key sequence; a paste that starts
// with ESC is one, whole.
const pastePiece = 2048;
const typedAhead = [];
function typeAPiece() {
    const data = typedAhead[0];
    let end = data.startsWith('\x1b') ? data.length : Math.min(data.length, pastePiece);
    while (end < data.length && (/[\ud800-\udbff]/.test(data[end - 1]) || data[end] === '\x1b'))
        ++end;
    if (end === data.length)
        typedAhead.shift();
    else
        typedAhead[0] = data.slice(end);
    input.type(data.slice(0, end));
    if (typedAhead.length > 0)
        screen.afterPainting(typeAPiece);
}
function typeKeys(data) {
    if (data === '\x03')
        return input.type(data);
    typedAhead.push(data);
    if (typedAhead.length === 1)
        typeAPiece();
}
terminal.onData(typeKeys);

// Ctrl-C with text selected copies it and clears the selection, as a
// terminal in a window does on Linux and Windows; only without a selection
// does it interrupt. Ctrl-Shift-C, the copy key of most terminals on Linux,
// copies a selection too, and never interrupts. The browser's own copy goes
// on (the terminal fills it from its selection), and the page also writes
// the clipboard where it may: either is enough. On a Mac, where Cmd-C
// copies, Ctrl-C always interrupts, as in its terminal. The key is the one
// where C stands on a US keyboard, whatever letter the layout gives it, as
// the terminal reads it for ^C.
//
// Tab is the terminal's, as in a code editor: it types a tab into the
// reply. Escape and then Tab (or Shift-Tab) leaves the terminal for the rest
// of the page, by the browser's own order; Tab or a click comes back.
const macintosh = /^Mac|^iP/.test(navigator.platform);
let escaped = false; // Escape was the last key pressed
terminal.attachCustomKeyEventHandler((event) => {
    if (event.type === 'keydown' && !['Shift', 'Control', 'Alt', 'Meta'].includes(event.key)) {
        const leaving = escaped && event.key === 'Tab';
        escaped = event.key === 'Escape' && !event.ctrlKey && !event.altKey && !event.metaKey;
        if (leaving || escaped)
            return false;
    } else if (event.key === 'Tab' || event.key === 'Escape') {
        return false;
    }
    const copyKey = event.ctrlKey && !event.altKey && !event.metaKey &&
        (event.code === 'KeyC' || event.keyCode === 67);
    if (macintosh || !copyKey || !terminal.hasSelection())
        return true;
    if (event.type === 'keydown') {
        navigator.clipboard?.writeText(terminal.getSelection()).catch(() => {});
        setTimeout(() => terminal.clearSelection(), 0);
    }
    return false;
});

// While velmor runs, the panel follows it at every frame the page paints;
// while it waits for a reply, the panel shows the state it waits in.
const running = {
    on: false,
    frameAsked: false, // one frame at a time, however often velmor resumes
    start() {
        this.on = true;
        session.panel?.resumed();
        this.askFrame();
    },
    stop() {
        this.on = false;
        panelModule.then(({ Panel }) => {
            if (session.status !== null)
                return;
            session.panel ??= new Panel(session);
            session.panel.waiting();
        });
    },
    askFrame() {
        if (this.frameAsked)
            return;
        this.frameAsked = true;
        requestAnimationFrame(() => {
            this.frameAsked = false;
            if (!this.on || session.status !== null)
                return;
            session.panel?.refresh({ curve: !input.hasLine });
            this.askFrame();
        });
    },
};

// Bytes as text of one character (code 0 to 255) per byte. A Learn's dots
// come one byte a write.
function charactersOf(bytes) {
    if (bytes.length === 1)
        return String.fromCharCode(bytes[0]);
    let text = '';
    for (let at = 0; at < bytes.length; at += 4096)
        text += String.fromCharCode.apply(null, bytes.subarray(at, at + 4096));
    return text;
}

function showOutput(bytes) {
    session.output += charactersOf(bytes);
    screen.show(bytes, false);
}

const status = document.getElementById('status');

function ended(text) {
    running.on = false;
    input.close();
    terminal.options.disableStdin = true;
    screen.note(text);
    screen.control(hideCursor);
    status.textContent = text;
}

// Saves `parts` as the file `name`, then gives the terminal back its focus,
// so that Enter answers the prompt again.
function save(name, parts) {
    saveFile(name, new Blob(parts, { type: 'text/plain' }));
    terminal.focus();
}

document.getElementById('save').addEventListener('click', () => {
    save('velmor-output.txt', [Uint8Array.from(session.output, (c) => c.charCodeAt(0))]);
});
document.getElementById('save-transcript').addEventListener('click', () => {
    save('velmor-transcript.txt', [screen.transcript]);
});

// Copy link puts the page's address with the replies handed on so far in
// the clipboard (page_link.js); where the browser refuses, the status shows
// the link to copy by hand.
document.getElementById('copy-link').addEventListener('click', async () => {
    const handedOn = replies.slice(0, -1);
    if (replies[replies.length - 1] !== '')
        handedOn.push(replies[replies.length - 1]);
    const tooLong = handedOn.findIndex((reply) => replyRefusal(reply) !== null);
    terminal.focus();
    if (tooLong >= 0) {
        status.textContent = `No link: reply ${tooLong + 1} is longer than a reply line, which a link cannot replay.`;
        return;
    }
    const link = linkTo(location.href, handedOn);
    const count = handedOn.length === 1 ? '1 reply' : `${handedOn.length} replies`;
    try {
        await navigator.clipboard.writeText(link);
        status.textContent = `The link to a session of these ${count} is in the clipboard.`;
    } catch {
        status.textContent = `The browser does not let the page copy; the link to a session of these ${count}: ${link}`;
    }
});

// The touch keys type into the terminal as its keyboard would; they leave
// the focus where it is, so that no on-screen keyboard opens.
const namedKeys = { Backspace: '\x7f', Enter: '\r' };
for (const key of document.querySelectorAll('#touch-keys button')) {
    key.addEventListener('pointerdown', (event) => event.preventDefault());
    key.addEventListener('click', () => typeKeys(namedKeys[key.dataset.key] ?? key.dataset.key));
}

// velmor's exit unwinds the WebAssembly stack by throwing an ExitStatus.
// When velmor ends on the reply it was waiting for, the throw ends the
// promise of that read, which nothing else awaits; onExit tells the end.
window.addEventListener('unhandledrejection', (event) => {
    if (event.reason?.name === 'ExitStatus')
        event.preventDefault();
});

// A link's replies (page_link.js), typed into the fresh velmor as a person
// types them: each when velmor reads with nothing typed ahead, so that it
// shows after its prompt. A link that cannot be replayed leaves a plain
// message and the fresh session alone.
const replay = {
    replies: [],
    refusal: null,
    started: linkFields(location.hash).get('r'),
    typeNext() {
        if (this.replies.length > 0 && !input.hasLine)
            input.type(`${this.replies.shift()}\r`);
    },
};
{
    const link = linkReplies(linkFields(location.hash));
    if (link?.refusal)
        replay.refusal = `This link's replies are not typed: ${link.refusal}.`;
    else if (link && !link.replies.every(typedAsItIs))
        replay.refusal = 'This link\'s replies are not typed: one holds a key that edits the line.';
    else if (link)
        replay.replies = link.replies;
}
// A link opened in this page starts a fresh velmor, as from a new tab.
window.addEventListener('hashchange', () => {
    if (linkFields(location.hash).get('r') !== replay.started)
        location.reload();
});

const velmor = {
    velmorTerminal,
    // Standard input and output go through velmor's seam alone (the
    // terminal's read and write); stdio sees the input's end and carries
    // standard error.
    stdin: () => null,
    stderr: (byte) => screen.show(Uint8Array.of(byte), true),
    onRuntimeInitialized: () => {
        installEngineView(session, velmor);
        status.textContent = `velmor is running: type your replies in the terminal.${replay.refusal ? ` ${replay.refusal}` : ''}`;
        velmorStarted();
    },
    onExit: (code) => {
        session.status = code;
        ended(code === interruptedStatus
            ? `velmor was interrupted (Ctrl-C, exit status ${code}). Reload the page to start again.`
            : `velmor has ended (exit status ${code}). Reload the page to start again.`);
    },
    // Before velmor runs, only its WebAssembly can stop it: missing, cut
    // short or damaged, it does not compile.
    onAbort: (what) => {
        ended(`velmor has stopped: ${what}. Reload the page to start again.`);
        failedToStart('bridge/velmor.wasm');
    },
};
window.createVelmor(velmor);
