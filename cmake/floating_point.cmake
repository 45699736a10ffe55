# SPDX-License-Identifier: MIT
# Every printed figure depends on the exact bits of the arithmetic, so no
# target may fuse a multiply and an add or relax IEEE semantics: every
# compiler at every optimisation level must give the same transcript.
add_library(velmor_floating_point INTERFACE)
check_cxx_compiler_flag(-ffp-contract=off velmor_has_fp_contract_off)
if(velmor_has_fp_contract_off)
    target_compile_options(velmor_floating_point INTERFACE -ffp-contract=off)
else()
    message(WARNING "${CMAKE_CXX_COMPILER} does not know -ffp-contract=off: "
        "the transcripts hold only if it never fuses a multiply and an add")
endif()
