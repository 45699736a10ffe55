# SPDX-License-Identifier: MIT
# Code generation for the simulator's own targets (not the tests): choices
# that make a session cheaper without touching one bit of its arithmetic.
add_library(velmor_lean INTERFACE)
target_compile_options(velmor_lean INTERFACE
    # Nothing in the simulator throws. Without exceptions clang++ leaves no
    # reference to the C++ runtime's personality routine, so the executable
    # keeps needing only the C library and libm: loading libstdc++ would
    # cost more than a whole short session.
    -fno-exceptions
    # Packing the adjacent stores of a link's weight and data into one
    # vector store costs g++ a shuffle per link in every weight update.
    -fno-tree-slp-vectorize)
# The executable calls exp through its GOT slot directly, not through a
# lazy-binding stub: one jump less in each of the ten calls per iteration.
target_compile_options(velmor_lean INTERFACE -fno-plt)

# Link-time optimisation lets a training iteration run as one piece: the
# learn loop, bp_learn, the loading of the inputs and the sequence of unit
# operations are inlined across the folders' libraries. The unit operations
# themselves stay calls through the units' fields. Every target, tests
# included, so that they can link the libraries' link-time objects.
# The source checks turn it off: their analysers read the compile commands
# and know only their own compiler's link-time flags.
option(VELMOR_LTO "Link-time optimisation of every target" ON)
include(CheckIPOSupported)
check_ipo_supported(RESULT velmor_ipo_supported LANGUAGES CXX)
if(VELMOR_LTO AND velmor_ipo_supported)
    set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
    # clang++'s default, thin link-time optimisation, inlines less here.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        set(CMAKE_CXX_COMPILE_OPTIONS_IPO -flto)
    endif()
endif()
