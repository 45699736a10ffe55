// SPDX-License-Identifier: MIT
// A lab run starts afresh whatever ran before it in the process: its errors
// are those of a network of its own start, trained with its own rate and
// momentum from the Wolf on.
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "lab/lab.hpp"
#include "learning/learning.hpp"
#include "network/network.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{
namespace
{

// Not a multiple of three: each run leaves the cycle at Grandma.
constexpr int run_length = 100;

std::vector<double> lab_errors;

std::vector<double> run_in_the_lab(const lab_settings& settings)
{
    lab_errors.clear();
    run_lab(settings, run_length,
            {[] {}, [](double error) { lab_errors.push_back(error); }});
    return lab_errors;
}

// The reference: the network of the run before freed, the settings and the
// start of the cycle put into the engine by hand, and a network built from
// the start given, trained as every iteration of a Learn that records its
// error.
std::vector<double> trained_by_hand(const lab_settings& settings)
{
    start_afresh();
    learning_rate = settings.rate;
    momentum = settings.momentum;
    generator_state = settings.start;
    pattern = 0;
    create_processing_units(pu);
    create_in_out_links(pu);
    std::vector<double> errors;
    for (int i = 0; i < run_length; ++i) {
        const std::int16_t presented = pattern;
        bp_learn(pu, 1);
        errors.push_back(pattern_err[presented]);
    }
    return errors;
}

// Each run follows the reference of the one before, which leaves the
// engine with that run's rate, momentum and generator and the cycle at
// Grandma: a run that kept any of them would differ.
TEST(LabRun, StartsAfreshWithItsOwnSettings)
{
    const lab_settings runs[] = {
        {own_learning_rate, own_momentum, generator_start},
        {0.5, 0.0, 7},
        {0.05, 0.5, 123456789},
        {own_learning_rate, own_momentum, generator_start},
    };
    for (const lab_settings& settings : runs) {
        SCOPED_TRACE(settings.start);
        const std::vector<double> in_the_lab = run_in_the_lab(settings);
        EXPECT_EQ(in_the_lab, trained_by_hand(settings));
    }
}

} // namespace
} // namespace velmor
