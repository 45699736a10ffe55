// SPDX-License-Identifier: MIT
// Standard output of the dialogue, and the end of the dialogue when it
// cannot be written.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.hpp"
#include "console/platform/platform.hpp"

namespace velmor
{

namespace
{

constexpr int output_failure_status = 2;

// Nobody reads the rest of the dialogue: say so once and end at once.
[[noreturn]] void output_failed(int error)
{
    std::fprintf(stderr, "velmor: cannot write standard output: %s\n",
                 std::strerror(error));
    std::exit(output_failure_status);
}

} // namespace

void open_output()
{
    if (is_terminal(standard_output))
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    prepare_streams();
}

// At a terminal stdout is unbuffered, so a failed write shows only in the
// stream's error flag, not in what fflush returns.
void flush_output()
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0)
        output_failed(errno);
}

void write_now(const char* text)
{
    if (!write_output(text, std::strlen(text)))
        output_failed(errno);
}

} // namespace velmor
