# SPDX-License-Identifier: MIT
# Flags that not every toolchain knows are tried once with the compiler and
# linker of the build before they are used, so that configuring with another
# toolchain leaves out what it lacks, or says what it lacks, instead of
# failing to build.
include(CheckCXXCompilerFlag)
include(CheckCXXSourceCompiles)
include(CheckLinkerFlag)

# Sets `result` true when the toolchain builds a program with the COMPILE
# flags on its compile line and the LINK flags on its link line. The program
# is an empty main, or SOURCE, for a flag whose effect shows only in code
# that it acts on. A flag that the compiler or the linker merely warns about
# counts as unknown, except with SOURCE.
# Usage: velmor_check_flags(result [COMPILE flag...] [LINK flag...]
#                           [SOURCE program])
function(velmor_check_flags result)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "SOURCE" "COMPILE;LINK")
    set(CMAKE_REQUIRED_LINK_OPTIONS ${arg_LINK})
    if(arg_SOURCE)
        set(CMAKE_REQUIRED_DEFINITIONS ${arg_COMPILE})
        check_cxx_source_compiles("${arg_SOURCE}" ${result})
    elseif(arg_COMPILE)
        check_cxx_compiler_flag("${arg_COMPILE}" ${result})
    else()
        check_linker_flag(CXX "${arg_LINK}" ${result})
    endif()
    set(${result} ${${result}} PARENT_SCOPE)
endfunction()

# Adds each flag that the toolchain knows to `target` with `scope`: to its
# compile options (COMPILE), its link options (LINK), or both (BUILD, for a
# flag that also brings a run-time library). An unknown flag is left out, or,
# with OTHERWISE, also reported by message(MODE "why").
# Usage: velmor_use_flags(target scope COMPILE|LINK|BUILD flag...
#                         [SOURCE program] [OTHERWISE MODE why])
function(velmor_use_flags target scope kind)
    cmake_parse_arguments(PARSE_ARGV 3 arg "" "SOURCE" "OTHERWISE")
    list(POP_FRONT arg_OTHERWISE mode)
    foreach(flag IN LISTS arg_UNPARSED_ARGUMENTS)
        set(compile)
        set(link)
        if(kind MATCHES "^(COMPILE|BUILD)$")
            set(compile ${flag})
        endif()
        if(kind MATCHES "^(LINK|BUILD)$")
            set(link ${flag})
        endif()
        string(MAKE_C_IDENTIFIER "velmor_${kind}${flag}" known)
        velmor_check_flags(${known} COMPILE ${compile} LINK ${link}
                           SOURCE "${arg_SOURCE}")
        if(${known})
            target_compile_options(${target} ${scope} ${compile})
            target_link_options(${target} ${scope} ${link})
        elseif(mode)
            message(${mode} "${arg_OTHERWISE} "
                "(${CMAKE_CXX_COMPILER} and its linker do not know ${flag})")
        endif()
    endforeach()
endfunction()
