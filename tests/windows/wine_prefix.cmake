# SPDX-License-Identifier: MIT
# Windows tests run under Wine, in the prefix that the toolchain file names
# (cmake/toolchains/mingw-w64.cmake). A prefix takes a while to start for the
# first time and reports on standard error, so it is made once while
# building, before any test program runs.
#
# A Wine server ends a few seconds after its last program has, and with it
# the system processes that the first program started; those hold that
# program's standard output open until they end, and a program that starts
# while they shut down fails with "Connection reset by peer". So one server,
# with its system processes started quietly, serves all the tests (the test
# fixture "wine") and is stopped after them.
if(WIN32 AND VELMOR_WINE_PREFIX)
    set(made ${PROJECT_BINARY_DIR}/wine_prefix.stamp)
    add_custom_command(OUTPUT ${made}
        COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} wineboot --init
        COMMAND ${CMAKE_COMMAND} -E touch ${made}
        COMMENT "Making the Wine prefix ${VELMOR_WINE_PREFIX}")
    add_custom_target(velmor_wine_prefix ALL DEPENDS ${made})

    find_program(VELMOR_WINESERVER NAMES wineserver64 wineserver
                 PATHS /usr/lib/wine REQUIRED)
    # Stops a server that an interrupted run left and waits for it to end,
    # then starts one that stays until it is stopped, and its system
    # processes with wineboot.
    add_test(NAME wine.server_start
        COMMAND sh -c [[server=$1; shift; "$server" -k; "$server" -w
                        { "$server" -p && "$@" wineboot; } </dev/null >/dev/null 2>&1]]
                sh ${VELMOR_WINESERVER} ${CMAKE_CROSSCOMPILING_EMULATOR})
    add_test(NAME wine.server_stop COMMAND ${VELMOR_WINESERVER} -k)
    set_tests_properties(wine.server_start wine.server_stop PROPERTIES
        ENVIRONMENT WINEPREFIX=${VELMOR_WINE_PREFIX} TIMEOUT 60)
    set_tests_properties(wine.server_start PROPERTIES FIXTURES_SETUP wine)
    set_tests_properties(wine.server_stop PROPERTIES FIXTURES_CLEANUP wine)
    set(VELMOR_WINE_TESTS PROPERTIES FIXTURES_REQUIRED wine)
endif()

# Makes `target`, whose tests are listed by running it, wait for the prefix.
function(velmor_needs_wine_prefix target)
    if(TARGET velmor_wine_prefix)
        add_dependencies(${target} velmor_wine_prefix)
    endif()
endfunction()

# Makes every test of the calling folder run with the server up.
function(velmor_needs_wine_server)
    if(TARGET velmor_wine_prefix)
        get_property(tests DIRECTORY PROPERTY TESTS)
        set_tests_properties(${tests} PROPERTIES FIXTURES_REQUIRED wine)
    endif()
endfunction()
