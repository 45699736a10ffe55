# SPDX-License-Identifier: MIT
# Cross build for 64-bit Windows with Debian's MinGW-w64 compiler (the posix
# thread model, which GoogleTest needs). Tests run under Wine, in a prefix
# of the build folder's own (tests/windows/wine_prefix.cmake makes it).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(velmor_mingw x86_64-w64-mingw32)
# GoogleTest's project enables C as well.
set(CMAKE_C_COMPILER ${velmor_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${velmor_mingw}-g++-posix)
set(CMAKE_FIND_ROOT_PATH /usr/${velmor_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's `wine` command warns on standard error when the 32-bit Wine is
# missing; the 64-bit loader itself says nothing.
find_program(VELMOR_WINE NAMES wine64 wine PATHS /usr/lib/wine)
if(VELMOR_WINE)
    set(VELMOR_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine)
    set(CMAKE_CROSSCOMPILING_EMULATOR
        env WINEPREFIX=${VELMOR_WINE_PREFIX} WINEDEBUG=-all ${VELMOR_WINE})
endif()
