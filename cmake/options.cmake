# SPDX-License-Identifier: MIT
# Every choice that configuring offers (cmake -DNAME=VALUE, or a preset sets
# it), with its default. CMake's own BUILD_TESTING (include(CTest)) turns the
# tests on.

# How the targets are built.
option(VELMOR_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
option(VELMOR_HARDENING "Build with the hardening flags of Debian packages" ON)
option(VELMOR_SANITIZE "Build with AddressSanitizer and UBSan" OFF)
option(VELMOR_PORTABLE "Link velmor statically and test the portable archive" OFF)

# What is built besides velmor.
option(VELMOR_FUZZ "Build the dialogue fuzz target (clang++)" OFF)
option(VELMOR_TOOL_CHECKS "Also check the manual, the package and the sources" OFF)
option(VELMOR_BENCHMARKS "Build the benchmarks, run as CTest tests" OFF)
option(VELMOR_DOCS "Write the figures of the documents: learning curve, guide" OFF)
option(VELMOR_WEB "Build the web page around velmor (Emscripten)" OFF)

set(VELMOR_GTEST_SOURCES "" CACHE PATH
    "GoogleTest sources to build instead of using the installed library")
set(VELMOR_MAINTAINER "The velmor developers <velmor@example.org>"
    CACHE STRING "Maintainer of the package: name and mail address")
