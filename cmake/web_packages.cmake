# SPDX-License-Identifier: MIT
# The files of the npm packages (pinned in web/package-lock.json) that the
# web page's site is built from: the terminal, its fit addon and the
# panel's chart, served in site/vendor/, and marked, which makes the guide's
# page. The top CMakeLists.txt includes this before project(), whose
# compiler checks take Emscripten most of a minute, so that a tree without
# the packages fails at once.
set(velmor_modules ${CMAKE_CURRENT_LIST_DIR}/../web/node_modules)
cmake_path(NORMAL_PATH velmor_modules)
set(velmor_vendor_files
    ${velmor_modules}/@xterm/xterm/lib/xterm.mjs
    ${velmor_modules}/@xterm/xterm/css/xterm.css
    ${velmor_modules}/@xterm/addon-fit/lib/addon-fit.mjs
    ${velmor_modules}/uplot/dist/uPlot.esm.js
    ${velmor_modules}/uplot/dist/uPlot.min.css)
set(velmor_marked ${velmor_modules}/marked/lib/marked.esm.js)
foreach(file IN LISTS velmor_vendor_files velmor_marked)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${file} is missing: install the web page's npm "
                            "packages from the top folder with\n"
                            "  (cd web && npm ci --ignore-scripts)")
    endif()
endforeach()
