# SPDX-License-Identifier: MIT
# Cross build for 64-bit ARM Linux with Debian's cross compiler. Tests run
# under qemu's user-mode emulator with the cross C library as its root.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(velmor_target aarch64-linux-gnu)
# GoogleTest's project enables C as well.
set(CMAKE_C_COMPILER ${velmor_target}-gcc)
set(CMAKE_CXX_COMPILER ${velmor_target}-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${velmor_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(VELMOR_QEMU qemu-aarch64)
if(VELMOR_QEMU)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VELMOR_QEMU} -L /usr/${velmor_target})
endif()
