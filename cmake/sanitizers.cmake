# SPDX-License-Identifier: MIT
# AddressSanitizer and UndefinedBehaviorSanitizer for every target when
# VELMOR_SANITIZE is on; any report ends the process with a failure, so a
# test that provokes one fails. A toolchain without them cannot build what
# the option asks for, so configuring stops and says so.
add_library(velmor_sanitizers INTERFACE)
if(VELMOR_SANITIZE)
    velmor_use_flags(velmor_sanitizers INTERFACE BUILD
        -fsanitize=address,undefined
        OTHERWISE FATAL_ERROR "VELMOR_SANITIZE needs the sanitizers.")
    velmor_use_flags(velmor_sanitizers INTERFACE COMPILE
        -fno-sanitize-recover=all
        OTHERWISE FATAL_ERROR "VELMOR_SANITIZE ends the process at a report.")
    velmor_use_flags(velmor_sanitizers INTERFACE COMPILE -fno-omit-frame-pointer)
endif()

# Coverage feedback for the fuzz target (clang++ only): every target is
# instrumented; the fuzz target alone links the libFuzzer driver, which
# brings its own main (tests/fuzz). On the link line the flag adds nothing
# to the sanitizers' runtime, which holds the coverage counters.
if(VELMOR_FUZZ)
    velmor_use_flags(velmor_sanitizers INTERFACE BUILD -fsanitize=fuzzer-no-link
        OTHERWISE FATAL_ERROR "VELMOR_FUZZ needs clang++ with libclang-rt-dev.")
endif()
