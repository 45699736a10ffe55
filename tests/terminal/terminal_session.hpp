// SPDX-License-Identifier: MIT
// velmor started under a pseudo-terminal: its standard input, output and
// error are the slave side; the test types on the master side and reads what
// the program writes there. Echo and output post-processing are off, so the
// bytes read are exactly the bytes velmor wrote.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace velmor_test
{

using namespace std::chrono_literals;

class terminal_session
{
  public:
    terminal_session();
    ~terminal_session();
    terminal_session(const terminal_session&) = delete;
    terminal_session& operator=(const terminal_session&) = delete;

    // Writes keystrokes to the terminal, as if typed.
    void type(std::string_view keys) const;
    // Everything written after what earlier calls returned, up to and
    // including the first `mark`; empty when `mark` has not appeared within
    // the timeout (or the program ended first).
    std::string through(std::string_view mark,
                        std::chrono::milliseconds timeout = 10s);
    // Everything written after what earlier calls returned, until the
    // program has closed the terminal or the timeout has passed.
    std::string rest(std::chrono::milliseconds timeout = 10s);
    // The exit status, or -1 when the program has not exited in time.
    int exit_status(std::chrono::milliseconds timeout = 10s);
    pid_t pid() const
    {
        return child;
    }

  private:
    // Appends what arrives within `timeout`; false at end or on timeout.
    bool read_more(std::chrono::milliseconds timeout);

    int master = -1;
    pid_t child = -1;
    bool reaped = false;
    std::string output;    // all that the program wrote so far
    std::size_t taken = 0; // how much of output earlier calls returned
};

// What velmor writes (standard output and error together) and its exit
// status, with `input` as a pipe on standard input.
struct piped_run {
    std::string output;
    int status;
};
piped_run run_through_pipe(std::string_view input);

} // namespace velmor_test
