// SPDX-License-Identifier: MIT
// velmor and its terminal load once the page has painted its text and
// layout (the browser's first paint), so that the paint waits for none of
// their 0.5 MB. velmor.js, page.js and the lab's panel run in that order,
// as deferred scripts would; page.js's modules and velmor.wasm (which
// velmor.js fetches as instantiateStreaming does) are fetched beside them;
// a file that fails says so in the status line. And the site's offline
// worker keeps its files for the visits to come, once velmor waits at its
// first prompt. In a frame of another site, nothing of it starts. The
// paths below are the document's, from the top of the site, not this
// module's.
const status = document.getElementById('status');

// Inside a frame of another site velmor does not start: that site could
// lay its own page over velmor's and take what is typed into it. The
// host's headers (web/headers) forbid such a frame outright where the
// browser has them; this stands where the host does not send them.
function framedByAnotherSite() {
    try {
        return window.top !== window.self && window.top.location.origin !== location.origin;
    } catch {
        return true;
    }
}

const preloads = [['modulepreload', 'vendor/xterm.mjs'], ['modulepreload', 'vendor/addon-fit.mjs'],
    ['modulepreload', 'bridge/engine_view.js'], ['modulepreload', 'shell/line_discipline.js'],
    ['modulepreload', 'shell/page_link.js'], ['modulepreload', 'shell/script_styles.js'],
    ['preload', 'bridge/velmor.wasm', 'fetch']];
const scripts = [['bridge/velmor.js', 'text/javascript'], ['shell/page.js', 'module'], ['lab/lab_panel.js', 'module']];

// A file of the page that fails to load (missing, cut short, refused by the
// policy, or a damaged file of the offline copy, which the offline worker
// drops) leaves velmor unstarted, or the page without its style. The
// status line then names it: at once when the browser tells of it (an
// error event of its element, an error in its script before velmor runs)
// or page.js does (velmor.wasm), and at the latest `startWithin` ms after
// the loading began. Of several failed files it names the first in the
// order of loading, since the later ones may fail for it (page.js fails
// when xterm.mjs does).
export const startWithin = 10000;
const site = new URL('.', document.baseURI).href;
const order = [...[...document.querySelectorAll('link[rel=stylesheet]')].map((link) => link.href),
    ...preloads.map(([, href]) => href), ...scripts.map(([src]) => src)].map((href) => new URL(href, site).href);
const failed = { files: [], damaged: null, started: false };

function tell() {
    const rank = (file) => (order.includes(site + file) ? order.indexOf(site + file) : order.length);
    const [file] = [...failed.files].sort((one, other) => rank(one) - rank(other));
    const missing = `${file} did not load whole (it is missing, cut short or refused)`;
    if (failed.started) {
        if (file !== undefined)
            status.textContent = `velmor runs, but ${missing}: reload the page.`;
    } else if (failed.damaged !== null) {
        status.textContent = `velmor could not start: ${failed.damaged} of the page's offline copy is damaged, and the copy is being dropped. Reload the page once the network is back.`;
    } else if (file !== undefined) {
        status.textContent = `velmor could not start: ${missing}. Reload the page.`;
    } else {
        status.textContent = `velmor has not started within ${startWithin / 1000} s: a file of the page may not have come. Reload the page.`;
    }
}

function failedToLoad(file) {
    if (!failed.files.includes(file))
        failed.files.push(file);
    tell();
}

// Called by page.js: velmor did not start for `file` (a path from the top
// of the site), or it has started and the status line is its own.
export function failedToStart(file) {
    if (!failed.started)
        failedToLoad(file);
}
export function velmorStarted() {
    failed.started = true;
    if (failed.files.length > 0)
        tell();
    // velmor runs on from here to its first prompt before the page's next
    // task.
    if (window.requestIdleCallback)
        requestIdleCallback(keepOffline, { timeout: 1000 });
    else
        setTimeout(keepOffline, 100);
}

// The offline worker, where the page is served over HTTPS or from this
// machine: a browser without service workers, or one that refuses this
// one, still runs the page, online. It is registered once velmor waits at
// its first prompt and the page is idle, or at the latest `startWithin` ms
// after the loading began, so that its copy of the files neither holds the
// first prompt up nor fetches a file while the page still loads it: it
// takes from the browser's HTTP cache what the page has loaded
// (offline_worker.js.in). At every load the browser is asked to fetch the
// worker again, past its HTTP cache, so that a new build's worker is
// installed and serves the next load.
let keeping = false;
function keepOffline() {
    if (keeping)
        return;
    keeping = true;
    navigator.serviceWorker?.register('offline_worker.js')
        .then((registration) => registration.update())
        .catch(() => {});
}

function watchLoading() {
    const fileOf = (url) => (url?.startsWith(site) ? url.slice(site.length).replace(/[?#].*/, '') : null);
    window.addEventListener('error', (event) => {
        const script = event instanceof ErrorEvent;
        const file = fileOf(script ? event.filename : event.target.src ?? event.target.href);
        if (file && !(script && failed.started))
            failedToLoad(file);
    }, true);
    // A style sheet fails before this module runs; failed, it has no rules
    // that the page may read (every one of the page has some).
    const hasRules = (sheet) => {
        try {
            return sheet.cssRules.length > 0;
        } catch {
            return false;
        }
    };
    window.addEventListener('load', () => {
        for (const link of document.querySelectorAll('link[rel=stylesheet]')) {
            if (!link.sheet || !hasRules(link.sheet))
                failedToLoad(fileOf(link.href));
        }
    });
    navigator.serviceWorker?.addEventListener('message', ({ data }) => {
        if (data?.velmorDamaged) {
            failed.damaged ??= data.velmorDamaged;
            tell();
        }
    });
    navigator.serviceWorker?.startMessages();
}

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
    setTimeout(() => {
        keepOffline();
        if (!failed.started)
            tell();
    }, startWithin);
    for (const [rel, href, as] of preloads)
        preload(rel, href, as);
    for (const [src, type] of scripts) {
        const script = document.createElement('script');
        Object.assign(script, { src, type, async: false });
        document.head.append(script);
    }
};

function start() {
    watchLoading();
    if (window.PerformanceObserver?.supportedEntryTypes?.includes('paint'))
        new PerformanceObserver(load).observe({ type: 'paint', buffered: true });
    else
        requestAnimationFrame(() => setTimeout(load));
    // A browser that tells of no paint, or a tab that opened hidden and so
    // paints nothing, still starts velmor.
    setTimeout(load, 2000);
}

if (framedByAnotherSite())
    status.textContent = `velmor does not run inside a frame of another site, which could cover it with its own page and read what is typed: open ${location.href} in a tab of its own.`;
else
    start();
