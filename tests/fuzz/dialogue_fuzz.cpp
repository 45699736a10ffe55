// SPDX-License-Identifier: MIT
// libFuzzer target over the input side of the dialogue: each fuzz input is
// written into a pipe that becomes the console's input, and the command cycle
// runs on it until Quit or end of input, through the real Reply line, count
// parsing and answer reading. The network is built once, as in the program;
// before each input the training state is put back as it was after
// construction, so that every input meets the same fresh network.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

#include "console/console.hpp"
#include "network/network.hpp"
#include "training_state.hpp"

namespace velmor
{
namespace
{

training_state fresh;

// A pipe holds this much without a reader, so the whole input is written
// before the dialogue reads it.
constexpr std::size_t pipe_capacity = 65536;

} // namespace
} // namespace velmor

using velmor::pu;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const int null_device = open("/dev/null", O_WRONLY);
    dup2(null_device, STDOUT_FILENO);
    close(null_device);
    velmor::create_processing_units(pu);
    velmor::create_in_out_links(pu);
    velmor::fresh = velmor::save_training_state();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes,
                                      std::size_t size)
{
    velmor::restore_training_state(velmor::fresh);
    int ends[2];
    if (pipe(ends) != 0)
        return 0;
    const std::size_t fed = std::min(size, velmor::pipe_capacity);
    if (fed > 0 && write(ends[1], bytes, fed) != static_cast<ssize_t>(fed))
        __builtin_trap();
    close(ends[1]);
    velmor::open_console(ends[0]);
    velmor::command_cycle(pu);
    close(ends[0]);
    return 0;
}
