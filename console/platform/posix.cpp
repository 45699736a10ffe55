// SPDX-License-Identifier: MIT
// The console's seam on POSIX systems.
#include <cerrno>
#include <csignal>
#include <poll.h>
#include <unistd.h>

#include "console/platform/platform.hpp"
#include "console/platform/write_all.hpp"

namespace velmor
{

namespace
{

long read_system(int fd, char* bytes, std::size_t size)
{
    return read(fd, bytes, size);
}

} // namespace

input_reader read_input = read_system;

void wait_for_input(int fd)
{
    pollfd ready{fd, POLLIN, 0};
    while (poll(&ready, 1, -1) < 0 && errno == EINTR) {
    }
}

bool is_terminal(int fd)
{
    return isatty(fd) != 0;
}

bool write_output(const char* bytes, std::size_t size)
{
    return write_all(
        [](const char* some, std::size_t count) {
            return static_cast<long>(write(standard_output, some, count));
        },
        bytes, size);
}

void prepare_streams()
{
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace velmor
