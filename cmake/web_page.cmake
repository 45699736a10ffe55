# SPDX-License-Identifier: MIT
# The web page: velmor compiled to WebAssembly, with the page that gives it
# a terminal (web/), in the site folder of the build, site/, which holds the
# page's files and nothing else, ready to be served as it is.
# The page's contract with velmor's web seam (console/platform/web.cpp):
#   ASYNCIFY          a read waits for the terminal by handing control back
#                     to the page; the seam's read, wait and turn do so through
#                     Asyncify.handleSleep, so ASYNCIFY_IMPORTS names them;
#   FORCE_FILESYSTEM  stdio's standard error is a device that hands the page
#                     each byte as it is written (Module.stderr);
#   EXIT_RUNTIME      the page hears of the end and its status (onExit);
#   MODULARIZE        the page starts velmor with its terminal, by
#                     createVelmor(module).
# And its speed. Asyncify instruments only the functions that can be on the
# stack when velmor hands the page control: those that call the seam's
# reads, waits and paint turns. With ASYNCIFY_IGNORE_INDIRECT it does not
# assume that a call through a pointer may get there, so the training,
# which calls the unit operations through the units' fields, runs
# uninstrumented; the two calls through a pointer that do reach the page,
# the seam's system_read and system_write, are made by read_input and
# write_output, named in ASYNCIFY_ADD by patterns of the names that the
# wasm's names section gives them, whatever their parameters (the linker
# warns of a pattern that matches nothing, and the page's tests fail). Their
# callers are instrumented because both also call the seam's wait
# (wait_until_ready), which awaits the page. Binaryen then inlines a
# function of one caller only when it is small, so that the training stays
# in its own functions, which the browser compiles fully on their first
# calls rather than inside one long main.
# Only Emscripten's linker knows them: another one cannot build the page.
velmor_use_flags(velmor PRIVATE LINK
    -sASYNCIFY -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=1 -sMODULARIZE=1
    -sEXPORT_NAME=createVelmor -sENVIRONMENT=web -sASYNCIFY_IGNORE_INDIRECT=1
    "-sASYNCIFY_ADD=[velmor::fixed::read_input(*),velmor::fixed::write_output(*)]"
    "-sASYNCIFY_IMPORTS=[velmor_terminal_read,velmor_terminal_wait,velmor_terminal_turn]"
    -sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=20
    OTHERWISE FATAL_ERROR "The web page needs Emscripten (the web preset).")

# The page's velmor starts the dialogue with the view through which the page
# reads the engine watching it; the view stands with the page, in its bridge
# to the engine (web/bridge/).
set(velmor_web ${PROJECT_SOURCE_DIR}/web)
set_property(TARGET velmor PROPERTY SOURCES
    ${velmor_web}/bridge/page_main.cpp ${velmor_web}/bridge/engine_view.cpp)
target_link_libraries(velmor PRIVATE velmor_view)

# The lab's engine (web/bridge/lab_engine.cpp): velmor's learning code from
# its lab twins, where the rate and the momentum are settable, with the
# engine view through which the lab's worker reads each run, into
# lab_engine.js and lab_engine.wasm, an ES module for a module worker. It
# has no main; a worker keeps one instance for all its runs, and hands it
# a problem's text through memory that malloc gives and free takes back.
# Its memory grows when a run needs more: the view's record takes half of
# the first 16 MB, and the test patterns' errors of a run of 16 tests over
# 32767 iterations another 4 MB. As in velmor's, binaryen inlines a
# function of one caller only when it is small: the training's functions,
# kept apart from the run that calls them, are compiled fully within the
# first run, and a run of the largest problem goes faster on every run
# (docs/web.md, the lab's speed).
add_executable(velmor_lab ${velmor_web}/bridge/lab_engine.cpp
                          ${velmor_web}/bridge/engine_view.cpp)
target_link_libraries(velmor_lab PRIVATE velmor_lab_run velmor_view_lab
    velmor_problem velmor_lean)
velmor_use_flags(velmor_lab PRIVATE LINK
    --no-entry -sMODULARIZE=1 -sEXPORT_ES6=1 -sEXPORT_NAME=createLabEngine
    -sENVIRONMENT=worker -sFILESYSTEM=0 -sEXPORTED_FUNCTIONS=_malloc,_free
    -sALLOW_MEMORY_GROWTH=1
    -sBINARYEN_EXTRA_PASSES=--one-caller-inline-max-function-size=20
    OTHERWISE FATAL_ERROR "The web page needs Emscripten (the web preset).")
set_target_properties(velmor_lab PROPERTIES OUTPUT_NAME lab_engine)

