# SPDX-License-Identifier: MIT
# Code generation for the simulator's own targets (not the tests): choices
# that make a session cheaper without touching one bit of its arithmetic.
add_library(velmor_lean INTERFACE)

# Each flag is left out where the toolchain does not know it: the program is
# the same without them, only dearer.
#
# Nothing in the simulator throws. Without exceptions the executable holds no
# reference to the C++ runtime's personality routine, so it needs only the C
# library and libm, and starts without loading the C++ runtime.
velmor_use_flags(velmor_lean INTERFACE COMPILE -fno-exceptions)
# A link's weight change is its data, computed first and then added to its
# weight: two values that depend one on the other, stored one by one rather
# than packed as a pair.
velmor_use_flags(velmor_lean INTERFACE COMPILE -fno-tree-slp-vectorize)

# Links only the shared libraries that the executable uses, so that the C++
# runtime, which the program code does not need, is not loaded.
velmor_use_flags(velmor_lean INTERFACE LINK -Wl,--as-needed)

# Link-time optimisation lets a training iteration run as one piece: the
# learn loop, bp_learn, the loading of the inputs and the sequence of unit
# operations are inlined across the folders' libraries. The unit operations
# themselves stay calls through the units' fields. Every target, tests
# included, so that they can link the libraries' link-time objects.
# The source checks turn it off: their analysers read the compile commands
# and know only their own compiler's link-time flags.
include(CheckIPOSupported)

check_ipo_supported(RESULT velmor_ipo_supported LANGUAGES CXX)
if(VELMOR_LTO AND velmor_ipo_supported)
    # clang++'s default, thin link-time optimisation, inlines less here.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        velmor_check_flags(velmor_links_full_lto
            COMPILE -flto LINK -flto ${CMAKE_CXX_LINK_OPTIONS_IPO})
        if(velmor_links_full_lto)
            set(CMAKE_CXX_COMPILE_OPTIONS_IPO -flto)
        endif()
    endif()
    # check_ipo_supported leaves out the build's own linker flags: lld, for
    # one, does not read g++'s link-time objects. The compile options go on
    # the link line too, as a link of the build's own has them.
    velmor_check_flags(velmor_links_lto COMPILE ${CMAKE_CXX_COMPILE_OPTIONS_IPO}
        LINK ${CMAKE_CXX_COMPILE_OPTIONS_IPO} ${CMAKE_CXX_LINK_OPTIONS_IPO})
    if(velmor_links_lto)
        set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
    endif()
endif()
