// SPDX-License-Identifier: MIT
#include "terminal_session.hpp"

#include "velmor_process.hpp"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace velmor_test
{

namespace
{

using clock = std::chrono::steady_clock;

// Canonical input with the usual control characters, but no echo and no
// newline translation on output.
termios quiet_terminal()
{
    termios mode{};
    cfmakeraw(&mode);
    // c_oflag stays 0, so a newline from the program reaches the master as a single byte, without
    // a carriage return before it.
    mode.c_iflag = ICRNL | IXON;
    mode.c_lflag = ICANON | ISIG | IEXTEN;
    mode.c_cflag = CS8 | CREAD;
    // Control characters not set here stay 0, which Linux takes as disabled, so no typed byte
    // erases a character or a line.
    mode.c_cc[VEOF] = 4;    // Ctrl-D
    mode.c_cc[VINTR] = 3;   // Ctrl-C
    mode.c_cc[VSTART] = 17; // Ctrl-Q
    mode.c_cc[VSTOP] = 19;  // Ctrl-S
    mode.c_cc[VMIN] = 1;
    cfsetspeed(&mode, B38400);
    return mode;
}

int wait_readable(int fd, clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - clock::now());
    pollfd ready{fd, POLLIN, 0};
    // A negative timeout would make poll wait without limit. A deadline already passed becomes 0
    // instead: one check that does not block.
    return poll(&ready, 1,
                left.count() > 0 ? static_cast<int>(left.count()) : 0);
}

} // namespace

terminal_session::terminal_session()
{
    termios mode = quiet_terminal();
    // The mode is set before velmor starts, so it never meets a terminal that echoes. In the child
    // forkpty returns 0, with the slave side as its standard streams.
    child = forkpty(&master, nullptr, &mode, nullptr);
    if (child < 0)
        throw std::runtime_error("forkpty failed");
    if (child == 0)
        exec_velmor();
}

terminal_session::~terminal_session()
{
    // Once exit_status has collected the child, its pid may belong to another process and must not
    // be signalled. SIGKILL also ends a child that a test has stopped, so the wait returns.
    if (!reaped) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    close(master);
}

void terminal_session::type(std::string_view keys) const
{
    while (!keys.empty()) {
        const ssize_t n = write(master, keys.data(), keys.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw std::runtime_error("cannot type on the terminal");
        // The terminal may accept only part of the keys; the loop goes on with what is left.
        keys.remove_prefix(static_cast<std::size_t>(n));
    }
}

bool terminal_session::read_more(std::chrono::milliseconds timeout)
{
    // Fixed once, so that calls interrupted by signals do not start the timeout afresh.
    const auto deadline = clock::now() + timeout;
    for (;;) {
        const int ready = wait_readable(master, deadline);
        if (ready < 0 && errno == EINTR)
            continue;
        // A hangup counts as ready too, so the end of the program shows up in the read below, not
        // as a timeout.
        if (ready <= 0)
            return false;
        char bytes[4096];
        const ssize_t n = read(master, bytes, sizeof bytes);
        if (n < 0 && errno == EINTR)
            continue;
        // The master reads EIO once the program has closed the slave side.
        if (n <= 0)
            return false;
        output.append(bytes, static_cast<std::size_t>(n));
        return true;
    }
}

std::string terminal_session::through(std::string_view mark,
                                      std::chrono::milliseconds timeout)
{
    const auto deadline = clock::now() + timeout;
    std::size_t found;
    // Each search starts again at taken, not at the newest bytes, so a mark split between two
    // reads is still found.
    while ((found = output.find(mark, taken)) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - clock::now());
        // taken does not move on failure, so the unmatched text is still there for a later through
        // or rest.
        if (left.count() <= 0 || !read_more(left))
            return {};
    }
    // With taken at 10 and a 3-byte mark found at 25, end is 28: the call returns 18 bytes and the
    // next search starts at 28.
    const std::size_t end = found + mark.size();
    std::string text = output.substr(taken, end - taken);
    taken = end;
    return text;
}

std::string terminal_session::rest(std::chrono::milliseconds timeout)
{
    const auto deadline = clock::now() + timeout;
    while (clock::now() < deadline &&
           read_more(std::chrono::duration_cast<std::chrono::milliseconds>(
               deadline - clock::now()))) {
    }
    std::string text = output.substr(taken);
    taken = output.size();
    return text;
}

int terminal_session::exit_status(std::chrono::milliseconds timeout)
{
    const auto deadline = clock::now() + timeout;
    int status = 0;
    // waitpid with WNOHANG gives 0 while the child still runs. After a timeout the child remains
    // unreaped, so a later call can still get its status.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (clock::now() >= deadline)
            return -1;
        usleep(1000);
    }
    reaped = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

piped_run run_through_pipe(std::string_view input)
{
    int in[2];
    if (pipe(in) != 0)
        throw std::runtime_error("pipe failed");
    const finished_run run = run_velmor(
        [&] {
            dup2(in[0], STDIN_FILENO);
            // Standard output is already run_child's pipe here, so both streams share it in the
            // order written, and the errors of the run stay empty.
            dup2(STDOUT_FILENO, STDERR_FILENO);
            close(in[0]);
            close(in[1]);
        },
        [&] {
            close(in[0]);
            // The input fits in the pipe, so writing it all first cannot
            // block.
            if (write(in[1], input.data(), input.size()) !=
                static_cast<ssize_t>(input.size()))
                throw std::runtime_error("cannot write the input");
            // Gives velmor end of input after the last byte. run_child starts reading the output
            // only after this function returns.
            close(in[1]);
        });
    return {run.output, run.status};
}

} // namespace velmor_test
