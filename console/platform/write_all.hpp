// SPDX-License-Identifier: MIT
// The write loop of the POSIX and Windows seams: a system write may take
// fewer bytes than it was given, or be interrupted before it took any. The
// web seam hands its bytes to the page's terminal in one call, which takes
// them all.
#pragma once

#include <cerrno>
#include <cstddef>

namespace velmor
{

// Writes all `size` bytes through `write_some(bytes, size)`, which returns
// how many it took or -1 with errno set; false when a write fails or takes
// nothing, with errno saying why.
template <typename WriteSome>
bool write_all(WriteSome write_some, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const long n = write_some(bytes, size);
        if (n < 0 && errno == EINTR)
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

} // namespace velmor
