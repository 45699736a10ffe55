# SPDX-License-Identifier: MIT
# velmor_engine_library(NAME SOURCES source... [LAB_SOURCES source...]
# [LINKS library...]) adds the static library NAME of the SOURCES, which
# links the LINKS publicly, and its twin for the lab, NAME_lab: the same
# sources and the LAB_SOURCES built with VELMOR_LAB, where the learning
# rate and the momentum are settable and the network takes a problem's
# shape (scenario/scenario.hpp), linking the LINKS' twins. A twin is built only
# for what links it: the lab's engine of the web page and the tools that
# run the lab's settings natively. Everything else, velmor first, links
# the library with its settings fixed.
function(velmor_engine_library name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LAB_SOURCES;LINKS")
    add_library(${name} STATIC ${arg_SOURCES})
    add_library(${name}_lab STATIC EXCLUDE_FROM_ALL ${arg_SOURCES}
        ${arg_LAB_SOURCES})
    target_compile_definitions(${name}_lab PUBLIC VELMOR_LAB)
    list(TRANSFORM arg_LINKS APPEND _lab OUTPUT_VARIABLE twin_links)
    target_link_libraries(${name} PUBLIC ${arg_LINKS} velmor_options)
    target_link_libraries(${name}_lab PUBLIC ${twin_links} velmor_options)
    foreach(library IN ITEMS ${name} ${name}_lab)
        target_link_libraries(${library} PRIVATE velmor_lean)
    endforeach()
endfunction()
