// SPDX-License-Identifier: MIT
// What the network picture's legend says, as checks of a picture drawn
// against the engine view's figures: `links` and `units` of network(),
// `drawnLinks` ({ from, to, colour as [r, g, b], dashed, width }) and
// `drawnUnits` ({ id, fill as [r, g, b] }) as the picture draws them.
import assert from 'node:assert/strict';

// A colour's hue as the legend names it.
const blue = ([r, g, b]) => b > r && b > g;
const orange = ([r, g, b]) => r > g && g > b;
// A grey's lightness, 0 black to 255 white.
const lightness = ([r, g, b]) => {
    assert.ok(r === g && g === b, `grey: ${[r, g, b]}`);
    return r;
};

export function assertTheLinks({ links, drawnLinks }, { bothSigns }) {
    assert.equal(drawnLinks.length, links.length);
    const drawn = drawnLinks.map(({ from, to, ...shown }) => {
        const link = links.find((l) => l.from === from && l.to === to);
        assert.ok(link, `a link from ${from} to ${to}`);
        return { ...shown, weight: link.weight, name: `link ${from} to ${to}, weight ${link.weight}` };
    });
    if (bothSigns)
        assert.ok(drawn.some(({ weight }) => weight < 0) && drawn.some(({ weight }) => weight > 0));
    for (const { weight, colour, dashed, width, name } of drawn) {
        assert.equal(weight < 0 ? orange(colour) : blue(colour), true, `${name}: colour ${colour}`);
        assert.equal(dashed, weight < 0, `${name}: dashed`);
        assert.ok(width > 0, `${name}: width ${width}`);
    }
    // Wider the larger the weight's magnitude, whatever its sign.
    const bySize = drawn.toSorted((a, b) => Math.abs(a.weight) - Math.abs(b.weight));
    for (let k = 1; k < bySize.length; ++k) {
        assert.ok(bySize[k].width >= bySize[k - 1].width,
            `${bySize[k].name} (width ${bySize[k].width}) is not narrower than ` +
            `${bySize[k - 1].name} (width ${bySize[k - 1].width})`);
    }
    assert.ok(bySize.at(-1).width > bySize[0].width, 'the widths differ');
}

export function assertTheUnits({ units, drawnUnits }) {
    assert.equal(drawnUnits.length, units.length);
    const drawn = drawnUnits.map(({ id, fill }) => ({ output: units[id].output, level: lightness(fill), id }));
    const byOutput = drawn.toSorted((a, b) => a.output - b.output);
    for (let k = 1; k < byOutput.length; ++k) {
        const [lower, higher] = [byOutput[k - 1], byOutput[k]];
        assert.ok(higher.level <= lower.level,
            `unit ${higher.id} (output ${higher.output}) is lighter than unit ${lower.id} (output ${lower.output})`);
    }
    for (const { id, output, level } of drawn) {
        if (output === 0)
            assert.ok(level >= 240, `unit ${id}, output 0, is white: ${level}`);
        if (output === 1)
            assert.ok(level <= 96, `unit ${id}, output 1, is dark grey: ${level}`);
    }
}
