# SPDX-License-Identifier: MIT
# Code generation for the simulator's own targets (not the tests): choices
# that make a session cheaper without touching one bit of its arithmetic.
add_library(velmor_lean INTERFACE)
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

# Adds each flag that the compiler knows to velmor_lean; the others would
# only fail the build, and the program is the same without them.
function(velmor_lean_flags)
    foreach(flag IN LISTS ARGN)
        string(MAKE_C_IDENTIFIER "velmor_has${flag}" known)
        check_cxx_compiler_flag(${flag} ${known})
        if(${known})
            target_compile_options(velmor_lean INTERFACE ${flag})
        endif()
    endforeach()
endfunction()

# Nothing in the simulator throws. Without exceptions the executable holds no
# reference to the C++ runtime's personality routine, so it needs only the C
# library and libm: loading the C++ runtime would cost more than a whole
# short session.
velmor_lean_flags(-fno-exceptions)
# Packing the adjacent stores of a link's weight and data into one vector
# store costs a shuffle per link in every weight update.
velmor_lean_flags(-fno-tree-slp-vectorize)
# The executable calls exp through its GOT slot directly, not through a
# lazy-binding stub: one jump less in each of the ten calls per iteration.
velmor_lean_flags(-fno-plt)

# Links only the shared libraries that the executable uses, so that the C++
# runtime, which the program code does not need, is not loaded.
check_linker_flag(CXX -Wl,--as-needed velmor_has_as_needed)
if(velmor_has_as_needed)
    target_link_options(velmor_lean INTERFACE -Wl,--as-needed)
endif()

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
