# SPDX-License-Identifier: MIT
# The hardening that Debian's dpkg-buildflags gives its packages: buffer and
# format functions checked where the sizes are known (_FORTIFY_SOURCE, which
# needs the optimiser), a stack protector in functions with local arrays,
# and relocations made read-only once they are all bound at start. Each flag
# is checked first and left out where the toolchain does not know it. The
# sanitizer builds go without: they check every access themselves and
# intercept the plain library functions, not the checked ones.
add_library(velmor_hardening INTERFACE)
if(NOT VELMOR_HARDENING OR VELMOR_SANITIZE)
    return()
endif()

# A toolchain that defines _FORTIFY_SOURCE itself would warn of a redefinition.
target_compile_options(velmor_hardening INTERFACE
    "$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")

# A protected function needs the C library's guard value, so the check links
# a program with a local array: a toolchain whose library lacks the guard
# accepts the flag but cannot link what it makes. On the link line too:
# there the driver adds the library that holds the guard where the C library
# does not (MinGW-w64's libssp).
velmor_use_flags(velmor_hardening INTERFACE BUILD -fstack-protector-strong
    SOURCE [[
#include <cstring>
int main(int argc, char** argv)
{
    char name[64];
    std::strncpy(name, argv[0], sizeof name - 1);
    return name[argc];
}
]])

velmor_use_flags(velmor_hardening INTERFACE LINK "LINKER:-z,relro" "LINKER:-z,now")
