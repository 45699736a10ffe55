// SPDX-License-Identifier: MIT
// The rule for a stream that is not ready (platform.hpp), over the system
// calls of each platform's source.
#include <cerrno>

#include "console/platform/platform.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

namespace
{

// Whether the call that has just failed is to be made again: at once after
// a signal, once the stream is ready after EAGAIN.
bool try_again(int fd, direction way)
{
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
        wait_until_ready(fd, way);
        return true;
    }
    return errno == EINTR;
}

} // namespace

long read_input(int fd, char* bytes, std::size_t size)
{
    for (;;) {
        const long n = system_read(fd, bytes, size);
        if (n >= 0 || !try_again(fd, direction::input))
            return n;
    }
}

// A write may take fewer bytes than it was given; the next one takes on
// from there. One that takes none would never end the loop.
bool write_output(const char* bytes, std::size_t size)
{
    while (size > 0) {
        const long n = system_write(standard_output, bytes, size);
        if (n < 0 && try_again(standard_output, direction::output))
            continue;
        if (n < 0)
            return false;
        if (n == 0) {
            errno = EIO;
            return false;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace VELMOR_EDITION
} // namespace velmor
