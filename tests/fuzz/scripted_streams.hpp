// SPDX-License-Identifier: MIT
// The console's streams as a fuzz input describes them: a plan of how the
// first reads go, a plan of how the first writes go, and the bytes of the
// dialogue.
//
//   byte 0       bits 0 to 6: n, the number of planned reads; bit 7: the
//                input is a terminal
//   n bytes      one for each of the first n reads; its low two bits:
//                  0  the read delivers bytes; the other six bits, unless
//                     all 0, are the most that it delivers
//                  1  the read is interrupted by a signal (EINTR)
//                  2  the input has no data yet (EAGAIN)
//                  3  the read fails (EIO)
//   next byte    bits 0 to 6: m, the number of planned writes; bit 7: the
//                output is a terminal
//   m bytes      one for each of the first m writes; its low two bits:
//                  0  the write takes bytes; the other six bits, unless
//                     all 0, are the most that it takes
//                  1  the write is interrupted by a signal (EINTR)
//                  2  the output cannot take bytes yet (EAGAIN)
//                  3  the write fails (EPIPE: the reader has gone), or
//                     with bit 2 set takes nothing
//   the rest     the bytes of the dialogue, in order
//
// A plan has no more steps than the bytes that follow its count. A read
// that the plan does not limit delivers as many bytes as fit, and at a
// terminal no more than one line, as a terminal does; once the bytes are
// used up, a read finds the end of the input. A write beyond its plan
// takes all it is given, and nothing is written anywhere.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace velmor_fuzz
{

// How one planned call goes, from the low two bits of its step.
enum class outcome : std::uint8_t {
    proceeds = 0,
    interrupted = 1,
    not_ready = 2,
    fails = 3,
};

// One stream's plan, cut from the front of the input.
struct call_plan {
    const std::uint8_t* steps; // one byte for each planned call
    std::size_t planned;       // how many calls the plan covers
    bool terminal;             // the stream is a terminal
};

inline outcome outcome_of(std::uint8_t step)
{
    return static_cast<outcome>(step & 3U);
}

// The other six bits of a step: for a call that proceeds, the most bytes it
// moves, 0 for as many as it is given.
inline std::size_t most_of(std::uint8_t step)
{
    return step >> 2U;
}

// Takes a plan's count and steps from the front of `data`, and moves `data`
// past them; an empty input plans nothing.
inline call_plan take_plan(const std::uint8_t*& data, std::size_t& size)
{
    call_plan plan{};
    if (size == 0)
        return plan;
    plan.terminal = (data[0] & 0x80U) != 0;
    plan.planned = std::min<std::size_t>(data[0] & 0x7FU, size - 1);
    plan.steps = data + 1;
    data += 1 + plan.planned;
    size -= 1 + plan.planned;
    return plan;
}

// Puts the planned reads of the dialogue `bytes` in the place of the
// console's system reads. `bytes` must outlive the dialogue that reads them.
void script_input(const call_plan& reads, const std::uint8_t* bytes,
                  std::size_t size);

// Puts the planned writes in the place of the console's system writes.
void script_output(const call_plan& writes);

} // namespace velmor_fuzz
