// SPDX-License-Identifier: MIT
// The console's input as a fuzz input describes it: the bytes of the
// dialogue and a plan of how the first reads go.
//
//   byte 0       bits 0 to 6: n, the number of planned reads (no more than
//                the bytes that follow); bit 7: the input is a terminal
//   bytes 1..n   one byte for each of the first n reads; its low two bits:
//                  0  the read delivers bytes; the other six bits, unless
//                     all 0, are the most that it delivers
//                  1  the read is interrupted by a signal (EINTR)
//                  2  the input has no data yet (EAGAIN)
//                  3  the read fails (EIO)
//   the rest     the bytes of the dialogue, in order
//
// A read that the plan does not limit delivers as many bytes as fit, and at
// a terminal no more than one line, as a terminal does. Once the bytes are
// used up, a read finds the end of the input.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmor_fuzz
{

// Puts the reads of `data` in the place of the console's system reads.
// Returns whether the input is to be a terminal. `data` must outlive the
// dialogue that reads it.
bool script_input(const std::uint8_t* data, std::size_t size);

} // namespace velmor_fuzz
