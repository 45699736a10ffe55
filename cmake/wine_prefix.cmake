# SPDX-License-Identifier: MIT
# Windows tests run under Wine, in the prefix that the toolchain file names
# (cmake/toolchain-mingw-w64.cmake). A prefix takes a while to start for the
# first time and reports on standard error, so it is made once while
# building, before any test program runs.
if(WIN32 AND VELMOR_WINE_PREFIX)
    set(made ${PROJECT_BINARY_DIR}/wine_prefix.stamp)
    add_custom_command(OUTPUT ${made}
        COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
        COMMAND ${CMAKE_COMMAND} -E touch ${made}
        COMMENT "Making the Wine prefix ${VELMOR_WINE_PREFIX}")
    add_custom_target(velmor_wine_prefix ALL DEPENDS ${made})
endif()

# Makes `target`, whose tests are listed by running it, wait for the prefix.
function(velmor_needs_wine_prefix target)
    if(TARGET velmor_wine_prefix)
        add_dependencies(${target} velmor_wine_prefix)
    endif()
endfunction()
