# SPDX-License-Identifier: MIT
# Warnings for every target; errors too where VELMOR_WARNINGS_AS_ERRORS is on.
option(VELMOR_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)

add_library(velmor_warnings INTERFACE)
velmor_known_flags(velmor_warnings COMPILE -Wall -Wextra -Wpedantic)
if(VELMOR_WARNINGS_AS_ERRORS)
    velmor_known_flags(velmor_warnings COMPILE -Werror)
endif()
