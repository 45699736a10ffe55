# SPDX-License-Identifier: MIT
# Reads a callgrind output file and prints the instructions that the dynamic
# loader spent in _dl_load_cache_lookup, its search of the machine's library
# cache (/etc/ld.so.cache) for each library that velmor needs, with what it
# called: a binary search over the names of every library installed on the
# machine, so its count depends on them and not on velmor. Every cost line
# in the function's blocks counts, its own and those of the calls it made.
# Usage: awk -f compressed_names.awk -f library_cache_search.awk CALLGRIND_OUT

/^fn=/ { current = expanded(substr($0, 4), functions); next }
/^cfn=/ { expanded(substr($0, 5), functions); next }
/^[0-9+*-]/ { if (current == "_dl_load_cache_lookup") n += $2; next }

END { print n + 0 }
