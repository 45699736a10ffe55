// SPDX-License-Identifier: MIT
// Writes the data of the learning curve in docs/: the error of each training
// pattern over the first 1000 iterations of the built-in example, from the
// network as velmor builds it at start. Every iteration records the error of
// the pattern it presents before it changes the weights, as the last three
// iterations of a Learn command do, so the figures are those that the Learn
// report would print after that many iterations.
#include <cstdint>
#include <cstdio>

#include "console/console.hpp"
#include "learning/learning.hpp"
#include "network/network.hpp"
#include "scenario/scenario.hpp"

namespace
{

using velmor::pattern_name;

constexpr int iterations_shown = 1000;
constexpr int default_count = 250;

struct recorded_iteration {
    std::int16_t pattern; // the pattern it presented
    double error;         // that pattern's error before the weights changed
};

recorded_iteration curve[iterations_shown];

void learn_and_record()
{
    velmor::create_processing_units(velmor::pu);
    velmor::create_in_out_links(velmor::pu);
    for (recorded_iteration& iteration : curve) {
        iteration.pattern = velmor::pattern;
        velmor::bp_learn(velmor::pu, 1);
        iteration.error = velmor::pattern_err[iteration.pattern];
    }
}

// One block per pattern, two blank lines apart (gnuplot's `index`).
void write_blocks()
{
    std::printf("# SPDX-License-Identifier: MIT\n"
                "# Error of each training pattern over the first %d "
                "iterations of velmor's\n"
                "# example from a fresh network; the default Learn command "
                "runs %d. Made by\n"
                "# tools/learning_curve_data. One block per pattern: the "
                "iteration (1 is the\n"
                "# first) that presented it, and its error then.\n",
                iterations_shown, default_count);
    for (int k = 0; k < velmor::training_patterns; ++k) {
        std::printf("\n\n# %s\n", pattern_name[k]);
        for (int i = 0; i < iterations_shown; ++i)
            if (curve[i].pattern == k)
                std::printf("%d %.9f\n", i + 1, curve[i].error);
    }
}

} // namespace

int main()
{
    learn_and_record();
    write_blocks();
}
