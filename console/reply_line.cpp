// SPDX-License-Identifier: MIT
// The Reply line and the input buffer it owns.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "console/console.hpp"
#include "console/platform/platform.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

namespace
{

// One read takes at most this much; a terminal delivers at most a line.
constexpr std::size_t input_capacity = 512;

enum class input_state { open, ended, failed };

struct input_buffer {
    char bytes[input_capacity]; // what the last read delivered
    std::size_t next;           // first byte not yet consumed
    std::size_t end;            // one past the last byte delivered
    int fd;                     // where replies come from
    bool terminal;              // fd is a terminal: discard before replies
    input_state state;          // once not open, no read is tried again
    int read_errno;             // why the read failed, for the message
};

input_buffer in;

bool refill()
{
    const long n = read_input(in.fd, in.bytes, sizeof in.bytes);
    if (n > 0) {
        in.next = 0;
        in.end = static_cast<std::size_t>(n);
        return true;
    }
    if (n == 0) {
        in.state = input_state::ended;
    } else {
        in.state = input_state::failed;
        in.read_errno = errno;
    }
    return false;
}

// The next input byte, or -1 once the input has ended or failed.
int next_byte()
{
    if (in.next == in.end && (in.state != input_state::open || !refill()))
        return -1;
    return static_cast<unsigned char>(in.bytes[in.next++]);
}

} // namespace

void open_console(int input_fd)
{
    in = input_buffer{};
    in.fd = input_fd;
    in.terminal = is_terminal(input_fd);
    open_output();
}

bool input_failed()
{
    return in.state == input_state::failed;
}

bool reply_line(const char* prompt, char (&reply)[reply_capacity])
{
    put_text(prompt);
    if (in.terminal)
        in.next = in.end;
    flush_output();

    std::size_t length = 0;
    while (length < reply_capacity - 1) {
        const int c = next_byte();
        if (c < 0)
            break;
        reply[length++] = static_cast<char>(c);
        if (c == '\n')
            break;
    }
    if (length == 0) {
        if (in.state == input_state::failed)
            std::fprintf(stderr, "velmor: cannot read standard input: %s\n",
                         std::strerror(in.read_errno));
        return false;
    }
    reply[length] = '\0';
    return true;
}

} // namespace VELMOR_EDITION
} // namespace velmor
