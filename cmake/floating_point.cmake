# SPDX-License-Identifier: MIT
# Every printed figure depends on the exact bits of the arithmetic, so no
# target may fuse a multiply and an add or relax IEEE semantics: every
# compiler at every optimisation level must give the same transcript.
add_library(velmor_floating_point INTERFACE)
velmor_use_flags(velmor_floating_point INTERFACE COMPILE -ffp-contract=off
    OTHERWISE WARNING "the transcripts hold only if the compiler never fuses "
                      "a multiply and an add")
