// SPDX-License-Identifier: MIT
// What the page's benchmarks print of a series of times in ms: its median,
// and its least beside its median.
const sorted = (values) => [...values].sort((a, b) => a - b);
export const median = (values) => {
    const s = sorted(values);
    return s.length % 2 === 1 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
export const figures = (values) => `${Math.min(...values).toFixed(1)} / ${median(values).toFixed(1)} ms`;
