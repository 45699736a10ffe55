# SPDX-License-Identifier: MIT
# AddressSanitizer and UndefinedBehaviorSanitizer for every target when
# VELMOR_SANITIZE is on; any report ends the process with a failure, so a
# test that provokes one fails.
option(VELMOR_SANITIZE "Build with AddressSanitizer and UBSan" OFF)

add_library(velmor_sanitizers INTERFACE)
if(VELMOR_SANITIZE)
    target_compile_options(velmor_sanitizers INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all
        -fno-omit-frame-pointer)
    target_link_options(velmor_sanitizers INTERFACE
        -fsanitize=address,undefined)
endif()

# Coverage feedback for the fuzz target (clang++ only): every target is
# instrumented, the fuzz target alone links the libFuzzer driver.
option(VELMOR_FUZZ "Build the dialogue fuzz target (clang++)" OFF)
if(VELMOR_FUZZ)
    target_compile_options(velmor_sanitizers INTERFACE
        -fsanitize=fuzzer-no-link)
endif()
