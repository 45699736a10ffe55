# SPDX-License-Identifier: MIT
# Warnings for every target; errors too where VELMOR_WARNINGS_AS_ERRORS is on.
add_library(velmor_warnings INTERFACE)
velmor_use_flags(velmor_warnings INTERFACE COMPILE -Wall -Wextra -Wpedantic)
if(VELMOR_WARNINGS_AS_ERRORS)
    velmor_use_flags(velmor_warnings INTERFACE COMPILE -Werror)
endif()
