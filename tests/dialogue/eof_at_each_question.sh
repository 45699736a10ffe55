#!/bin/sh
# SPDX-License-Identifier: MIT
# End of input at each of the six questions of the Recognize mode, as six
# dialogue cases run by run_case.sh. TRANSCRIPT is the output of a Recognize
# command whose input ends at the sixth question; for question N the input
# is "r" and N - 1 answers "y", and the expected output is TRANSCRIPT cut
# just after the N-th "(y/n) " prompt, with nothing on standard error and
# exit status 1.
# LINE_END is passed on to run_case.sh.
# Usage: eof_at_each_question.sh VELMOR RUN_CASE TRANSCRIPT [LINE_END]
set -u
velmor=$1
run_case=$2
transcript=$3
line_end=${4:-lf}
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

prompt='(y/n) '
failed=0
n=0
answers=''
for offset in $(grep -b -o -F "$prompt" "$transcript" | cut -d: -f1); do
    n=$((n + 1))
    case_path=$work/eof_at_question_$n
    printf 'r\n%s' "$answers" >"$case_path.in"
    head -c $((offset + ${#prompt})) "$transcript" >"$case_path.out"
    sh "$run_case" "$velmor" "$line_end" "$case_path.in" "$case_path.out" \
        /dev/null "$case_path.out" 1 || {
        echo "end of input at question $n"
        failed=1
    }
    answers="${answers}y
"
done
if [ "$n" -ne 6 ]; then
    echo "$transcript holds $n questions, not 6"
    failed=1
fi
exit $failed
