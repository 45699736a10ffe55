// SPDX-License-Identifier: MIT
// A run of the lab: velmor's start and training with other settings.
#include <algorithm>
#include <iterator>

#include "console/console.hpp"
#include "lab/lab.hpp"
#include "learning/learning.hpp"
#include "network/network.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{

// With every error recorded, pattern_err holds after each iteration the
// errors of the last three, one for each pattern: what the report of a
// Learn that ended there reads.
static bool all_learnt()
{
    return std::all_of(std::begin(pattern_err), std::end(pattern_err),
                       [](double error) { return error <= error_threshold; });
}

int run_lab(const lab_settings& settings, int iterations,
            const lab_watch& watch)
{
    start_afresh();
    learning_rate = settings.rate;
    momentum = settings.momentum;
    generator_state = settings.start;
    create_processing_units(pu);
    create_in_out_links(pu);
    int learnt_at = 0;
    for (int n = 1; n <= iterations; ++n) {
        const std::int16_t presented = pattern;
        watch.starting();
        bp_learn(pu, 1);
        watch.done(pattern_err[presented]);
        if (learnt_at == 0 && n >= training_patterns && all_learnt())
            learnt_at = n;
    }
    return learnt_at;
}

} // namespace velmor
