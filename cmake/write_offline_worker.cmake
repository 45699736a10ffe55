# SPDX-License-Identifier: MIT
# Writes the site's offline worker (web/shell/offline_worker.js.in) into
# the top of the site folder: the site's files, in all its folders, by their
# paths from the top, each with the SHA-256 of its contents, which the
# worker checks every copy it keeps against; and as its version the hash of
# that list, so that every change of a file makes another worker. The
# host's header rules (_headers) are no file of the page: a host that reads
# them serves them to nobody. Run by the web build once velmor and the
# page's files are there:
#   cmake -DSITE=<site folder> -DTEMPLATE=<offline_worker.js.in> -P write_offline_worker.cmake
file(GLOB_RECURSE names RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names offline_worker.js _headers)
list(SORT names)
set(hashes "")
set(velmor_site_list "")
foreach(name IN LISTS names)
    file(SHA256 ${SITE}/${name} hash)
    string(APPEND hashes "${name} ${hash}\n")
    string(APPEND velmor_site_list "\n    ['${name}', '${hash}'],")
endforeach()
string(SHA256 velmor_site_version "${hashes}")
string(SUBSTRING ${velmor_site_version} 0 16 velmor_site_version)
configure_file(${TEMPLATE} ${SITE}/offline_worker.js @ONLY)
