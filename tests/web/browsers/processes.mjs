// SPDX-License-Identifier: MIT
// What a test file does to the browsers and drivers it starts: waits for
// them a bounded time, and kills them, whatever becomes of its tests.
import { readdirSync, readFileSync } from 'node:fs';

// The processes that `pid` started, their children and theirs, by the
// children that /proc lists for each of their threads.
export function descendants(pid) {
    const children = [];
    try {
        for (const thread of readdirSync(`/proc/${pid}/task`))
            children.push(...readFileSync(`/proc/${pid}/task/${thread}/children`, 'utf8').split(' ').filter(Boolean).map(Number));
    } catch {
        return [];
    }
    return children.flatMap((child) => [child, ...descendants(child)]);
}

const kill = (pid) => {
    try {
        process.kill(pid, 'SIGKILL');
    } catch {
        // gone already
    }
};

// Kills the process of this file's whose command line holds `argument`,
// and every process that it started.
export function killStarted(argument) {
    for (const pid of descendants(process.pid)) {
        let command = '';
        try {
            command = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
        } catch {
            continue;
        }
        if (command.split('\0').includes(argument)) {
            descendants(pid).forEach(kill);
            kill(pid);
        }
    }
}

// However a test file ends (its tests done, a test timed out, a browser
// or its driver hung), no browser or driver that it started lives on: at
// its exit (node --test-force-exit ends it once its tests and hooks are
// done), each is killed.
process.once('exit', () => descendants(process.pid).forEach(kill));

// `promise`, or a failure once `ms` have passed without it settling.
export function within(promise, ms, what) {
    let timer;
    const late = new Promise((_, fail) => {
        timer = setTimeout(() => fail(new Error(`${what} took over ${ms} ms`)), ms);
    });
    return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}
