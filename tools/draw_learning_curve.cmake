# SPDX-License-Identifier: MIT
# Writes docs/learning_curve.dat with the data program and draws
# docs/learning_curve.svg from it with gnuplot; the picture gets the SPDX
# line of the tree after its XML declaration.
# Usage: cmake -DDATA_PROGRAM=... -DGNUPLOT=... -DDOCS=... -P this file
set(data ${DOCS}/learning_curve.dat)
set(picture ${DOCS}/learning_curve.svg)
execute_process(COMMAND ${DATA_PROGRAM} OUTPUT_FILE ${data}
                COMMAND_ERROR_IS_FATAL ANY)
execute_process(
    COMMAND ${GNUPLOT} -e "data='${data}'; picture='${picture}'"
            ${CMAKE_CURRENT_LIST_DIR}/learning_curve.gp
    COMMAND_ERROR_IS_FATAL ANY)
file(READ ${picture} svg)
string(REGEX REPLACE "^(<\\?xml[^\n]*\n)" "\\1<!-- SPDX-License-Identifier: MIT -->\n"
       svg "${svg}")
file(WRITE ${picture} "${svg}")
