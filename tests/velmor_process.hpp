// SPDX-License-Identifier: MIT
// The real velmor executable started as a child process, for the tests that
// need its standard streams to be something in particular.
#pragma once

#include <functional>
#include <string>

namespace velmor_test
{

// Replaces the calling (child) process with velmor.
[[noreturn]] void exec_velmor();

struct finished_run {
    std::string output; // standard output, unless set_streams replaced it
    std::string errors; // standard error, unless set_streams replaced it
    int status;         // exit status, or 128 + signal
    double cpu_seconds; // user and system time of the process
};

// Starts velmor with standard output and error on pipes that the test reads
// and `set_streams` applied in the child just before velmor starts;
// `while_running` runs in the test meanwhile. Waits for velmor to end.
finished_run run_velmor(const std::function<void()>& set_streams,
                        const std::function<void()>& while_running = {});

} // namespace velmor_test
