#!/bin/sh
# SPDX-License-Identifier: MIT
# The committed guide and its picture of the network must be what the guide
# program writes from the engine now, byte for byte; and every block of the
# guide marked "<!-- velmor REPLIES -->" must be what velmor itself prints
# for the last command of those replies (separated by commas, an empty one
# between two commas; the last is the Quit that ends velmor): the end of
# that command's output, from the start of a paragraph, so from a line that
# follows an empty one or the line of velmor's last question. Blanks at the
# ends of the lines do not count: velmor ends a behaviour with one, the
# guide does not.
# Usage: check_guide.sh GUIDE_PROGRAM VELMOR DOCS_DIR
set -u
guide_program=$1
velmor=$2
docs=$3
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT

"$guide_program" "$docs/guide.md.in" "$work" ||
    { echo "the guide program failed"; exit 1; }
failed=0
for f in guide.md network.svg; do
    if ! cmp -s "$docs/$f" "$work/$f"; then
        echo "$docs/$f is not what the engine gives now (committed, then now):"
        diff "$docs/$f" "$work/$f" | head -n 20
        echo "write it again: cmake --workflow --preset docs"
        failed=1
    fi
done

# Each marked block into NUMBER.replies and NUMBER.block.
awk -v dir="$work" '
    /^<!-- velmor [^ ]* -->$/ { n++; print $3 > (dir "/" n ".replies"); next }
    n && !open && /^```text$/ { open = 1; printf "" > (dir "/" n ".block"); next }
    open && /^```$/ { open = 0; next }
    open { print > (dir "/" n ".block") }
' "$docs/guide.md"
blocks=0
for replies in "$work"/*.replies; do
    [ -f "$replies" ] || break
    block=${replies%.replies}.block
    blocks=$((blocks + 1))
    tr ',' '\n' <"$replies" | "$velmor" 2>&1 | sed 's/[ \t]*$//' >"$work/said"
    sed 's/[ \t]*$//' "$block" >"$work/shown"
    # The output of each command runs from its prompt to the next prompt;
    # the last one with something in it is the last command's.
    awk -v prompt='Enter Command (Learn, Recognize, Quit) =>' '
         FNR == NR {
             if (index($0, prompt) == 1) {
                 if (filled) last = text
                 text = ""; filled = 0
                 $0 = substr($0, length(prompt) + 2)
             }
             text = text $0 "\n"
             filled = filled || $0 != ""
             next
         }
         { shown[++count] = $0 }
         END {
             if (filled) last = text
             lines = split(last, said, "\n") - 1
             while (lines > 0 && said[lines] == "") --lines
             start = lines - count + 1
             if (start < 1) exit 1
             for (i = 1; i <= count; ++i)
                 if (said[start + i - 1] != shown[i]) exit 1
             if (start > 1 && said[start - 1] != "" &&
                 said[start - 1] !~ /\(y\/n\)$/) exit 1
         }' "$work/said" "$work/shown" || {
        echo "velmor does not end the last command of the replies $(cat "$replies") with:"
        cat "$work/shown"
        echo "it prints:"
        cat "$work/said"
        failed=1
    }
done
[ $blocks -gt 0 ] || { echo "the guide has no block marked for velmor"; exit 1; }
exit $failed
