// SPDX-License-Identifier: MIT
// The console's seam to the operating system: reading, waiting, asking
// whether a stream is a terminal, writing, broken pipes. Nothing else in
// velmor knows the system.
//
// A stream that is not ready is the seam's business, the same on every
// platform and in one place (streams.cpp): a read or a write that a signal
// interrupts (EINTR) is made again, and a stream that cannot give or take
// bytes yet (EAGAIN: another process that shares it has set it
// non-blocking, and its writer is slow or its reader pauses) is waited for,
// however long, and then tried again. read_input and write_output therefore
// never fail with either: a failure they report is the stream's end, and
// errno only says why.
//
// Beneath that rule, each platform has one source that makes the system's
// calls (posix.cpp, windows.cpp and web.cpp beside this header).
#pragma once

#include "scenario/edition.hpp"

#include <cstddef>

namespace velmor
{
inline namespace VELMOR_EDITION
{

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;

// One read of up to `size` bytes from `fd`: the number of bytes read, 0 at
// end of input, -1 when the read failed, with errno saying why.
long read_input(int fd, char* bytes, std::size_t size);

// Writes all `size` bytes to standard output; false when they could not all
// be written, with errno saying why.
bool write_output(const char* bytes, std::size_t size);

// Whether `fd` is a terminal, where one read delivers at most one line.
bool is_terminal(int fd);

// Readies the standard streams for the dialogue: a reader that has gone
// makes a write fail instead of ending the process. On Windows an interrupt
// also ends the process with a failure status (windows.cpp).
void prepare_streams();

// What each platform's source provides for the rule above.

// One system call, as the system makes it: it may deliver or take fewer
// bytes than asked, and fail with errno EINTR or EAGAIN among others. A
// test can put its own in the place of either to script what the system
// does.
using read_call = long (*)(int fd, char* bytes, std::size_t size);
using write_call = long (*)(int fd, const char* bytes, std::size_t size);
extern read_call system_read;
extern write_call system_write;

enum class direction { input, output };

// Returns once `fd` may give input or take output without EAGAIN (or has
// ended or failed); it may also return early, after a signal.
void wait_until_ready(int fd, direction way);

} // namespace VELMOR_EDITION
} // namespace velmor
