// SPDX-License-Identifier: MIT
// The console's seam on Windows, through the C runtime's descriptors.
//
// Standard input and output stay in text mode, as in every Windows console
// program: a read turns each CR LF into LF, so that a reply ending in CR LF
// is the same reply as one ending in LF, and a Ctrl-Z ends the input as it
// does at the console; a write turns each LF into CR LF.
#include <cstdio>
#include <io.h>
#include <windows.h>

#include "console/platform/platform.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

namespace
{

long read_system(int fd, char* bytes, std::size_t size)
{
    return _read(fd, bytes, static_cast<unsigned>(size));
}

long write_system(int fd, const char* bytes, std::size_t size)
{
    return _write(fd, bytes, static_cast<unsigned>(size));
}

HANDLE system_handle(int fd)
{
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// An interrupt (Ctrl-C or Ctrl-Break at the console; SIGINT under Wine)
// ends velmor at once with STATUS_CONTROL_C_EXIT, the status that Windows
// gives a console program which a Ctrl-C ends, so that no caller takes an
// interrupted session for one that ended by Quit. Windows' own handler
// would end the process so too, but Wine's ends it with status 0. Nothing
// more is written, as when the signal ends velmor elsewhere.
BOOL WINAPI end_on_interrupt(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

} // namespace

read_call system_read = read_system;
write_call system_write = write_system;

// A descriptor of the C runtime cannot be made non-blocking, so _read and
// _write wait by themselves and never fail with EAGAIN; should one ever say
// that the stream is not ready, the next try comes after a pause, not at
// once.
void wait_until_ready(int, direction)
{
    Sleep(10);
}

// A console, not merely a character device: the NUL device is one too, but
// delivers no lines. GetConsoleMode fails on any other handle and sets the
// thread's last error, which the C runtime may take later as the reason of
// a failed _write that has set none of its own; so the probe puts back the
// last error it found.
bool is_terminal(int fd)
{
    const DWORD last_error = GetLastError();
    DWORD mode = 0;
    const bool console = GetConsoleMode(system_handle(fd), &mode) != 0;
    SetLastError(last_error);
    return console;
}

// The C runtime buffers standard error when it is not a console, which would
// hold a message back until later output had passed it; each one must leave
// at once, in its place among the dialogue. Windows sends no signal when the
// reader of a pipe has gone: the write fails, and the C runtime says why.
void prepare_streams()
{
    std::setvbuf(stderr, nullptr, _IONBF, 0);
    SetConsoleCtrlHandler(end_on_interrupt, TRUE);
}

} // namespace VELMOR_EDITION
} // namespace velmor
