// SPDX-License-Identifier: MIT
// The panel's figures as files to keep: a picture of the page as a
// standalone SVG (each element's style written into it as presentation
// attributes, so that it renders alone, in an image viewer too) and as a
// PNG painted from that SVG; the record of errors as CSV; a table of the
// walk-through in SVG text, to stand under the lit picture.
import { saveFile } from '../shell/save_file.js';

const svgSpace = 'http://www.w3.org/2000/svg';
const textColour = '#1a1a1a';
export const font = { 'font-family': 'sans-serif', 'font-size': 12, fill: textColour };

export const element = (name, attributes = {}, ...children) => {
    const made = document.createElementNS(svgSpace, name);
    for (const [key, value] of Object.entries(attributes))
        made.setAttribute(key, value);
    made.append(...children);
    return made;
};

// The styles that draw a picture: what velmor.css sets on the network.
const drawing = ['fill', 'stroke', 'stroke-width', 'stroke-dasharray', 'stroke-dashoffset', 'stroke-linecap',
    'stroke-linejoin', 'opacity', 'font-family', 'font-size', 'font-weight', 'paint-order'];

// A copy of what the SVG element `svg` draws, as a group from `top`
// down, each element with its computed style as attributes; what is not
// shown is left out (a line of a transparent stroke, which only takes the
// pointer). What a plain renderer may not know is written out: lengths
// without px, a transparent stroke as none, and a name's halo (a stroke
// painted under its fill) as a copy of the name behind it.
export function drawnCopy(svg, top) {
    const copy = element('g', { transform: `translate(0 ${top})` }, ...Array.from(svg.childNodes, (node) => node.cloneNode(true)));
    const shown = [svg, ...svg.querySelectorAll('*')];
    const copies = [copy, ...copy.querySelectorAll('*')];
    shown.forEach((live, k) => {
        const style = getComputedStyle(live);
        const clear = /^(transparent|rgba\(.*, 0\))$/.test(style.stroke);
        if (style.display === 'none' || (live.localName === 'line' && clear)) {
            copies[k].remove();
            return;
        }
        for (const name of drawing)
            copies[k].setAttribute(name, style.getPropertyValue(name).replace(/(\d)px/g, '$1'));
        if (clear)
            copies[k].setAttribute('stroke', 'none');
        copies[k].removeAttribute('tabindex');
    });
    const paint = (text, attributes) => {
        for (const part of [text, ...text.querySelectorAll('tspan')])
            Object.entries(attributes).forEach(([key, value]) => part.setAttribute(key, value));
    };
    for (const name of copy.querySelectorAll('text[paint-order^="stroke"]')) {
        const halo = name.cloneNode(true);
        paint(halo, { fill: 'none' });
        paint(name, { stroke: 'none' });
        name.before(halo);
    }
    return copy;
}

// A whole picture: `parts` over a white ground, `width` by `height`, with
// its title for a reader.
export function picture(width, height, title, ...parts) {
    return element('svg', { xmlns: svgSpace, width, height, viewBox: `0 0 ${width} ${height}`, role: 'img' },
        element('title', {}, title), element('rect', { x: 0, y: 0, width, height, fill: '#ffffff' }), ...parts);
}

export const svgText = (svg) => `<?xml version="1.0" encoding="UTF-8"?>\n${new XMLSerializer().serializeToString(svg)}\n`;

const svgBlob = (svg) => new Blob([svgText(svg)], { type: 'image/svg+xml' });

// A promise of the picture `svg` as a PNG at twice its size, so that it
// stays sharp on a projector's screen.
export async function pngBlob(svg) {
    const image = new Image();
    image.src = `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svgText(svg))}`;
    await image.decode();
    const canvas = document.createElement('canvas');
    canvas.width = 2 * Number(svg.getAttribute('width'));
    canvas.height = 2 * Number(svg.getAttribute('height'));
    canvas.getContext('2d').drawImage(image, 0, 0, canvas.width, canvas.height);
    return new Promise((made) => { canvas.toBlob(made, 'image/png'); });
}

// A file's name from its title: "velmor's network after 250 iterations"
// gives velmor-network-after-250-iterations.
const fileName = (title) => title.toLowerCase().replace(/'s\b/g, '').replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '');

// Saves the picture `svg` as `format` (svg or png), named for `title`.
export async function savePicture(title, format, svg) {
    saveFile(`${fileName(title)}.${format}`, await (format === 'png' ? pngBlob : svgBlob)(svg));
}

// Saves `text` as a CSV file named for `title`.
export const saveCsv = (title, content) => saveFile(`${fileName(title)}.csv`, new Blob([content], { type: 'text/csv' }));

export const text = (attributes, content) => element('text', { ...font, ...attributes }, content);

// Lines of text from (x, y) down, 16 px apart.
export const lines = (x, y, texts, attributes = {}) => texts.map((content, k) => text({ x, y: y + 16 * k, ...attributes }, content));

// A key of a line: a piece of it, then its name.
export const lineKey = (x, y, { stroke, dash = [], cap = 'butt', width = 2.25 }, name) => [
    element('line', { x1: x, y1: y - 4, x2: x + 28, y2: y - 4, stroke, 'stroke-width': width,
        'stroke-dasharray': dash.length === 0 ? 'none' : dash.join(' '), 'stroke-linecap': cap }),
    text({ x: x + 34, y }, name),
];

// The record of errors as CSV: the iteration, the pattern it presented and
// its error, every double as String() writes it, which reads back to the
// same double. Iteration t presents pattern (t - 1) % 3.
export function errorsCsv(iterations, errors, patternNames) {
    const rows = Array.from(iterations, (iteration, k) =>
        `${iteration},${patternNames[(iteration - 1) % 3]},${String(errors[k])}`);
    return ['iteration,pattern,error', ...rows].map((row) => `${row}\r\n`).join('');
}

// A table (an HTML table element, as the page shows it) in SVG text from
// (x, y): its caption, its header in bold, then its rows, each column as
// wide as its widest cell in the font it is written in; then `after`
// lines. Gives the group and its width and height.
export function tableSvg(table, after, x, y) {
    const rows = [...table.rows].map((row) => [...row.cells].map((cell) => cell.textContent));
    const measure = document.createElement('canvas').getContext('2d');
    measure.font = '12px sans-serif';
    const widths = rows[0].map((_, c) => Math.max(...rows.map((row) => measure.measureText(row[c] ?? '').width)) + 14);
    const starts = widths.map((_, c) => x + widths.slice(0, c).reduce((sum, w) => sum + w, 0));
    const caption = table.caption?.textContent ?? '';
    const group = element('g', { class: 'stage-table' },
        text({ x, y, 'font-size': 14, 'font-weight': 'bold' }, caption),
        ...rows.flatMap((row, r) => row.map((cell, c) => text({
            x: starts[c], y: y + 24 + 18 * r, ...(r === 0 || c === 0 ? { 'font-weight': 'bold' } : {}),
        }, cell))),
        ...lines(x, y + 24 + 18 * rows.length + 6, after));
    const width = Math.max(widths.reduce((sum, w) => sum + w, 0), measure.measureText(caption).width * 1.2,
        ...after.map((line) => measure.measureText(line).width));
    return { group, width, height: 24 + 18 * rows.length + 6 + 16 * after.length };
}
