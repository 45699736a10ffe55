# SPDX-License-Identifier: MIT
# The web page: velmor compiled to WebAssembly, with the page that gives it
# a terminal (web/), in the build folder, ready to be served as it is.
# The page's contract with velmor's web seam (console/platform/web.cpp):
#   ASYNCIFY          a read waits for the terminal by handing control back
#                     to the page;
#   FORCE_FILESYSTEM  stdio's standard streams are devices that hand the page
#                     each byte as it is written (Module.stdout and stderr);
#   EXIT_RUNTIME      the page hears of the end and its status (onExit);
#   MODULARIZE        the page starts velmor with its terminal, by
#                     createVelmor(module).
# Only Emscripten's linker knows them: another one cannot build the page.
velmor_use_flags(velmor PRIVATE LINK
    -sASYNCIFY -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=1 -sMODULARIZE=1
    -sEXPORT_NAME=createVelmor -sENVIRONMENT=web
    OTHERWISE FATAL_ERROR "The web page needs Emscripten (the web preset).")

# The page's own files, and the terminal from its npm package (npm ci in web/).
set(velmor_web ${PROJECT_SOURCE_DIR}/web)
set(velmor_xterm ${velmor_web}/node_modules/@xterm/xterm)
if(NOT EXISTS ${velmor_xterm}/lib/xterm.mjs)
    message(FATAL_ERROR "${velmor_xterm} is missing: run npm ci in web/.")
endif()
foreach(file IN ITEMS ${velmor_web}/index.html ${velmor_web}/page.js
                      ${velmor_web}/line_discipline.js ${velmor_web}/velmor.css
                      ${velmor_xterm}/lib/xterm.mjs ${velmor_xterm}/css/xterm.css)
    get_filename_component(name ${file} NAME)
    configure_file(${file} ${PROJECT_BINARY_DIR}/${name} COPYONLY)
endforeach()
