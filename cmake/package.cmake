# SPDX-License-Identifier: MIT
# The packages, made by cpack in the build folder: the Debian package
# (`cpack -G DEB`, velmor_VERSION_ARCH.deb) and the portable archive
# (`cpack -G TGZ`, velmor-VERSION-SYSTEM-PROCESSOR.tar.gz). Name and version
# come from the project; the Debian run-time dependencies are those that
# dpkg-shlibdeps finds in the installed executable.
# git tells cpack the time of the last commit
# (packaging/cpack_project_config.cmake.in).
find_package(Git QUIET)

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "The velmor developers")
set(CPACK_PACKAGE_CONTACT ${VELMOR_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "back-propagation neural network simulator for the console")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "velmor simulates a small feed-forward neural network, 6 input, 3 hidden\n"
    "and 7 output units and a bias unit joined by 49 links, that learns by\n"
    "back-propagation with momentum. In a dialogue at the console, Little Red\n"
    "Riding Hood learns how to react to the Wolf, Grandma and the Woodcutter\n"
    "from six yes/no features, with seven behaviours, and is then asked what\n"
    "she would do.")
set(CPACK_STRIP_FILES ON)
if(VELMOR_DPKG)
    set(CPACK_GENERATOR DEB)
else()
    set(CPACK_GENERATOR TGZ)
endif()
set(VELMOR_ARCHIVE_NAME
    ${PROJECT_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PACKAGE_FILE_NAME ${VELMOR_ARCHIVE_NAME})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELMOR_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/CPackProjectConfig.cmake)
configure_file(${PROJECT_SOURCE_DIR}/packaging/cpack_project_config.cmake.in
               ${CPACK_PROJECT_CONFIG_FILE} @ONLY)

include(CPack)
