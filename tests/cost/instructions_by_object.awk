# SPDX-License-Identifier: MIT
# Reads a callgrind output file and prints, for each object (the executable,
# the loader, libc, libm), the instructions counted in its own code, one
# "COUNT OBJECT" line each. The cost line that follows a calls= line is the
# whole cost of that call, counted again where the callee's code ran, so it
# is left out. Fails when the objects' counts do not add up to the total
# that callgrind gives.
# Usage: awk -f compressed_names.awk -f instructions_by_object.awk CALLGRIND_OUT

/^ob=/ { object = expanded(substr($0, 4), objects); next }
/^cob=/ { expanded(substr($0, 5), objects); next }
/^calls=/ { after_call = 1; next }
/^[0-9+*-]/ {
    if (after_call)
        after_call = 0
    else
        own[object] += $2
    next
}
/^(totals|summary):/ { total = $2 }

END {
    for (object in own) {
        print own[object], object
        sum += own[object]
    }
    if (sum != total) {
        print "objects add up to " sum ", callgrind counted " total > "/dev/stderr"
        exit 1
    }
}