# The site mirrors web/: index.html at its top, and a folder for each room
# of the page with the room's scripts and styles; velmor.js, velmor.wasm,
# lab_engine.js and lab_engine.wasm in bridge/, beside the view; the files
# of the npm packages (cmake/web_packages.cmake) in vendor/; and at the top
# the guide's page, with its two pictures beside it, where the guide's
# links to them point, and the offline worker, whose scope is the folder
# it stands in.
set(velmor_site ${PROJECT_BINARY_DIR}/site)
set(velmor_rooms bridge shell panel lab guide)
set_target_properties(velmor velmor_lab PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${velmor_site}/bridge)
file(GLOB velmor_page_files CONFIGURE_DEPENDS RELATIVE ${velmor_web}
     ${velmor_web}/*.html)
foreach(room IN LISTS velmor_rooms)
    file(GLOB room_files CONFIGURE_DEPENDS RELATIVE ${velmor_web}
         ${velmor_web}/${room}/*.js ${velmor_web}/${room}/*.css)
    list(APPEND velmor_page_files ${room_files})
endforeach()
# Copies FILE into the site as NAME, its path there, and lists NAME among
# the site's files, which the removal of stale files below keeps.
macro(velmor_serve file name)
    configure_file(${file} ${velmor_site}/${name} COPYONLY)
    list(APPEND velmor_site_names ${name})
endmacro()
foreach(name IN LISTS velmor_page_files)
    velmor_serve(${velmor_web}/${name} ${name})
endforeach()
foreach(file IN LISTS velmor_vendor_files)
    cmake_path(GET file FILENAME name)
    velmor_serve(${file} vendor/${name})
endforeach()
foreach(name IN ITEMS network.svg learning_curve.svg)
    velmor_serve(${PROJECT_SOURCE_DIR}/docs/${name} ${name})
endforeach()
# The lab's built-in problems (scenario/problems/), which its chooser
# fetches as lab/problems/NAME.json.
set(velmor_problems ${PROJECT_SOURCE_DIR}/scenario/problems)
file(GLOB velmor_problem_files CONFIGURE_DEPENDS RELATIVE ${velmor_problems}
     ${velmor_problems}/*.json)
foreach(name IN LISTS velmor_problem_files)
    velmor_serve(${velmor_problems}/${name} lab/problems/${name})
endforeach()
# The headers that a host should send (web/headers), where several static
# hosts read them.
velmor_serve(${velmor_web}/headers _headers)
# The guide and the page on problem files, made from docs/guide.md and
# docs/problems.md when the site is built, by marked from its npm package.
find_program(VELMOR_NODE node REQUIRED)
set(velmor_doc_pages)
foreach(doc IN ITEMS guide problems)
    set(page ${velmor_site}/${doc}.html)
    add_custom_command(OUTPUT ${page}
        COMMAND ${VELMOR_NODE} ${PROJECT_SOURCE_DIR}/tools/doc_page.mjs
                ${PROJECT_SOURCE_DIR}/docs/${doc}.md ${page}
        DEPENDS ${PROJECT_SOURCE_DIR}/tools/doc_page.mjs
                ${PROJECT_SOURCE_DIR}/docs/${doc}.md ${velmor_marked}
        COMMENT "Writing the page site/${doc}.html"
        VERBATIM)
    list(APPEND velmor_doc_pages ${page})
endforeach()
add_custom_target(doc_pages ALL DEPENDS ${velmor_doc_pages})

# A file or folder that the page no longer has leaves the site of an
# earlier build too (the globs above configure again when a room gains or
# loses a file).
list(APPEND velmor_site_names ${velmor_rooms} lab/problems vendor guide.html
     problems.html offline_worker.js bridge/velmor.js bridge/velmor.wasm
     bridge/lab_engine.js bridge/lab_engine.wasm)
file(GLOB_RECURSE velmor_site_files LIST_DIRECTORIES true
     RELATIVE ${velmor_site} ${velmor_site}/*)
foreach(name IN LISTS velmor_site_files)
    if(NOT name IN_LIST velmor_site_names)
        file(REMOVE_RECURSE ${velmor_site}/${name})
    endif()
endforeach()

# The offline worker (web/shell/offline_worker.js.in) lists the site's
# files and is versioned by their hash; it is written again at every build,
# after velmor, the lab's engine and the documents' pages, and changes only
# when a file of the site does.
add_custom_target(velmor_offline_worker ALL
    COMMAND ${CMAKE_COMMAND} -DSITE=${velmor_site}
            -DTEMPLATE=${velmor_web}/shell/offline_worker.js.in
            -P ${PROJECT_SOURCE_DIR}/cmake/write_offline_worker.cmake
    COMMENT "Writing the site's offline worker"
    VERBATIM)
add_dependencies(velmor_offline_worker velmor velmor_lab doc_pages)
