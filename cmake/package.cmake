# SPDX-License-Identifier: MIT
# The Debian package, made by `cpack -G DEB` in the build folder. Name and
# version come from the project; the run-time dependencies are those that
# dpkg-shlibdeps finds in the installed executable.
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "velmor developers")
set(CPACK_PACKAGE_CONTACT "velmor developers <velmor@localhost>")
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
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
