# SPDX-License-Identifier: MIT
# Toolchain of the web preset: Emscripten's own platform file, found beside
# the emcc on the PATH, so that Debian's package and other installs serve
# alike.
find_program(VELMOR_EMCC emcc REQUIRED)
get_filename_component(velmor_emcc_file ${VELMOR_EMCC} REALPATH)
get_filename_component(velmor_emscripten_root ${velmor_emcc_file} DIRECTORY)
include(${velmor_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
