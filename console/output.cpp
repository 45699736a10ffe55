// SPDX-License-Identifier: MIT
// Standard output of the dialogue, and the end of the dialogue when it
// cannot be written.
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.hpp"
#include "console/platform/platform.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

namespace
{

constexpr int output_failure_status = 2;

struct output_buffer {
    char bytes[4096];  // text put and not yet written
    std::size_t used;  // how many bytes of it there are
    bool terminal;     // standard output is a terminal: all text at once
    bool kept_at_exit; // flush_at_exit is registered with atexit
};

output_buffer out;

void say_output_failed(int error)
{
    std::fprintf(stderr, "velmor: cannot write standard output: %s\n",
                 std::strerror(error));
}

// Nobody reads the rest of the dialogue: say so once and end at once.
[[noreturn]] void output_failed(int error)
{
    say_output_failed(error);
    if (leave_after_output_failure != nullptr)
        leave_after_output_failure(output_failure_status);
    std::exit(output_failure_status);
}

// When velmor ends through exit() elsewhere (a failed allocation while the
// network is built), what is buffered still goes out, as the C library does
// for its own streams. Should it fail, the exit under way keeps its status.
void flush_at_exit()
{
    if (!write_output(out.bytes, out.used))
        say_output_failed(errno);
}

} // namespace

leave_call leave_after_output_failure = nullptr;

void open_output()
{
    if (!out.kept_at_exit)
        out.kept_at_exit = std::atexit(flush_at_exit) == 0;
    out.used = 0;
    out.terminal = is_terminal(standard_output);
    prepare_streams();
}

void put_text(const char* text)
{
    for (std::size_t left = std::strlen(text); left > 0;) {
        if (out.used == sizeof out.bytes)
            flush_output();
        const std::size_t n = std::min(left, sizeof out.bytes - out.used);
        std::memcpy(out.bytes + out.used, text, n);
        out.used += n;
        text += n;
        left -= n;
    }
    if (out.terminal)
        flush_output();
}

void put_formatted(const char* format, ...)
{
    char text[reply_capacity];
    std::va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    put_text(text);
}

// The buffer is emptied before it is written, so that nothing is written
// twice, not even by the exit that a failure leads to.
void flush_output()
{
    const std::size_t used = out.used;
    out.used = 0;
    if (!write_output(out.bytes, used))
        output_failed(errno);
}

} // namespace VELMOR_EDITION
} // namespace velmor
