#!/bin/sh
# SPDX-License-Identifier: MIT
# Every picture and page that an installed Markdown document links, by a
# path relative to the document, must be installed there too; and the
# guide must be installed. Links to web addresses and to anchors are left
# alone.
# Usage: check_doc_links.sh DOC_DIR DOCUMENT...   (paths under DOC_DIR)
set -u
doc_dir=$1
shift
[ -f "$doc_dir/docs/guide.md" ] || { echo "no docs/guide.md in $doc_dir"; exit 1; }
failed=0
for document in "$@"; do
    [ -f "$doc_dir/$document" ] || { echo "no $document in $doc_dir"; exit 1; }
    folder=$(dirname "$doc_dir/$document")
    for target in $(grep -o '](\([^)]*\))' "$doc_dir/$document" |
                    sed 's/^](\(.*\))$/\1/'); do
        case $target in
        *://* | '#'* | mailto:*) continue ;;
        esac
        if [ ! -f "$folder/${target%%#*}" ]; then
            echo "$document links $target, which is not installed"
            failed=1
        fi
    done
done
exit $failed
