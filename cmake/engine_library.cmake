# SPDX-License-Identifier: MIT
# velmor_engine_library(NAME SOURCES source... [GENERAL_SOURCES source...]
# [LINKS library...]) adds the static library NAME of the SOURCES, the fixed
# edition of the engine (scenario/edition.hpp), which links the LINKS
# publicly, and two builds of its general edition, where the learning rate
# and the momentum are settable and the network takes a problem's shape:
# the same sources and the GENERAL_SOURCES, linking the LINKS' own builds,
#   NAME_lab      with VELMOR_LAB, an engine on each thread: for the lab's
#                 engine of the web page and the tools that run the lab's
#                 settings natively;
#   NAME_general  with VELMOR_GENERAL, one engine in the process: for the
#                 problem of velmor --problem.
# Each is built only for what links it. Everything else, velmor's own
# story first, links the fixed edition.
function(velmor_engine_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;GENERAL_SOURCES;LINKS")
    add_library(${name} STATIC ${arg_SOURCES})
    target_link_libraries(${name} PUBLIC ${arg_LINKS} velmor_options)
    target_link_libraries(${name} PRIVATE velmor_lean)
    foreach(build IN ITEMS lab general)
        string(TOUPPER VELMOR_${build} definition)
        add_library(${name}_${build} STATIC EXCLUDE_FROM_ALL ${arg_SOURCES}
            ${arg_GENERAL_SOURCES})
        target_compile_definitions(${name}_${build} PUBLIC ${definition})
        list(TRANSFORM arg_LINKS APPEND _${build} OUTPUT_VARIABLE links)
        target_link_libraries(${name}_${build} PUBLIC ${links} velmor_options)
        target_link_libraries(${name}_${build} PRIVATE velmor_lean)
    endforeach()
endfunction()
