# Every printed figure depends on the exact bits of the arithmetic, so no
# target may fuse a multiply and an add or relax IEEE semantics: g++ and
# clang++ at every optimisation level must give the same transcript.
add_library(velmor_options INTERFACE)
target_compile_features(velmor_options INTERFACE cxx_std_20)
target_compile_options(velmor_options INTERFACE -ffp-contract=off)
target_include_directories(velmor_options INTERFACE ${PROJECT_SOURCE_DIR})
target_link_libraries(velmor_options INTERFACE velmor_warnings velmor_sanitizers)
