# SPDX-License-Identifier: MIT
# A name of a callgrind output file, which compresses each: "(id) name" the
# first time, "(id)" after. ob= and cob= share one table, fn= and cfn=
# another; `names` is the table. For awk -f before the script that uses it.
function expanded(compressed, names) {
    if (!match(compressed, /^\([0-9]+\)/))
        return compressed
    id = substr(compressed, 1, RLENGTH)
    if (RLENGTH < length(compressed))
        names[id] = substr(compressed, RLENGTH + 2)
    return names[id]
}
