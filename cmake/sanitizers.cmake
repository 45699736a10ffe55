# SPDX-License-Identifier: MIT
# AddressSanitizer and UndefinedBehaviorSanitizer for every target when
# VELMOR_SANITIZE is on; any report ends the process with a failure, so a
# test that provokes one fails. A toolchain without them cannot build what
# the option asks for, so configuring stops and says so.
option(VELMOR_SANITIZE "Build with AddressSanitizer and UBSan" OFF)

add_library(velmor_sanitizers INTERFACE)
if(VELMOR_SANITIZE)
    velmor_required_flags(VELMOR_SANITIZE
        -fsanitize=address,undefined -fno-sanitize-recover=all)
    target_compile_options(velmor_sanitizers INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all)
    target_link_options(velmor_sanitizers INTERFACE
        -fsanitize=address,undefined)
    velmor_known_flags(velmor_sanitizers COMPILE -fno-omit-frame-pointer)
endif()

# Coverage feedback for the fuzz target (clang++ only): every target is
# instrumented, the fuzz target alone links the libFuzzer driver, which
# brings its own main.
option(VELMOR_FUZZ "Build the dialogue fuzz target (clang++)" OFF)
if(VELMOR_FUZZ)
    velmor_required_flags(VELMOR_FUZZ -fsanitize=fuzzer-no-link)
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
    check_cxx_source_compiles([[
        #include <cstddef>
        #include <cstdint>
        extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t)
        {
            return 0;
        }]] velmor_links_fuzzer)
    unset(CMAKE_REQUIRED_FLAGS)
    if(NOT velmor_links_fuzzer)
        message(FATAL_ERROR "VELMOR_FUZZ needs -fsanitize=fuzzer, which "
            "this toolchain does not know (clang++ with libclang-rt-dev)")
    endif()
    target_compile_options(velmor_sanitizers INTERFACE
        -fsanitize=fuzzer-no-link)
endif()
