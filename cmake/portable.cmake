# SPDX-License-Identifier: MIT
# The portable build: velmor linked statically, so that it runs on any Linux
# of its processor whatever C library is installed there, and the release
# archive made from it (`cpack -G TGZ`, see cmake/package.cmake).
if(VELMOR_PORTABLE)
    velmor_use_flags(velmor PRIVATE LINK -static
        OTHERWISE FATAL_ERROR "The portable build links velmor statically.")
endif()
