// SPDX-License-Identifier: MIT
// The lab's runs in the page's link on their own (web/lab/lab_link.js): the
// runs a lab= field names, each malformed run or figure named in a plain
// message, the cap on runs, and the refusals of settings out of the lab's
// ranges (web/lab/lab.js), which the lab gives for a link's runs as for
// any other.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { settingsRefusal } from '../../web/lab/lab.js';
import { linkedRuns, mostLinkRuns } from '../../web/lab/lab_link.js';

const mostIterations = 32767;
const run = (rate, momentum, start, iterations) => ({ settings: { rate, momentum, start, iterations } });

test('the runs of a link, read in decimal', () => {
    assert.deepEqual(linkedRuns('#r=l&lab=0.2,0.9,1,100;1e-7,0,4294967295,32767;.5,0.,2,3'), {
        runs: [run(0.2, 0.9, 1, 100), run(1e-7, 0, 4294967295, 32767), run(0.5, 0, 2, 3)],
    });
    assert.deepEqual(linkedRuns('#r=l'), { runs: [] });
    assert.deepEqual(linkedRuns(`#lab=${Array(mostLinkRuns).fill('0.2,0.9,1,1').join(';')}`).runs.length, mostLinkRuns);
});

// Each malformed field of run 2 of `#lab=0.2,0.9,1,100;FIELDS`, and what
// is said of it.
const malformedCases = [
    ['NaN,0.9,1,100', 'Run 2 of the link: its learning rate must be a decimal number, not "NaN".'],
    ['0.2,Infinity,1,100', 'Run 2 of the link: its momentum must be a decimal number, not "Infinity".'],
    ['0.2,0.9,abc,100', 'Run 2 of the link: its start must be a decimal number, not "abc".'],
    ['0x1,0,0x1,0x64', 'Run 2 of the link: its learning rate must be a decimal number, not "0x1".'],
    ['0.2,0.9,1,0x64', 'Run 2 of the link: its number of iterations must be a decimal number, not "0x64".'],
    [',,,', 'Run 2 of the link: its learning rate must be a decimal number, not an empty field.'],
    ['0.2,0.9,1,', 'Run 2 of the link: its number of iterations must be a decimal number, not an empty field.'],
    ['0.2, 0.9,1,100', 'Run 2 of the link: its momentum must be a decimal number, not " 0.9".'],
    ['0.2,0.9,1,100,5', 'Run 2 of the link has 5 fields, not the 4 of its rate, momentum, start and iterations: "0.2,0.9,1,100,5".'],
    ['', 'Run 2 of the link has 1 field, not the 4 of its rate, momentum, start and iterations: "".'],
    ['%3Cimg%20src=x%3E', 'Run 2 of the link has 1 field, not the 4 of its rate, momentum, start and iterations: "<img src=x>".'],
    ['%3Cb%3E,0.9,1,100', 'Run 2 of the link: its learning rate must be a decimal number, not "<b>".'],
    [`${'9'.repeat(40)}x,0,1,1`, 'Run 2 of the link: its learning rate must be a decimal number, not "99999999999999999999…".'],
];

test('a malformed run of a link is named with its field, and the others stay', () => {
    for (const [fields, refusal] of malformedCases)
        assert.deepEqual(linkedRuns(`#lab=0.2,0.9,1,100;${fields}`), { runs: [run(0.2, 0.9, 1, 100), { refusal }] }, fields);
});

test('a link of more runs than the cap, or not well encoded, runs none and says so', () => {
    assert.deepEqual(linkedRuns(`#lab=${Array(mostLinkRuns + 1).fill('0.2,0.9,1,1').join(';')}`),
        { refusal: 'The link holds 101 lab runs, more than the 100 it may; none is run.' });
    assert.deepEqual(linkedRuns('#lab=0.2,0.9,1,100%E0%A4%A'), { refusal: "The link's lab runs are not well encoded; none is run." });
});

// A well-formed run out of the lab's ranges, and the lab's refusal.
const refusedCases = [
    ['0,0,0,0', 'The learning rate must be a number above 0 and at most 10, not 0.'],
    ['0.2,1,1,100', 'The momentum must be a number from 0 up to but not including 1, not 1.'],
    ['0.2,0.9,1.5,100', 'The start must be a whole number from 1 to 4294967295, not 1.5.'],
    ['0.2,0.9,1,32768', 'The number of iterations must be a whole number from 1 to 32767, not 32768.'],
    ['-0.2,0.9,1,100', 'The learning rate must be a number above 0 and at most 10, not -0.2.'],
];

test('a run of a link out of the lab\'s ranges is refused by the setting\'s name', () => {
    for (const [fields, refusal] of refusedCases) {
        const [{ settings }] = linkedRuns(`#lab=${fields}`).runs;
        assert.equal(settingsRefusal(settings, mostIterations), refusal, fields);
    }
    assert.equal(settingsRefusal(run(0.2, 0.9, 1, 100).settings, mostIterations), undefined);
});
