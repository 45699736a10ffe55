// SPDX-License-Identifier: MIT
// run_webkit.sh, which runs a WebKit page test file: a file that failed by
// timeouts alone, as a stalled MiniBrowser session makes it, runs once
// more, and says so; a failed check, a second timeout or a pass is the
// verdict of its one run.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const script = fileURLToPath(new URL('run_webkit.sh', import.meta.url));
const timedOut = "  failureType: 'testTimeoutFailure'";
const failedCheck = "  failureType: 'testCodeFailure'";

// Each run of a stand-in for the file prints the next of `runs` (its
// lines, or null for a pass) and fails when it printed any.
const cases = [
    { name: 'a pass', runs: [null], status: 0, made: 1 },
    { name: 'a failed check', runs: [[failedCheck]], status: 1, made: 1 },
    { name: 'a timeout beside a failed check', runs: [[timedOut, failedCheck]], status: 1, made: 1 },
    { name: 'a timeout, then a pass', runs: [[timedOut], null], status: 0, made: 2 },
    { name: 'a timeout twice', runs: [[timedOut], [timedOut]], status: 1, made: 2 },
    { name: 'a timeout, then a failed check', runs: [[timedOut], [failedCheck]], status: 1, made: 2 },
];

for (const { name, runs, status, made } of cases) {
    test(`run_webkit.sh on ${name}`, () => {
        const folder = mkdtempSync(join(tmpdir(), 'velmor-run-webkit-'));
        try {
            const count = join(folder, 'count');
            const standIn = `n=$(cat ${count} 2>/dev/null || echo 0); n=$((n + 1)); echo $n > ${count}; case $n in ${
                runs.map((lines, k) => `${k + 1}) ${lines === null ? 'exit 0' : `printf '%s\\n' ${lines.map((line) => `"${line}"`).join(' ')}; exit 1`};;`).join(' ')
            } esac`;
            const run = spawnSync('sh', [script, 'sh', '-c', standIn], { encoding: 'utf8' });
            assert.equal(run.status, status, run.stdout + run.stderr);
            assert.equal(Number(readFileSync(count, 'utf8')), made);
            assert.equal(run.stdout.includes('once more'), made === 2);
        } finally {
            rmSync(folder, { recursive: true, force: true });
        }
    });
}
