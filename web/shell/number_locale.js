// SPDX-License-Identifier: MIT
// uPlot formats its numbers in navigator.language, read once as it loads,
// and Intl throws for a language that is no language tag: the "C" that
// WebKit reports on a machine whose locale is C.UTF-8, or an empty one.
// Then the page reports instead the language that Intl itself falls back
// to. Each module that imports uPlot imports this before it, so that it
// runs first.
function isLanguageTag(language) {
    try {
        new Intl.NumberFormat(language);
        return true;
    } catch {
        return false;
    }
}

if (!isLanguageTag(navigator.language)) {
    Object.defineProperty(navigator, 'language', {
        configurable: true,
        value: new Intl.NumberFormat().resolvedOptions().locale,
    });
}
