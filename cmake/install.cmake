# SPDX-License-Identifier: MIT
# Where `cmake --install` and the package put the program, its manual page
# and its README. The manual page carries the project version.
include(GNUInstallDirs)

set(VELMOR_MANUAL ${PROJECT_BINARY_DIR}/velmor.1)
configure_file(${PROJECT_SOURCE_DIR}/man/velmor.1.in ${VELMOR_MANUAL} @ONLY)

install(TARGETS velmor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VELMOR_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/README.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
