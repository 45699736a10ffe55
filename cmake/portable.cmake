# SPDX-License-Identifier: MIT
# The portable build: velmor linked statically, so that it runs on any Linux
# of its processor whatever C library is installed there, and the release
# archive made from it (`cpack -G TGZ`, see cmake/package.cmake).
option(VELMOR_PORTABLE "Link velmor statically and test the portable archive" OFF)
if(NOT VELMOR_PORTABLE)
    return()
endif()

include(CheckLinkerFlag)
check_linker_flag(CXX -static velmor_links_static)
if(NOT velmor_links_static)
    message(FATAL_ERROR "the toolchain cannot link statically: no portable build")
endif()
target_link_options(velmor PRIVATE -static)
