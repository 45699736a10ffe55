#!/bin/sh
# SPDX-License-Identifier: MIT
# Fails when the Windows executable imports a DLL other than those that
# every Windows has (the kernel's, the C runtime's, and the one whose random
# source seeds the stack protector's guard): the C++, GCC and thread
# runtimes must be linked in, not looked for beside it.
# Usage: check_imports.sh OBJDUMP EXECUTABLE
set -u
objdump=$1
executable=$2
dlls=$("$objdump" -p "$executable" | sed -n 's/^[[:space:]]*DLL Name: //p') ||
    exit 2
[ -n "$dlls" ] || { echo "no imports found in $executable"; exit 2; }
failed=0
for dll in $dlls; do
    case $(printf '%s' "$dll" | tr '[:upper:]' '[:lower:]') in
    kernel32.dll | msvcrt.dll | advapi32.dll) echo "system DLL: $dll" ;;
    *)
        echo "not a system DLL: $dll"
        failed=1
        ;;
    esac
done
exit $failed
