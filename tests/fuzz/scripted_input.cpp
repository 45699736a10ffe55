// SPDX-License-Identifier: MIT
#include "scripted_input.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/platform/platform.hpp"

namespace velmor_fuzz
{

namespace
{

enum read_outcome : std::uint8_t {
    delivers = 0,
    interrupted = 1,
    no_data_yet = 2,
    fails = 3,
};

struct scripted_input {
    const std::uint8_t* plan;  // one byte for each planned read
    std::size_t planned;       // how many reads the plan covers
    std::size_t reads;         // reads made so far
    const std::uint8_t* bytes; // the dialogue bytes not yet delivered
    std::size_t left;          // how many of them there are
    bool terminal;             // at most one line per read
};

scripted_input input;

// Sets errno as the planned outcome says, or narrows `size`; false when the
// read is to fail with that errno.
bool follow_plan(std::size_t& size)
{
    const std::uint8_t step = input.plan[input.reads];
    switch (static_cast<read_outcome>(step & 3U)) {
    case interrupted:
        errno = EINTR;
        return false;
    case no_data_yet:
        errno = EAGAIN;
        return false;
    case fails:
        errno = EIO;
        return false;
    case delivers:
        break;
    }
    const std::size_t most = step >> 2U;
    if (most != 0)
        size = std::min(size, most);
    return true;
}

long scripted_read(int /*fd*/, char* bytes, std::size_t size)
{
    const bool delivers_bytes =
        input.reads >= input.planned || follow_plan(size);
    ++input.reads;
    if (!delivers_bytes)
        return -1;
    std::size_t n = std::min(size, input.left);
    if (n == 0)
        return 0;
    if (input.terminal) {
        const auto* newline =
            static_cast<const std::uint8_t*>(std::memchr(input.bytes, '\n', n));
        if (newline != nullptr)
            n = static_cast<std::size_t>(newline - input.bytes) + 1;
    }
    std::memcpy(bytes, input.bytes, n);
    input.bytes += n;
    input.left -= n;
    return static_cast<long>(n);
}

} // namespace

bool script_input(const std::uint8_t* data, std::size_t size)
{
    input = scripted_input{};
    if (size > 0) {
        input.terminal = (data[0] & 0x80U) != 0;
        input.planned = std::min<std::size_t>(data[0] & 0x7FU, size - 1);
        input.plan = data + 1;
        input.bytes = input.plan + input.planned;
        input.left = size - 1 - input.planned;
    }
    velmor::system_read = scripted_read;
    return input.terminal;
}

} // namespace velmor_fuzz
