// SPDX-License-Identifier: MIT
// A read of the input that a signal interrupts is tried again: the dialogue
// goes on with the replies that arrive after the signals. velmor catches no
// signal itself, and a handler does not survive exec, so the child process
// runs the dialogue from the libraries, as velmor's main does, with a
// handler installed without SA_RESTART: the kernel then ends each waiting
// read with EINTR instead of restarting it.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/time.h>

#include "console/console.hpp"
#include "velmor_process.hpp"

namespace velmor_test
{
namespace
{

using namespace std::chrono_literals;

volatile std::sig_atomic_t ticks = 0;

void count_tick(int)
{
    ticks = ticks + 1;
}

// Set when the timer never fired, so the run proves nothing.
constexpr int no_tick_status = 3;

// A timer raises SIGALRM every 2 ms for the whole dialogue.
[[noreturn]] void dialogue_under_a_ticking_timer()
{
    struct sigaction tick = {};
    tick.sa_handler = count_tick;
    sigemptyset(&tick.sa_mask);
    tick.sa_flags = 0; // not SA_RESTART
    sigaction(SIGALRM, &tick, nullptr);
    const itimerval every_2ms{{0, 2000}, {0, 2000}};
    setitimer(ITIMER_REAL, &every_2ms, nullptr);

    const int status = velmor::run_dialogue();
    std::exit(ticks == 0 ? no_tick_status : status);
}

// Each reply comes late: velmor waits for it in a read that the timer
// interrupts about a hundred times.
TEST(interrupted_read, dialogue_goes_on_with_the_replies_after_the_signals)
{
    std::signal(SIGPIPE, SIG_IGN);
    const finished_run run = run_with_late_replies(
        dialogue_under_a_ticking_timer, [] {}, {"l\n", "5\n", "q\n"}, 200ms);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Enter # iterations (default is 250 )  \n"
                              "Learning . Done\n\n"),
              std::string::npos)
        << run.output;
}

} // namespace
} // namespace velmor_test
