// SPDX-License-Identifier: MIT
// A chord in playwright's names, such as "Control+C" or "Alt+Backspace":
// its modifiers and its key. A letter under Control or Alt is the letter's
// own key, lower case unless Shift is held, as a keyboard gives it.
export function chord(keys) {
    const parts = keys.length > 1 ? keys.split(/\+(?!$)/) : [keys];
    const modifiers = parts.slice(0, -1);
    let key = parts.at(-1);
    if (/^[A-Z]$/.test(key) && !modifiers.includes('Shift'))
        key = key.toLowerCase();
    return { modifiers, key };
}

// Presses `keys` with `down(key)` and `up(key)`.
export async function pressChord(keys, down, up) {
    const { modifiers, key } = chord(keys);
    for (const modifier of modifiers)
        await down(modifier);
    await down(key);
    await up(key);
    for (const modifier of modifiers.reverse())
        await up(modifier);
}
