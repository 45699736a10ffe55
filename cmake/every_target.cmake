# SPDX-License-Identifier: MIT
# velmor_options, what every target links: the language standard, the
# include root (headers are named by folder, "network/network.hpp"), the
# warnings, the sanitizers, the hardening and the floating-point rules.
add_library(velmor_options INTERFACE)
target_compile_features(velmor_options INTERFACE cxx_std_20)
target_include_directories(velmor_options INTERFACE ${PROJECT_SOURCE_DIR})
target_link_libraries(velmor_options INTERFACE
    velmor_warnings velmor_sanitizers velmor_hardening velmor_floating_point)
