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

// The run, `starting()` called before each iteration and `done(error)`
// after it; each of the two run_labs has its own copy, so that a run that
// nothing watches makes no call to a watch at all.
template <typename Starting, typename Done>
static int train_fresh(const lab_settings& settings, int iterations,
                       Starting starting, Done done)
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
        starting();
        bp_learn(pu, 1);
        done(pattern_err[presented]);
        if (learnt_at == 0 && n >= training_patterns && all_learnt())
            learnt_at = n;
    }
    return learnt_at;
}

int run_lab(const lab_settings& settings, int iterations,
            const lab_watch& watch)
{
    return train_fresh(settings, iterations, watch.starting, watch.done);
}

int run_lab(const lab_settings& settings, int iterations)
{
    return train_fresh(
        settings, iterations, [] {}, [](double) {});
}

} // namespace velmor
