// SPDX-License-Identifier: MIT
// libFuzzer target over the input side of the dialogue: each fuzz input is
// written into a pipe that becomes the console's input, and the command cycle
// runs on it until Quit or end of input, through the real Reply line, count
// parsing and answer reading. The network is built once, as in the program;
// before each input the training state is put back as it was after
// construction, so that every input meets the same fresh network.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

#include "console/console.hpp"
#include "learning/learning.hpp"
#include "network/network.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{
namespace
{

// Everything that a dialogue can change, as construction left it.
struct training_state {
    std::array<double, link_count> weight;
    std::array<double, link_count> data;
    std::array<double, unit_count> output;
    std::array<double, unit_count> delta;
    std::int16_t pattern;
    std::array<double, training_patterns> pattern_err;
    std::int16_t iterations;
    std::array<double, feature_count> recognition_row;
};

training_state fresh;

// Every link is in exactly one in-list, so walking the in-lists of all units
// visits each link once, in the same order every time.
template <typename Visit> void each_link(Visit visit)
{
    std::size_t index = 0;
    for (std::int16_t id = 0; id < unit_count; ++id)
        for (link* l = pu[id]->inlinks; l != nullptr; l = l->next_inlink)
            visit(*l, index++);
}

// Saves the live state into `kept`, or puts `kept` back into it.
void copy_state(training_state& kept, bool save)
{
    auto move = [save](auto& stored, auto& live) {
        if (save)
            stored = live;
        else
            live = stored;
    };
    each_link([&](link& l, std::size_t i) {
        move(kept.weight[i], l.weight);
        move(kept.data[i], l.data);
    });
    for (std::int16_t id = 0; id < unit_count; ++id) {
        move(kept.output[id], pu[id]->output);
        move(kept.delta[id], pu[id]->delta);
    }
    move(kept.pattern, pattern);
    for (int k = 0; k < training_patterns; ++k)
        move(kept.pattern_err[k], pattern_err[k]);
    move(kept.iterations, iterations);
    for (int i = 0; i < feature_count; ++i)
        move(kept.recognition_row[i], input_pat[recognition_row][i]);
}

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
    velmor::copy_state(velmor::fresh, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes,
                                      std::size_t size)
{
    velmor::copy_state(velmor::fresh, false);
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
