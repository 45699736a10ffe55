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
