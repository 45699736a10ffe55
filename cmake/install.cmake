# SPDX-License-Identifier: MIT
# What `cmake --install`, the Debian package and the portable archive put in
# place: the program, its manual page, and the documentation (README, LICENSE,
# the copyright in Debian's machine-readable format, the changelog; in docs/
# the guide, the teachers' page on problem files and the pictures that README
# and guide show, where they link; in problems/ the built-in problem files,
# for velmor --problem).
# The manual page and the changelog are compressed as Debian wants them, with
# gzip -9n: no name or time stamp in the header, so the bytes depend on the
# text alone.
include(GNUInstallDirs)
find_program(VELMOR_GZIP gzip REQUIRED)

function(velmor_gzip input output)
    execute_process(COMMAND ${VELMOR_GZIP} -9nc INPUT_FILE ${input}
                    OUTPUT_FILE ${output} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# The copyright holder and the terms come from LICENSE; in the copyright file
# the terms are a field's continuation lines, a blank line written " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE velmor_licence)
if(NOT velmor_licence MATCHES "^MIT License\n\nCopyright \\(c\\) ([^\n]+)\n\n(.*)$")
    message(FATAL_ERROR "LICENSE is not the MIT licence with one copyright line")
endif()
set(VELMOR_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" velmor_terms)
string(REPLACE "\n\n" "\n.\n" velmor_terms "${velmor_terms}")
string(REPLACE "\n" "\n " VELMOR_LICENCE_TERMS " ${velmor_terms}")
configure_file(${PROJECT_SOURCE_DIR}/packaging/copyright.in
               ${PROJECT_BINARY_DIR}/copyright @ONLY)

# The manual page carries the project version, the release date and the
# copyright line.
set(VELMOR_MANUAL ${PROJECT_BINARY_DIR}/velmor.1)
configure_file(${PROJECT_SOURCE_DIR}/man/velmor.1.in ${VELMOR_MANUAL} @ONLY)
velmor_gzip(${VELMOR_MANUAL} ${VELMOR_MANUAL}.gz)
velmor_gzip(${VELMOR_DEBIAN_CHANGELOG} ${PROJECT_BINARY_DIR}/changelog.gz)

set(velmor_guide ${PROJECT_SOURCE_DIR}/docs/guide.md
    ${PROJECT_SOURCE_DIR}/docs/problems.md
    ${PROJECT_SOURCE_DIR}/docs/network.svg
    ${PROJECT_SOURCE_DIR}/docs/learning_curve.svg)
set(velmor_problems)
foreach(name IN ITEMS velmor story_test xor encoder parity)
    list(APPEND velmor_problems
         ${PROJECT_SOURCE_DIR}/scenario/problems/${name}.json)
endforeach()

# Folders that installing creates are rwxr-xr-x whatever the umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

if(WIN32)
    # A Windows folder holds everything side by side: the manual as plain
    # text, since Windows has no manual reader, and a README of its own,
    # which shows no picture. Both text files end their lines with CR LF,
    # as the Windows editors that open them expect.
    find_program(VELMOR_GROFF groff REQUIRED)
    set(VELMOR_MANUAL_TEXT ${PROJECT_BINARY_DIR}/velmor.txt)
    add_custom_command(OUTPUT ${VELMOR_MANUAL_TEXT}
        COMMAND sh -c [["$1" -man -Tascii -P-cbou -ww "$2" >"$3"]] sh
                ${VELMOR_GROFF} ${VELMOR_MANUAL} ${VELMOR_MANUAL_TEXT}.lf
        COMMAND sh -c [[awk '{ printf "%s\r\n", $0 }' "$1" >"$2"]] sh
                ${VELMOR_MANUAL_TEXT}.lf ${VELMOR_MANUAL_TEXT}
        BYPRODUCTS ${VELMOR_MANUAL_TEXT}.lf
        DEPENDS ${VELMOR_MANUAL}
        COMMENT "Rendering the manual as text"
        VERBATIM)
    add_custom_target(velmor_manual_text ALL DEPENDS ${VELMOR_MANUAL_TEXT})
    set(VELMOR_README_TEXT ${PROJECT_BINARY_DIR}/README.txt)
    # The README's first line is its licence line, for the source tree
    # only: the ZIP's reader gets the text from its title on.
    set(velmor_readme_source ${PROJECT_SOURCE_DIR}/packaging/README-windows.txt)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${velmor_readme_source})
    file(READ ${velmor_readme_source} velmor_readme)
    string(REGEX REPLACE "^SPDX-License-Identifier: [^\n]*\n" ""
           velmor_readme "${velmor_readme}")
    file(CONFIGURE OUTPUT ${VELMOR_README_TEXT} CONTENT "${velmor_readme}"
         @ONLY NEWLINE_STYLE CRLF)
    install(TARGETS velmor RUNTIME DESTINATION .)
    install(FILES ${VELMOR_MANUAL_TEXT} ${VELMOR_README_TEXT}
                  ${PROJECT_SOURCE_DIR}/LICENSE
            DESTINATION .)
    install(FILES ${velmor_guide} DESTINATION docs)
    install(FILES ${velmor_problems} DESTINATION problems)
else()
    install(TARGETS velmor RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # A stripped executable (the packages, `cmake --install --strip`) also loses
    # the compilers' identification, as Debian's own executables do.
    if(CMAKE_OBJCOPY)
        install(CODE "
            if(CMAKE_INSTALL_DO_STRIP)
                execute_process(COMMAND [[${CMAKE_OBJCOPY}]]
                    --remove-section=.comment --remove-section=.note
                    \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/velmor\"
                    COMMAND_ERROR_IS_FATAL ANY)
            endif()")
    endif()
    install(FILES ${VELMOR_MANUAL}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
                  ${PROJECT_BINARY_DIR}/copyright ${PROJECT_BINARY_DIR}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DOCDIR})
    install(FILES ${velmor_guide} ${PROJECT_SOURCE_DIR}/docs/web_session.png
            DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)
    install(FILES ${velmor_problems} DESTINATION ${CMAKE_INSTALL_DOCDIR}/problems)
    # What lintian is told about the Debian package goes into that package only
    # (packaging/cpack_project_config.cmake.in asks for this component).
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
            RENAME ${PROJECT_NAME} COMPONENT debian EXCLUDE_FROM_ALL)
endif()
