// SPDX-License-Identifier: MIT
// The page works whatever language the browser reports: a language tag, the
// "C" of a machine without a locale, or nothing at all. Each gets the
// panel, whose chart formats numbers in that language, and a Learn drawn
// in it, with no fault.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { engineName, enter, pageUnderTest } from './velmor_page.mjs';

const velmorPage = pageUnderTest();

// The WebKit tests run the MiniBrowser with LANG=C.UTF-8, where it reports
// "C" itself (browsers/webkit.mjs); the other engines are told each
// language.
for (const language of ['C', '', 'de-DE', undefined]) {
    const name = language === undefined ? 'the language the browser reports' : JSON.stringify(language);
    test(`the page works in ${name}`, { timeout: 60000 }, async (t) => {
        const session = await velmorPage.open({ language });
        // What the browser reports, beneath what the page may put over it.
        const reported = await session.page.evaluate(() =>
            Object.getOwnPropertyDescriptor(Navigator.prototype, 'language').get.call(navigator));
        t.diagnostic(`navigator.language ${JSON.stringify(reported)}`);
        if (language === undefined && engineName === 'webkit' && !process.env.VELMOR_WEBKIT_LANG)
            assert.equal(reported, 'C');
        await session.type('l' + enter);
        await session.type(enter);
        await session.page.waitForFunction(() => window.velmor.panel.curve.chart.data[0].length === 84);
        const ticks = await session.page.evaluate(() => window.velmor.panel.curve.chart.axes[1]._values);
        assert.ok(ticks.length >= 2, JSON.stringify(ticks));
        assert.deepEqual(session.faults, []);
        await session.page.close();
    });
}
