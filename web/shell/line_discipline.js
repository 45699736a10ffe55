// SPDX-License-Identifier: MIT
// The terminal's input as a terminal in canonical mode keeps it: typed
// characters are echoed and can be erased until Enter hands the line on;
// Ctrl-U erases the line, Ctrl-W (or Alt-Backspace) its last word; Ctrl-D
// hands on what is typed so far, and on an empty line ends the input; Ctrl-C
// interrupts: the input ends at once, and every waiting read with it.
// A read takes at most one line and at most the bytes asked for; what it
// leaves stays for the next read, as do lines typed ahead.
// No control character reaches the screen: the other C0 keys are ignored
// (a tab is kept), and a C1 character (U+0080 to U+009F), which a terminal
// would obey as ESC and a letter, goes into the line as typed but shows as
// its mark, `M-^[` for U+009B, as `cat -v` writes it.

const enter = new Set(['\r', '\n']);
const erase = new Set(['\x7f', '\b']);
const endOfFile = '\x04';
const eraseLine = '\x15';       // Ctrl-U
const eraseWord = '\x17';       // Ctrl-W
const eraseWordAlt = '\x1b\x7f'; // Alt-Backspace, for browsers that keep Ctrl-W
const interrupt = '\x03';       // Ctrl-C
const escape = '\x1b';
const blank = /\s/;
const encoder = new TextEncoder();

// What the screen shows for a character of the line.
export function shownAs(character) {
    const code = character.charCodeAt(0);
    return code < 0x80 || code > 0x9f ? character : `M-^${String.fromCharCode(code - 0x40)}`;
}

// Whether typing `text` puts it into the line as it is: no key of it
// edits the line, hands it on, interrupts or is ignored.
export function typedAsItIs(text) {
    return !/[\x00-\x08\x0a-\x1f\x7f]/.test(text);
}

export class LineDiscipline {
    // echo(text) shows what the typing does on the screen; interrupted()
    // hears of a Ctrl-C; handedOn(text) of each line handed on, with its
    // newline when Enter ended it.
    constructor(echo, interrupted = () => {}, handedOn = () => {}) {
        this.echo = echo;
        this.interrupted = interrupted;
        this.handedOn = handedOn;
        this.shown = '';   // the echo of the keys being taken
        this.editing = []; // characters of the line being typed
        // Handed-on lines, oldest first, as text until a read takes from them
        // (a long paste's lines are encoded as velmor reads them, not all at
        // once); an empty one is the end of input.
        this.lines = [];
        this.wakeUps = []; // readers waiting for a line
        this.closed = false;  // no more keys taken
        this.stopped = false; // interrupted: every read takes nothing
    }

    // Takes what the keyboard sent: one key, or text pasted at once, whose
    // echo goes to the screen at once too.
    type(data) {
        this.typeKeys(data);
        if (this.shown !== '') {
            const shown = this.shown;
            this.shown = '';
            this.echo(shown);
        }
    }

    // A key sequence (cursor or function key) changes nothing.
    typeKeys(data) {
        if (this.closed)
            return;
        if (data === eraseWordAlt)
            return this.eraseBack(this.lastWordLength());
        if (data.startsWith(escape))
            return;
        for (const character of data) {
            if (this.closed)
                return;
            if (enter.has(character)) {
                this.editing.push('\n');
                this.shown += '\r\n';
                this.handOn();
            } else if (erase.has(character)) {
                this.eraseBack(1);
            } else if (character === endOfFile) {
                this.handOn();
            } else if (character === eraseLine) {
                this.eraseBack(this.editing.length);
            } else if (character === eraseWord) {
                this.eraseBack(this.lastWordLength());
            } else if (character === interrupt) {
                this.shown += '^C';
                this.interrupt();
            } else if (character >= ' ' || character === '\t') {
                this.editing.push(character);
                this.shown += shownAs(character);
            }
        }
    }

    // Stops taking keys: nobody reads any more.
    close() {
        this.closed = true;
    }

    // Ends the input at once: every read, waiting or to come, takes nothing.
    interrupt() {
        this.closed = true;
        this.stopped = true;
        this.wakeAll();
        this.interrupted();
    }

    // Erases up to `count` characters at the end of the line being typed,
    // each as wide as it shows.
    eraseBack(count) {
        for (let n = Math.min(count, this.editing.length); n > 0; --n)
            this.shown += '\b \b'.repeat(shownAs(this.editing.pop()).length);
    }

    // The last word: the blanks at the end of the line and the characters
    // before them back to the previous blank.
    lastWordLength() {
        let at = this.editing.length;
        while (at > 0 && blank.test(this.editing[at - 1]))
            --at;
        while (at > 0 && !blank.test(this.editing[at - 1]))
            --at;
        return this.editing.length - at;
    }

    // Whether a read would not wait.
    get hasLine() {
        return this.stopped || this.lines.length > 0;
    }

    // Resolves once a read would not wait.
    ready() {
        if (this.hasLine)
            return Promise.resolve();
        return new Promise((wakeUp) => this.wakeUps.push(wakeUp));
    }

    // The bytes of one read of at most `size` bytes; none at end of input.
    async read(size) {
        await this.ready();
        if (this.stopped)
            return new Uint8Array(0);
        if (typeof this.lines[0] === 'string')
            this.lines[0] = encoder.encode(this.lines[0]);
        const line = this.lines[0];
        if (line.length <= size) {
            this.lines.shift();
            return line;
        }
        this.lines[0] = line.subarray(size);
        return line.subarray(0, size);
    }

    handOn() {
        const text = this.editing.join('');
        this.lines.push(text);
        this.editing = [];
        this.handedOn(text);
        this.wakeAll();
    }

    wakeAll() {
        if (this.wakeUps.length === 0)
            return;
        for (const wakeUp of this.wakeUps.splice(0))
            wakeUp();
    }
}
