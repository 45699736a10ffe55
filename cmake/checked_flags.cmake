# SPDX-License-Identifier: MIT
# Flags that not every toolchain knows are tried once with the compiler and
# linker of the build before a target gets them, so that configuring with
# another toolchain never fails on a flag.
include(CheckCXXCompilerFlag)
include(CheckLinkerFlag)

# Adds to the interface of `target` each flag of the list that the compiler
# (COMPILE) or the linker (LINK) knows, and leaves out the others.
function(velmor_known_flags target kind)
    foreach(flag IN LISTS ARGN)
        string(MAKE_C_IDENTIFIER "velmor_${kind}${flag}" known)
        if(kind STREQUAL "COMPILE")
            check_cxx_compiler_flag(${flag} ${known})
        else()
            check_linker_flag(CXX ${flag} ${known})
        endif()
        if(${known})
            if(kind STREQUAL "COMPILE")
                target_compile_options(${target} INTERFACE ${flag})
            else()
                target_link_options(${target} INTERFACE ${flag})
            endif()
        endif()
    endforeach()
endfunction()

# Flags that an option cannot do without, such as the sanitizers: each is
# compiled and linked with once, and when the toolchain lacks one the
# configuration ends with a message that names the option.
function(velmor_required_flags option)
    foreach(flag IN LISTS ARGN)
        string(MAKE_C_IDENTIFIER "velmor_builds${flag}" known)
        set(CMAKE_REQUIRED_LINK_OPTIONS ${flag})
        check_cxx_compiler_flag(${flag} ${known})
        if(NOT ${known})
            message(FATAL_ERROR
                "${option} needs ${flag}, which this toolchain does not know")
        endif()
    endforeach()
endfunction()
