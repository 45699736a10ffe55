// SPDX-License-Identifier: MIT
// The planned writes of scripted_streams.hpp. What the dialogue writes goes
// nowhere: the plan only says how much each write takes, or why it fails.
#include <algorithm>
#include <cerrno>

#include "console/platform/platform.hpp"
#include "scripted_streams.hpp"

namespace velmor_fuzz
{

namespace
{

struct scripted_output {
    call_plan plan;     // how the first writes go
    std::size_t writes; // writes made so far
};

scripted_output output;

// How many of `size` bytes the planned write takes, or -1 with errno set.
long follow_plan(std::uint8_t step, std::size_t size)
{
    switch (outcome_of(step)) {
    case outcome::interrupted:
        errno = EINTR;
        return -1;
    case outcome::not_ready:
        errno = EAGAIN;
        return -1;
    case outcome::fails:
        if ((step & 4U) != 0)
            return 0;
        errno = EPIPE;
        return -1;
    case outcome::proceeds:
        break;
    }
    const std::size_t most = most_of(step);
    return static_cast<long>(most != 0 ? std::min(size, most) : size);
}

long scripted_write(int /*fd*/, const char* /*bytes*/, std::size_t size)
{
    const std::size_t write = output.writes++;
    if (write >= output.plan.planned)
        return static_cast<long>(size);
    return follow_plan(output.plan.steps[write], size);
}

} // namespace

void script_output(const call_plan& writes)
{
    output = scripted_output{writes, 0};
    velmor::system_write = scripted_write;
}

} // namespace velmor_fuzz
