# SPDX-License-Identifier: MIT
# A MinGW-w64 build links the C++, GCC and thread runtimes into every
# executable, so that velmor.exe runs from any folder with nothing beside it
# but the system's own DLLs (tests/windows checks its imports).
if(MINGW)
    velmor_use_flags(velmor_options INTERFACE LINK -static)
endif()
