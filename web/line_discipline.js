// SPDX-License-Identifier: MIT
// The terminal's input as a terminal in canonical mode keeps it: typed
// characters are echoed and can be erased until Enter hands the line on;
// Ctrl-D hands on what is typed so far, and on an empty line ends the input.
// A read takes at most one line and at most the bytes asked for; what it
// leaves stays for the next read, as do lines typed ahead.

const enter = new Set(['\r', '\n']);
const erase = new Set(['\x7f', '\b']);
const endOfFile = '\x04';
const escape = '\x1b';

export class LineDiscipline {
    // echo(text) shows what the typing does on the screen.
    constructor(echo) {
        this.echo = echo;
        this.editing = []; // characters of the line being typed
        this.lines = [];   // handed-on lines, oldest first; empty: end of input
        this.wakeUps = []; // readers waiting for a line
        this.closed = false;
    }

    // Takes what the keyboard sent: one key, or text pasted at once.
    // A key sequence (cursor or function key) changes nothing.
    type(data) {
        if (this.closed || data.startsWith(escape))
            return;
        for (const character of data) {
            if (enter.has(character)) {
                this.editing.push('\n');
                this.echo('\r\n');
                this.handOn();
            } else if (erase.has(character)) {
                if (this.editing.pop() !== undefined)
                    this.echo('\b \b');
            } else if (character === endOfFile) {
                this.handOn();
            } else if (character >= ' ' || character === '\t') {
                this.editing.push(character);
                this.echo(character);
            }
        }
    }

    // Stops taking keys: nobody reads any more.
    close() {
        this.closed = true;
    }

    // Resolves once a read would not wait.
    ready() {
        if (this.lines.length > 0)
            return Promise.resolve();
        return new Promise((wakeUp) => this.wakeUps.push(wakeUp));
    }

    // The bytes of one read of at most `size` bytes; none at end of input.
    async read(size) {
        await this.ready();
        const line = this.lines[0];
        if (line.length <= size) {
            this.lines.shift();
            return line;
        }
        this.lines[0] = line.subarray(size);
        return line.subarray(0, size);
    }

    handOn() {
        this.lines.push(new TextEncoder().encode(this.editing.join('')));
        this.editing = [];
        for (const wakeUp of this.wakeUps.splice(0))
            wakeUp();
    }
}
