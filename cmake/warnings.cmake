# SPDX-License-Identifier: MIT
# Warnings for every target; errors too where VELMOR_WARNINGS_AS_ERRORS is on.
option(VELMOR_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

add_library(velmor_warnings INTERFACE)
target_compile_options(velmor_warnings INTERFACE -Wall -Wextra -Wpedantic)
if(VELMOR_WARNINGS_AS_ERRORS)
    target_compile_options(velmor_warnings INTERFACE -Werror)
endif()
