// SPDX-License-Identifier: MIT
// The panel's pictures say what their legends say, for every link, unit
// and bar, against the engine view's figures: a link is solid blue for a
// positive weight and dashed orange for a negative one, and the larger its
// weight's magnitude, the wider; a unit is the darker the higher its
// output, from white at 0 to dark grey at 1; a Recognize's bar is as long,
// of its track, as the output is of 1.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { assertTheLinks, assertTheUnits } from './picture_rules.mjs';
import { enter, pageUnderTest } from './velmor_page.mjs';

const velmorPage = pageUnderTest();

// In the page: each link and unit as the picture draws it, beside the
// engine view's figures for it, matched by the unit ids in its name; and
// each Recognize bar's length as a fraction of its track, beside its output.
function drawnAndEngine() {
    const { units, links } = window.velmor.network();
    const idsIn = (item) => [...item.getAttribute('aria-label').matchAll(/unit (\d+)\)/g)].map((m) => Number(m[1]));
    const channels = (colour) => colour.match(/\d+(\.\d+)?/g).map(Number);
    const picture = document.querySelector('#network svg');
    const drawnLinks = [...picture.querySelectorAll('g[aria-label^="link"]')].map((item) => {
        const [from, to] = idsIn(item);
        const style = getComputedStyle(item.querySelector('line'));
        return {
            from, to,
            colour: channels(style.stroke),
            dashed: style.strokeDasharray !== 'none',
            width: parseFloat(style.strokeWidth),
        };
    });
    const drawnUnits = [...picture.querySelectorAll('g.unit')].map((item) => ({
        id: idsIn(item)[0],
        fill: channels(getComputedStyle(item.querySelector('circle')).fill),
    }));
    const outputs = window.velmor.shape().outputs.map((id) => units[id].output);
    // The track's width inside its border.
    const bars = [...document.querySelectorAll('#recognize .bars li')].map((bar, c) => {
        const trackWidth = bar.querySelector('.track').clientWidth;
        return { output: outputs[c], trackWidth, length: bar.querySelector('.level').getBoundingClientRect().width / trackWidth };
    });
    return { units, links, drawnLinks, drawnUnits, bars };
}

describe('the network picture and the Recognize bars', { timeout: 120000 }, () => {
    let session;
    const states = {};

    before(async () => {
        session = await velmorPage.open({ viewport: { width: 1280, height: 800 } });
        states.untrained = await session.page.evaluate(drawnAndEngine);
        // A default Learn, then a Recognize with the answers of Grandma.
        for (const reply of ['l', '', 'r', 'n', 'y', 'n', 'y', 'y', 'n'])
            await session.type(reply + enter);
        states.recognized = await session.page.evaluate(drawnAndEngine);
    });

    after(() => session?.page.close());

    // The untrained network's weights are all positive; the trained one's
    // of both signs.
    for (const state of ['untrained', 'recognized']) {
        test(`${state}: each link's colour, dash and width follow its weight`,
            () => assertTheLinks(states[state], { bothSigns: state === 'recognized' }));
        test(`${state}: each unit's shade follows its output`, () => assertTheUnits(states[state]));
    }

    test('each Recognize bar is as long as its output', () => {
        const { bars } = states.recognized;
        assert.equal(bars.length, 7);
        assert.ok(bars.some(({ output }) => output > 0.8) && bars.some(({ output }) => output < 0.2));
        // To the pixel of the track.
        for (const { output, length, trackWidth } of bars)
            assert.ok(Math.abs(length - output) <= 1 / trackWidth, `bar ${length} of its track, output ${output}`);
    });
});
