# SPDX-License-Identifier: MIT
# Where `cmake --install` and the packages put the program, its manual and
# its README. The manual page carries the project version.
include(GNUInstallDirs)

set(VELMOR_MANUAL ${PROJECT_BINARY_DIR}/velmor.1)
configure_file(${PROJECT_SOURCE_DIR}/man/velmor.1.in ${VELMOR_MANUAL} @ONLY)

if(WIN32)
    # A Windows folder holds everything side by side, and the manual as
    # plain text, since Windows has no manual reader.
    find_program(VELMOR_GROFF groff REQUIRED)
    set(VELMOR_MANUAL_TEXT ${PROJECT_BINARY_DIR}/velmor.txt)
    add_custom_command(OUTPUT ${VELMOR_MANUAL_TEXT}
        COMMAND sh -c [["$1" -man -Tascii -P-cbou -ww "$2" >"$3"]] sh
                ${VELMOR_GROFF} ${VELMOR_MANUAL} ${VELMOR_MANUAL_TEXT}
        DEPENDS ${VELMOR_MANUAL}
        COMMENT "Rendering the manual as text"
        VERBATIM)
    add_custom_target(velmor_manual_text ALL DEPENDS ${VELMOR_MANUAL_TEXT})
    install(TARGETS velmor RUNTIME DESTINATION .)
    install(FILES ${VELMOR_MANUAL_TEXT} ${PROJECT_SOURCE_DIR}/README.md
                  ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)
else()
    install(TARGETS velmor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${VELMOR_MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${PROJECT_SOURCE_DIR}/README.md
            DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
