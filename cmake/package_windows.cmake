# SPDX-License-Identifier: MIT
# The Windows package, a ZIP of velmor.exe, the manual as text, LICENSE,
# the README for Windows and the guide (cmake/install.cmake), made by
# `cpack -G ZIP` in the build folder (or the package step of the windows
# workflow).
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The velmor developers")
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
# The files at the top of the archive, not in a folder of their own.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
