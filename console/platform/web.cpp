// SPDX-License-Identifier: MIT
// The console's seam in a web page. The page's terminal is standard input,
// output and error. velmor runs on the page's own thread, so a read that
// waits for a typed line hands control back to the page (Asyncify) until
// the terminal has one. Standard output leaves through write_terminal; the
// page passes every byte of standard error to the screen as it comes
// (web/shell/page.js), so the two show in the order written.
#include <cerrno>
#include <cstdlib>
#include <emscripten.h>

#include "console/platform/platform.hpp"

// The page's side, Module.velmorTerminal (web/shell/page.js). A call that waits
// hands control back to the page (Asyncify) until the page's promise
// settles, then resumes velmor. velmor may end in the resumed call:
// std::exit unwinds the WebAssembly stack by throwing Emscripten's
// ExitStatus, once onExit has told the page of the end; the throw stops
// there, rather than reaching the browser as a rejected promise, which
// Firefox reports as an uncaught exception whatever the page does.
//
// One read of at most `size` bytes of what the terminal holds: at most one
// line, none at the end of input. A read that waited for its line handed
// the page control until then: it sets `*page_had_control_ms` to the
// page's clock.
// The page's side is JavaScript, which clang-format would take for C++.
// clang-format off
EM_JS(long, velmor_terminal_read, (char* bytes, std::size_t size, double* page_had_control_ms), {
    return Asyncify.handleSleep((resume) => Module.velmorTerminal.read(size).then((read) => {
        HEAPU8.set(read.line, bytes);
        if (read.waited)
            HEAPF64[page_had_control_ms >> 3] = performance.now();
        try {
            resume(read.line.length);
        } catch (end) {
            if (!(end instanceof ExitStatus))
                throw end;
        }
    }));
});

// Returns once a read would not wait.
EM_JS(void, velmor_terminal_wait, (), {
    Asyncify.handleSleep((resume) => Module.velmorTerminal.ready().then(() => {
        try {
            resume();
        } catch (end) {
            if (!(end instanceof ExitStatus))
                throw end;
        }
    }));
});

// A turn of the page between lines typed ahead: returns once the page has
// shown and painted what velmor wrote, or at once after a Ctrl-C.
EM_JS(void, velmor_terminal_turn, (), {
    Asyncify.handleSleep((resume) => Module.velmorTerminal.turn().then(() => {
        try {
            resume();
        } catch (end) {
            if (!(end instanceof ExitStatus))
                throw end;
        }
    }));
});
// clang-format on

// Whether Ctrl-C has been typed. The page sets the flag and ends any read
// or wait in progress (the read with no bytes).
EM_JS(int, velmor_terminal_interrupted, (),
      { return Module.velmorTerminal.interrupted ? 1 : 0; });

// Shows `size` bytes of standard output, and returns the page's clock after
// it (emscripten_get_now's): a Learn writes each dot alone, and the seam then
// needs no second call to the page to know whether a turn is due.
EM_JS(double, velmor_terminal_write, (const char* bytes, std::size_t size), {
    Module.velmorTerminal.write(HEAPU8.slice(bytes, bytes + size));
    return performance.now();
});

namespace velmor
{
inline namespace VELMOR_EDITION
{

namespace
{

constexpr int standard_error = 2;
// The status of a program that a terminal's interrupt ended.
constexpr int interrupted_status = 130;

// Ctrl-C ends velmor as the interrupt ends it at a terminal: at once,
// writing nothing more (standard output is unbuffered on the page).
void end_if_interrupted()
{
    if (velmor_terminal_interrupted() != 0)
        std::_Exit(interrupted_status);
}

// The page paints only while velmor has handed it control. A long
// training hands it control at most about every other frame: often enough
// for the progress dots and the page's view to move as they change, and for
// a Ctrl-C to be heard, seldom enough that the turns cost the training
// little. Lines typed ahead (a long paste), which velmor reads without a
// wait, hand it control in shorter turns, each until the page has painted
// what velmor wrote: the page's share of each answer, the terminal's
// parsing and painting of it, is the larger.
constexpr double turn_ms = 33.0;
constexpr double typed_ahead_turn_ms = 8.0;
double page_had_control_ms = 0.0;

// Whether velmor has kept the page from control for `turn` ms by `now`,
// the page's clock.
bool turn_due(double now, double turn)
{
    return now - page_had_control_ms >= turn;
}

// After a turn of the page: Ctrl-C may have been typed during it.
void page_had_control()
{
    end_if_interrupted();
    page_had_control_ms = emscripten_get_now();
}

long read_terminal(int fd, char* bytes, std::size_t size)
{
    if (fd != standard_input) {
        errno = EBADF;
        return -1;
    }
    const long n = velmor_terminal_read(bytes, size, &page_had_control_ms);
    end_if_interrupted();
    if (turn_due(emscripten_get_now(), typed_ahead_turn_ms)) {
        velmor_terminal_turn();
        page_had_control();
    }
    return n;
}

// Standard output: the page's terminal takes every byte at once.
long write_terminal(int, const char* bytes, std::size_t size)
{
    if (turn_due(velmor_terminal_write(bytes, size), turn_ms)) {
        emscripten_sleep(0);
        page_had_control();
    }
    return static_cast<long>(size);
}

} // namespace

read_call system_read = read_terminal;
write_call system_write = write_terminal;

// Only a read can find the terminal not ready: it waits for a typed line.
void wait_until_ready(int fd, direction way)
{
    if (fd == standard_input && way == direction::input) {
        velmor_terminal_wait();
        end_if_interrupted();
    }
}

bool is_terminal(int fd)
{
    return fd == standard_input || fd == standard_output ||
           fd == standard_error;
}

// The page's terminal stays for as long as velmor runs: writes to it cannot
// fail, so there is nothing to ready.
void prepare_streams()
{
}

} // namespace VELMOR_EDITION
} // namespace velmor
