# SPDX-License-Identifier: MIT
# Run by cpack once it has made the Debian package (CPACK_POST_BUILD_SCRIPTS,
# with the package in CPACK_PACKAGE_FILES). cpack writes the mode of each
# member of the package's ar archive (debian-binary, control.tar.gz,
# data.tar.gz) as the packager's umask left the file it packed; here each
# becomes rw-r--r--, as dpkg-deb writes them, so that the bytes of the
# package do not depend on the umask.
#
# An ar archive is the line "!<arch>" and then each member: a header of 60
# characters (name 16, date 12, owner 6, group 6, octal mode 8, decimal size
# 10, end 2) and its data, padded to an even length.
find_program(velmor_dd dd REQUIRED)
file(WRITE ${CPACK_TEMPORARY_DIRECTORY}/member_mode "100644  ")

foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.deb$")
        continue()
    endif()
    file(SIZE ${package} package_size)
    set(header 8)
    while(header LESS package_size)
        file(READ ${package} fields OFFSET ${header} LIMIT 60)
        string(SUBSTRING "${fields}" 48 10 member_size)
        string(STRIP "${member_size}" member_size)
        math(EXPR mode_offset "${header} + 40")
        execute_process(
            COMMAND ${velmor_dd} if=${CPACK_TEMPORARY_DIRECTORY}/member_mode
                    of=${package} bs=1 seek=${mode_offset} conv=notrunc status=none
            COMMAND_ERROR_IS_FATAL ANY)
        math(EXPR header "${header} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
endforeach()
