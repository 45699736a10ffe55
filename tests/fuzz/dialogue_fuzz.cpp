// SPDX-License-Identifier: MIT
// libFuzzer target over the dialogue's streams: the command cycle runs on
// each fuzz input until Quit, the end of the input, a failed read or a
// failed write, through the real Reply line, count parsing, answer reading
// and output buffer. The input also plans how its reads and its writes go
// (scripted_streams.hpp): short, interrupted, not ready, failing, or at a
// terminal. Before each input the engine is put to a fresh start and the
// network built as start-up builds it, so that every input meets the same
// fresh network.
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "console/console.hpp"
#include "fresh_network.hpp"
#include "learning/learning.hpp"
#include "network/network.hpp"
#include "scripted_streams.hpp"

namespace velmor_fuzz
{
namespace
{

using velmor::pu;

// The console asks its descriptors only whether they are terminals, and
// waits on them (poll) when a read finds no data yet or a write cannot take
// more; the bytes come from the script and go nowhere. /dev/null is always
// ready and no terminal; the terminal is a pseudo-terminal that always holds
// a line, which nothing ever reads, and into which nothing is ever written.
int plain_input = -1;
int plain_output = -1;
int terminal = -1;

int open_or_abort(const char* path, int flags)
{
    const int fd = open(path, flags);
    if (fd < 0) {
        std::perror(path);
        std::abort();
    }
    return fd;
}

void open_streams()
{
    plain_input = open_or_abort("/dev/null", O_RDONLY);
    plain_output = open_or_abort("/dev/null", O_WRONLY);
    const int controller = posix_openpt(O_RDWR | O_NOCTTY);
    if (controller < 0 || grantpt(controller) != 0 ||
        unlockpt(controller) != 0) {
        std::perror("pseudo-terminal");
        std::abort();
    }
    terminal = open_or_abort(ptsname(controller), O_RDWR | O_NOCTTY);
    if (write(controller, "\n", 1) != 1)
        std::abort();
}

// One iteration costs about 17 microseconds in this build, and a single
// Learn command may ask for 32767 of them: the training of one input is
// capped at two Learn commands of the default 250 iterations, so that every
// input runs in milliseconds. Hidden unit 6's delta operation runs once in
// every iteration, so a counting one stands in for it; when the budget is
// spent it ends the dialogue by a jump back to the harness, past frames that
// hold only trivially destructible values. A write that fails leaves the
// same way, where velmor would end.
constexpr int training_budget = 500;
int iterations_left;
std::jmp_buf dialogue_left;

void counted_delta_f_hid(velmor::unit_table pu, std::int16_t uid,
                         std::int16_t pat_num)
{
    if (iterations_left-- == 0)
        std::longjmp(dialogue_left, 1);
    velmor::delta_f_hid(pu, uid, pat_num);
}

[[noreturn]] void leave_dialogue(int /*status*/)
{
    std::longjmp(dialogue_left, 1);
}

} // namespace
} // namespace velmor_fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    velmor_fuzz::open_streams();
    dup2(velmor_fuzz::plain_output, STDOUT_FILENO);
    velmor::leave_after_output_failure = velmor_fuzz::leave_dialogue;
    velmor::print_header();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes,
                                      std::size_t size)
{
    using namespace velmor_fuzz;
    velmor::restore_fresh_network();
    pu[velmor::first_hidden]->unit_delta_f = counted_delta_f_hid;
    iterations_left = training_budget;
    const call_plan reads = take_plan(bytes, size);
    const call_plan writes = take_plan(bytes, size);
    script_input(reads, bytes, size);
    script_output(writes);
    dup2(writes.terminal ? terminal : plain_output, STDOUT_FILENO);
    velmor::open_console(reads.terminal ? terminal : plain_input);
    if (setjmp(dialogue_left) == 0)
        velmor::command_cycle(pu);
    return 0;
}
