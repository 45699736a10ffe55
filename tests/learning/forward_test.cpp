// SPDX-License-Identifier: MIT
// The forward pass on the network as built at start-up.
#include <gtest/gtest.h>

#include "fresh_network.hpp"
#include "learning/learning.hpp"

namespace velmor
{
namespace
{

// Checks the outputs that a forward pass leaves in the shared unit table pu. SetUp puts back the
// start-up weights and outputs before each test, because a pass overwrites pu and a test must not
// depend on what ran earlier. Each test loads a row with init_input_units and, except where
// loading alone is checked, calls propagate before it reads the outputs.
class ForwardPass : public testing::Test
{
  protected:
    void SetUp() override
    {
        restore_fresh_network();
    }

    static void expect_outputs(std::int16_t first, const double* expected,
                               int count)
    {
        for (int k = 0; k < count; ++k)
            EXPECT_NEAR(pu[first + k]->output, expected[k], 5e-7)
                << "unit " << first + k;
    }
};

TEST_F(ForwardPass, WolfRowOnTheUntrainedNetwork)
{
    init_input_units(pu, 0);
    propagate(pu);
    const double hidden[] = {0.594668, 0.893096, 0.830329};
    const double output[] = {0.905872, 0.923407, 0.879919, 0.777740,
                             0.865587, 0.776901, 0.807016};
    expect_outputs(first_hidden, hidden, 3);
    expect_outputs(first_output, output, 7);
}

TEST_F(ForwardPass, AllZeroRowLeavesTheHiddenBiasWeightsAlone)
{
    init_input_units(pu, recognition_row);
    propagate(pu);
    // With no input signal, each hidden output comes from its bias weight alone: for unit 6 that
    // is 0.010569, and 1 / (1 + e^-0.010569) = 0.502642.
    const double hidden[] = {0.502642, 0.548833, 0.637578};
    const double output[] = {0.871, 0.885, 0.835, 0.746, 0.824, 0.739, 0.770};
    expect_outputs(first_hidden, hidden, 3);
    for (int k = 0; k < 7; ++k)
        EXPECT_NEAR(pu[first_output + k]->output, output[k], 5e-4);
}

TEST_F(ForwardPass, LoadingARowTouchesOnlyTheInputUnits)
{
    init_input_units(pu, 1);
    for (std::int16_t id = 0; id < first_hidden; ++id)
        EXPECT_EQ(pu[id]->output, input_pat[1][id]);
    for (std::int16_t id = first_hidden; id < bias_uid; ++id)
        EXPECT_EQ(pu[id]->output, 0.0);
    EXPECT_EQ(pu[bias_uid]->output, 1.0);
}

TEST_F(ForwardPass, DependsOnlyOnTheRowAndTheWeights)
{
    init_input_units(pu, 2);
    propagate(pu);
    double first[unit_count];
    for (std::int16_t id = 0; id < unit_count; ++id)
        first[id] = pu[id]->output;
    // The pass on row 0 overwrites the outputs in between, so an exact match afterwards shows that
    // nothing of an earlier pass leaks into the result.
    init_input_units(pu, 0);
    propagate(pu);
    init_input_units(pu, 2);
    propagate(pu);
    for (std::int16_t id = 0; id < unit_count; ++id)
        EXPECT_EQ(pu[id]->output, first[id]) << "unit " << id;
}

} // namespace
} // namespace velmor
