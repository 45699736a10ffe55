// SPDX-License-Identifier: MIT
// libFuzzer target over the input side of the dialogue: the command cycle
// runs on each fuzz input until Quit, the end of the input or a failed read,
// through the real Reply line, count parsing and answer reading. The input
// also plans how its reads go (scripted_input.hpp): short, interrupted,
// without data yet, failing, or from a terminal. The network is built once,
// as in the program; before each input the training state is put back as
// construction left it, so that every input meets the same fresh network.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "console/console.hpp"
#include "learning/learning.hpp"
#include "network/network.hpp"
#include "scripted_input.hpp"
#include "training_state.hpp"

namespace velmor_fuzz
{
namespace
{

using velmor::pu;

velmor::training_state fresh;

// The console asks its descriptor only whether it is a terminal, and waits
// on it (poll) when a read finds no data yet; the bytes come from the
// script. /dev/null is always ready and no terminal; the terminal is a
// pseudo-terminal that always holds a line, which nothing ever reads.
int plain_input = -1;
int terminal_input = -1;

int open_or_abort(const char* path, int flags)
{
    const int fd = open(path, flags);
    if (fd < 0) {
        std::perror(path);
        std::abort();
    }
    return fd;
}

void open_inputs()
{
    plain_input = open_or_abort("/dev/null", O_RDONLY);
    const int controller = posix_openpt(O_RDWR | O_NOCTTY);
    if (controller < 0 || grantpt(controller) != 0 ||
        unlockpt(controller) != 0) {
        std::perror("pseudo-terminal");
        std::abort();
    }
    terminal_input = open_or_abort(ptsname(controller), O_RDWR | O_NOCTTY);
    if (write(controller, "\n", 1) != 1)
        std::abort();
}

// One iteration costs about 17 microseconds in this build, and a single
// Learn command may ask for 32767 of them: the training of one input is
// capped at two Learn commands of the default 250 iterations, so that every
// input runs in milliseconds. Hidden unit 6's delta operation runs once in
// every iteration, so a counting one stands in for it; when the budget is
// spent it ends the dialogue by a jump back to the harness, past frames that
// hold only trivially destructible values.
constexpr int training_budget = 500;
int iterations_left;
std::jmp_buf budget_spent;

void counted_delta_f_hid(velmor::unit_table pu, std::int16_t uid,
                         std::int16_t pat_num)
{
    if (iterations_left-- == 0)
        std::longjmp(budget_spent, 1);
    velmor::delta_f_hid(pu, uid, pat_num);
}

} // namespace
} // namespace velmor_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const int null_device = open("/dev/null", O_WRONLY);
    dup2(null_device, STDOUT_FILENO);
    close(null_device);
    velmor_fuzz::open_inputs();
    velmor::print_header();
    velmor::create_processing_units(velmor::pu);
    velmor::create_in_out_links(velmor::pu);
    velmor_fuzz::fresh = velmor::save_training_state();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes,
                                      std::size_t size)
{
    using namespace velmor_fuzz;
    velmor::restore_training_state(fresh);
    pu[velmor::first_hidden]->unit_delta_f = counted_delta_f_hid;
    iterations_left = training_budget;
    const bool terminal = script_input(bytes, size);
    velmor::open_console(terminal ? terminal_input : plain_input);
    if (setjmp(budget_spent) == 0)
        velmor::command_cycle(pu);
    return 0;
}
