// SPDX-License-Identifier: MIT
// The behaviours that the Recognize mode prints for given outputs: the
// threshold starts at 0.8 and is lowered by repeated subtraction of 0.01,
// one "?" for each step, until an output lies strictly above it.
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "fresh_network.hpp"
#include "network/network.hpp"
#include "scenario/scenario.hpp"
#include "stdout_capture.hpp"

namespace velmor
{
namespace
{

struct threshold_case {
    const char* name;
    std::vector<double> outputs; // units 9 to 15
    int marks;                   // "?" before the first behaviour
    const char* behaviours;
};

void PrintTo(const threshold_case& c, std::ostream* out)
{
    *out << c.name;
}

class PrintBehaviour : public testing::TestWithParam<threshold_case>
{
};

TEST_P(PrintBehaviour, WritesTheMarksThenTheBehaviours)
{
    restore_fresh_network();
    for (std::size_t c = 0; c < GetParam().outputs.size(); ++c)
        pu[first_output + c]->output = GetParam().outputs[c];
    stdout_capture output;
    print_behaviour(pu);
    const std::string written = output.finish();
    EXPECT_EQ(written.substr(0, written.find('\n')),
              std::string(static_cast<std::size_t>(GetParam().marks), '?'));
    EXPECT_EQ(written.substr(written.find('\n')), GetParam().behaviours);
    EXPECT_EQ(decided, 1);
}

const double low = 0.1;

INSTANTIATE_TEST_SUITE_P(
    Thresholds, PrintBehaviour,
    testing::Values(
        threshold_case{"FirstScanFindsTwoInUnitOrder",
                       {0.81, low, low, low, low, low, 0.95},
                       0,
                       "\nScreams \nFlirts with Woodcutter "},
        threshold_case{"ExactlyTheThresholdWaitsOneStep",
                       {low, low, low, 0.8, low, low, low},
                       1,
                       "\nApproaches "},
        threshold_case{"FiveStepsBelowTheStart",
                       {low, 0.7532, low, low, low, low, low},
                       5,
                       "\nRuns Away "},
        // After twelve subtractions the threshold is just below 0.68, so an
        // output of 0.68 qualifies there; 0.8 - 12 * 0.01 would make it wait.
        threshold_case{"RepeatedSubtractionRunsAhead",
                       {low, low, low, low, low, 0.68, low},
                       12,
                       "\nOffers Food "},
        // Eighty steps take the threshold below zero, where all qualify.
        threshold_case{"AllZeroQualifyAfterEightySteps",
                       {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
                       80,
                       "\nScreams \nRuns Away \nLooks for Woodcutter "
                       "\nApproaches \nKisses on Cheek \nOffers Food "
                       "\nFlirts with Woodcutter "}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmor
