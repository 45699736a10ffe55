// SPDX-License-Identifier: MIT
// velmor and its terminal load once the page has painted its text and
// layout (the browser's first paint), so that the paint waits for none of
// their 0.5 MB. velmor.js, page.js and the lab's panel run in that order,
// as deferred scripts would; page.js's modules and velmor.wasm (which
// velmor.js fetches as instantiateStreaming does) are fetched beside them. And the site's
// offline worker keeps its files for the visits to come. The paths below
// are the document's, from the top of the site, not this module's.
const preload = (rel, href, as) => {
    const link = document.createElement('link');
    Object.assign(link, { rel, href }, as && { as, crossOrigin: 'anonymous' });
    document.head.append(link);
};
let loading = false;
const load = () => {
    if (loading)
        return;
    loading = true;
    for (const module of ['vendor/xterm.mjs', 'vendor/addon-fit.mjs', 'bridge/engine_view.js', 'shell/line_discipline.js', 'shell/page_link.js', 'shell/script_styles.js'])
        preload('modulepreload', module);
    preload('preload', 'bridge/velmor.wasm', 'fetch');
    for (const [src, type] of [['bridge/velmor.js', 'text/javascript'], ['shell/page.js', 'module'], ['lab/lab_panel.js', 'module']]) {
        const script = document.createElement('script');
        Object.assign(script, { src, type, async: false });
        document.head.append(script);
    }
};
if (window.PerformanceObserver?.supportedEntryTypes?.includes('paint'))
    new PerformanceObserver(load).observe({ type: 'paint', buffered: true });
else
    requestAnimationFrame(() => setTimeout(load));
// A browser that tells of no paint, or a tab that opened hidden and so
// paints nothing, still starts velmor.
setTimeout(load, 2000);

// The offline worker, where the page is served over HTTPS or from this
// machine: a browser without service workers, or one that refuses this
// one, still runs the page, online. At every load the browser is asked to
// fetch the worker again, so that a new build's worker, and with it the new
// files kept, takes over at once.
navigator.serviceWorker?.register('offline_worker.js')
    .then((registration) => registration.update())
    .catch(() => {});
