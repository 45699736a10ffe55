// SPDX-License-Identifier: MIT
// The planned reads of scripted_streams.hpp.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "console/platform/platform.hpp"
#include "scripted_streams.hpp"

namespace velmor_fuzz
{

namespace
{

struct scripted_input {
    call_plan plan;            // how the first reads go
    std::size_t reads;         // reads made so far
    const std::uint8_t* bytes; // the dialogue bytes not yet delivered
    std::size_t left;          // how many of them there are
};

scripted_input input;

// Sets errno as the planned outcome says, or narrows `size`; false when the
// read is to fail with that errno.
bool follow_plan(std::size_t& size)
{
    const std::uint8_t step = input.plan.steps[input.reads];
    switch (outcome_of(step)) {
    case outcome::interrupted:
        errno = EINTR;
        return false;
    case outcome::not_ready:
        errno = EAGAIN;
        return false;
    case outcome::fails:
        errno = EIO;
        return false;
    case outcome::proceeds:
        break;
    }
    if (most_of(step) != 0)
        size = std::min(size, most_of(step));
    return true;
}

long scripted_read(int /*fd*/, char* bytes, std::size_t size)
{
    const bool delivers_bytes =
        input.reads >= input.plan.planned || follow_plan(size);
    ++input.reads;
    if (!delivers_bytes)
        return -1;
    std::size_t n = std::min(size, input.left);
    if (n == 0)
        return 0;
    if (input.plan.terminal) {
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

void script_input(const call_plan& reads, const std::uint8_t* bytes,
                  std::size_t size)
{
    input = scripted_input{reads, 0, bytes, size};
    velmor::system_read = scripted_read;
}

} // namespace velmor_fuzz
