// SPDX-License-Identifier: MIT
// The console's seam on POSIX systems.
#include <csignal>
#include <poll.h>
#include <unistd.h>

#include "console/platform/platform.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

namespace
{

long read_system(int fd, char* bytes, std::size_t size)
{
    return read(fd, bytes, size);
}

long write_system(int fd, const char* bytes, std::size_t size)
{
    return write(fd, bytes, size);
}

} // namespace

read_call system_read = read_system;
write_call system_write = write_system;

// A reader that has gone, or an input that has ended, counts as ready: the
// next call says so.
void wait_until_ready(int fd, direction way)
{
    const short event = way == direction::input ? POLLIN : POLLOUT;
    pollfd ready{fd, event, 0};
    poll(&ready, 1, -1);
}

bool is_terminal(int fd)
{
    return isatty(fd) != 0;
}

void prepare_streams()
{
    std::signal(SIGPIPE, SIG_IGN);
}

} // namespace VELMOR_EDITION
} // namespace velmor
