// SPDX-License-Identifier: MIT
// The dialogue on a problem file, in the general edition of the engine.
#include "console/problem_dialogue.hpp"

#include <cstdio>

#include "console/console.hpp"
#include "scenario/problem.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{

int run_problem_dialogue(const char* path)
{
    // The engine keeps pointers to the problem's texts for the whole
    // dialogue, so the reading lives as long.
    const problem_reading reading = read_problem_file(path);
    if (!reading.taken) {
        std::fprintf(stderr, "velmor: %s: %s\n", path, reading.refusal);
        return refused_problem_status;
    }
    general::take_problem(reading.task);
    return general::run_dialogue();
}

} // namespace velmor
