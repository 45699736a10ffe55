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
inline namespace VELMOR_EDITION
{

// With every error recorded, pattern_err holds after each iteration the
// errors of the last P, one for each of the P patterns: what the report of a
// Learn that ended there reads.
static bool all_learnt()
{
    return std::all_of(pattern_err, pattern_err + training_patterns,
                       [](double error) { return error <= error_threshold; });
}

void pass_forward(std::int16_t row)
{
    init_input_units(pu, row);
    propagate(pu);
}

// A test pattern's error, from a forward pass of its row.
static void measure_tests(const lab_watch& watch)
{
    for (int t = 0; t < test_patterns; ++t) {
        const auto row = static_cast<std::int16_t>(training_patterns + t);
        pass_forward(row);
        watch.tested(t, pattern_error(row, pu));
    }
}

// The run: `starting()` before each iteration, then `tested()`, then
// `done(error)` after it; each of the two run_labs has its own copy, so
// that a run that nothing watches makes no call to a watch at all.
template <typename Starting, typename Tested, typename Done>
static int train_fresh(const lab_settings& settings, int iterations,
                       Starting starting, Tested tested, Done done)
{
    start_afresh();
    if (settings.task != nullptr)
        take_problem(*settings.task);
    learning_rate = settings.rate;
    momentum = settings.momentum;
    generator_state = settings.start;
    create_processing_units(pu);
    create_in_out_links(pu);
    int learnt_at = 0;
    for (int n = 1; n <= iterations; ++n) {
        const std::int16_t presented = pattern;
        starting();
        tested();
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
    return train_fresh(
        settings, iterations, watch.starting,
        [&watch] {
            if (watch.tested != nullptr)
                measure_tests(watch);
        },
        watch.done);
}

int run_lab(const lab_settings& settings, int iterations)
{
    return train_fresh(
        settings, iterations, [] {}, [] {}, [](double) {});
}

} // namespace VELMOR_EDITION
} // namespace velmor
