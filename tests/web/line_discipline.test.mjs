// SPDX-License-Identifier: MIT
// The page's line discipline on its own: what each key does to the line and
// the screen, and what each read takes.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { LineDiscipline, typedAsItIs } from '../../web/shell/line_discipline.js';

function typedInto(...keys) {
    const echoed = [];
    const input = new LineDiscipline((text) => echoed.push(text));
    for (const key of keys)
        input.type(key);
    return { input, echo: echoed.join('') };
}

const text = (bytes) => new TextDecoder().decode(bytes);

// Whether the read is still waiting once everything ready has run.
async function stillWaiting(read) {
    const waiting = Symbol('waiting');
    return (await Promise.race([read, new Promise((r) => setImmediate(() => r(waiting)))])) === waiting;
}

const keyCases = [
    { name: 'Enter hands on the line with its newline', keys: ['yes\r'], line: 'yes\n', echo: 'yes\r\n' },
    { name: 'a newline ends the line as Enter does', keys: ['no\n'], line: 'no\n', echo: 'no\r\n' },
    { name: 'Backspace erases the last character', keys: ['xy', '\x7f', 'z\r'], line: 'xz\n', echo: 'xy\b \bz\r\n' },
    { name: 'Ctrl-H erases as Backspace does', keys: ['ab\b\r'], line: 'a\n', echo: 'ab\b \b\r\n' },
    { name: 'Backspace on an empty line does nothing', keys: ['\x7f\x7fq\r'], line: 'q\n', echo: 'q\r\n' },
    { name: 'Backspace erases a whole character, not a byte', keys: ['é\x7fe\r'], line: 'e\n', echo: 'é\b \be\r\n' },
    { name: 'pasted text is typed key by key', keys: ['l\r5\r'], line: 'l\n', echo: 'l\r\n5\r\n' },
    { name: 'a cursor key changes nothing', keys: ['a', '\x1b[D', 'b\r'], line: 'ab\n', echo: 'ab\r\n' },
    { name: 'other control keys are ignored, a tab is kept', keys: ['a\x01\x02\tb\r'], line: 'a\tb\n', echo: 'a\tb\r\n' },
    { name: 'a C1 character goes into the line and shows as its mark', keys: ['\u009b6n\u0080\u009f\r'], line: '\u009b6n\u0080\u009f\n', echo: 'M-^[6nM-^@M-^_\r\n' },
    { name: 'Backspace erases a C1 character and the whole of its mark', keys: ['a\u009d\x7f\r'], line: 'a\n', echo: `aM-^]${'\b \b'.repeat(4)}\r\n` },
    { name: 'U+00A0 and above show as they are', keys: ['\u00a0\u00e9\r'], line: '\u00a0\u00e9\n', echo: '\u00a0\u00e9\r\n' },
    { name: 'Ctrl-U erases the whole line', keys: ['ab c\x15q\r'], line: 'q\n', echo: `ab c${'\b \b'.repeat(4)}q\r\n` },
    { name: 'Ctrl-U on an empty line does nothing', keys: ['\x15q\r'], line: 'q\n', echo: 'q\r\n' },
    { name: 'Ctrl-W erases the last word and the blanks after it', keys: ['one two \t\x17x\r'], line: 'one x\n', echo: `one two \t${'\b \b'.repeat(5)}x\r\n` },
    { name: 'Ctrl-W on one word erases it all', keys: ['yes', '\x17', 'n\r'], line: 'n\n', echo: `yes${'\b \b'.repeat(3)}n\r\n` },
    { name: 'Alt-Backspace erases the last word as Ctrl-W does', keys: ['a bc', '\x1b\x7f', '\r'], line: 'a \n', echo: 'a bc\b \b\b \b\r\n' },
    { name: 'Ctrl-D hands on the line without a newline', keys: ['q\x04'], line: 'q', echo: 'q' },
    { name: 'Ctrl-D on an empty line is the end of input', keys: ['\x04'], line: '', echo: '' },
];

for (const { name, keys, line, echo } of keyCases) {
    test(name, async () => {
        const typed = typedInto(...keys);
        assert.equal(typed.echo, echo);
        assert.equal(text(await typed.input.read(512)), line);
    });
}

test('a read takes one line; lines typed ahead wait for the next reads', async () => {
    const { input } = typedInto('l\r5\r', '\x04');
    assert.deepEqual([text(await input.read(512)), text(await input.read(512)),
        text(await input.read(512))], ['l\n', '5\n', '']);
});

test('a line longer than a read leaves its rest for the next read', async () => {
    const { input } = typedInto(`${'a'.repeat(600)}\r`);
    assert.equal((await input.read(512)).length, 512);
    assert.equal(text(await input.read(512)), `${'a'.repeat(88)}\n`);
});

// A reply of 511 bytes and its newline fill velmor's read of 512.
test('a line that fills a read exactly is taken whole, and the next read waits', async () => {
    const { input } = typedInto(`${'a'.repeat(511)}\r`);
    assert.equal(text(await input.read(512)), `${'a'.repeat(511)}\n`);
    assert.ok(await stillWaiting(input.read(512)), 'the next read took an end of input');
});

test('a read counts bytes, not characters', async () => {
    const { input } = typedInto('éé\r');
    assert.deepEqual([...await input.read(3)], [0xc3, 0xa9, 0xc3]);
    assert.deepEqual([...await input.read(3)], [0xa9, 0x0a]);
});

test('a read waits until Enter, and ready until there is a line', async () => {
    const { input } = typedInto('q');
    const read = input.read(512);
    const ready = input.ready();
    assert.ok(await stillWaiting(read));
    assert.ok(await stillWaiting(ready));
    input.type('\r');
    assert.equal(text(await read), 'q\n');
    await ready;
});

test('once closed, keys are neither echoed nor handed on', async () => {
    const typed = typedInto('a');
    typed.input.close();
    typed.input.type('b\r');
    assert.equal(typed.echo, 'a');
    assert.ok(await stillWaiting(typed.input.read(512)));
});

test('Ctrl-C ends the input at once: waiting and later reads take nothing', async () => {
    const echoed = [];
    let interrupts = 0;
    const input = new LineDiscipline((text) => echoed.push(text), () => ++interrupts);
    input.type('l\r');
    assert.equal(text(await input.read(512)), 'l\n');
    input.type('ab');
    const ready = input.ready();
    const read = input.read(512);
    input.type('\x03q\r');
    await ready;
    assert.equal(text(await read), '');
    assert.equal(text(await input.read(512)), '');
    await input.ready();
    assert.equal(interrupts, 1);
    assert.equal(echoed.join(''), 'l\r\nab^C');
});

// typedAsItIs says of a text what typing it does: for every character of
// the first 256, whether the discipline puts it into the line and nothing
// else, neither handing the line on nor interrupting.
test('typedAsItIs holds of a character exactly when typing it only puts it into the line', async () => {
    for (let code = 0; code < 0x100; ++code) {
        const character = String.fromCharCode(code);
        const heard = [];
        const input = new LineDiscipline(() => {}, () => heard.push('interrupted'), (line) => heard.push(line));
        input.type(`a${character}`);
        const nothingElse = heard.length === 0;
        input.type('\x04');
        const asItIs = nothingElse && text(await input.read(512)) === `a${character}`;
        assert.equal(typedAsItIs(`a${character}`), asItIs, `U+${code.toString(16).padStart(4, '0')}`);
    }
});
