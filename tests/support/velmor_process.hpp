// SPDX-License-Identifier: MIT
// The real velmor executable, or the dialogue run as velmor's main runs it,
// started as a child process, for the tests that need its standard streams
// or its process state to be something in particular.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace velmor_test
{

// Replaces the calling (child) process with velmor, SIGPIPE at its default
// disposition as a shell leaves it: an ignored signal passes through exec,
// and the test process ignores SIGPIPE for its own writes into pipes whose
// reader has gone, so velmor's own preparing is what its reader's going
// meets.
[[noreturn]] void exec_velmor();

struct finished_run {
    std::string output; // standard output, unless set_streams replaced it
    std::string errors; // standard error, unless set_streams replaced it
    int status;         // exit status, or 128 + signal
    double cpu_seconds; // user and system time of the process
};

// Starts a child process with standard output and error on pipes that the
// test reads; in the child `set_streams` runs, then `program`, which must
// end the child (exec velmor or exit). `while_running` runs in the test
// meanwhile. Waits for the child to end.
finished_run run_child(const std::function<void()>& program,
                       const std::function<void()>& set_streams,
                       const std::function<void()>& while_running = {});

// run_child with the velmor executable as the program.
finished_run run_velmor(const std::function<void()>& set_streams,
                        const std::function<void()>& while_running = {});

// run_child with standard input a pipe into which the test writes each of
// `replies` after `delay`, then closes it; `set_input` runs in the child
// once the pipe is its standard input.
finished_run run_with_late_replies(const std::function<void()>& program,
                                   const std::function<void()>& set_input,
                                   const std::vector<std::string>& replies,
                                   std::chrono::milliseconds delay);

} // namespace velmor_test
