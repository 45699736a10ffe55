// SPDX-License-Identifier: MIT
// The console's seam to the operating system: the only calls that differ
// from one platform to another. Each platform has one source that defines
// them (posix.cpp, windows.cpp and web.cpp beside this header); nothing
// else in velmor knows the system.
#pragma once

#include <cstddef>

namespace velmor
{

inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;

// One read of up to `size` bytes from `fd`: the number of bytes read, 0 at
// end of input, -1 when the read failed, with errno saying why (EINTR and
// EAGAIN included: the caller decides what they mean).
using input_reader = long (*)(int fd, char* bytes, std::size_t size);
// The reader the console uses; a test can put another one in its place.
extern input_reader read_input;

// Blocks until `fd` has input to read or has ended.
void wait_for_input(int fd);

// Whether `fd` is a terminal, where one read delivers at most one line.
bool is_terminal(int fd);

// Writes `size` bytes to standard output at once, past the stdio buffer;
// false when they could not all be written, with errno saying why.
bool write_output(const char* bytes, std::size_t size);

// Readies the standard streams for the dialogue: a reader that has gone
// makes a write fail instead of ending the process.
void prepare_streams();

// Told after each training iteration of a Learn, once its weights have
// changed, and at the end of each Recognize, before the next command resets
// the threshold. The web page records every iteration's error and where
// each Recognize stopped, for its view of the engine (web_view.cpp);
// elsewhere nothing watches, and the calls are no code at all.
#ifdef __EMSCRIPTEN__
void training_iteration_done();
void recognition_done();
#else
inline void training_iteration_done()
{
}
inline void recognition_done()
{
}
#endif

} // namespace velmor
