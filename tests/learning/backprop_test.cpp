// SPDX-License-Identifier: MIT
// Training iterations from the network as built at start-up.
#include <vector>

#include <gtest/gtest.h>

#include "fresh_network.hpp"
#include "learning/learning.hpp"

namespace velmor
{
namespace
{

class Training : public testing::Test
{
  protected:
    void SetUp() override
    {
        restore_fresh_network();
    }

    static link* link_into(std::int16_t to, std::int16_t from)
    {
        for (link* l = pu[to]->inlinks; l; l = l->next_inlink)
            if (l->from_unit == from)
                return l;
        return nullptr;
    }

    // Every link once: the in-lists of the hidden and output units.
    static std::vector<link*> all_links()
    {
        std::vector<link*> links;
        for (std::int16_t id = first_hidden; id < bias_uid; ++id)
            for (link* l = pu[id]->inlinks; l; l = l->next_inlink)
                links.push_back(l);
        return links;
    }
};

constexpr double six_decimals = 5e-7;

TEST_F(Training, FirstIterationRecordsTheErrorBeforeTheWeightsMove)
{
    init_input_units(pu, 0);
    propagate(pu);
    EXPECT_NEAR(pattern_error(0, pu), 1.002253, six_decimals);

    bp_learn(pu, 1);
    EXPECT_NEAR(pattern_err[0], 1.002253, six_decimals);
    EXPECT_EQ(pattern_err[1], 0.0);
    EXPECT_EQ(pattern_err[2], 0.0);
    EXPECT_EQ(pattern, 1);

    EXPECT_NEAR(pu[9]->delta, -0.000501, six_decimals);
    EXPECT_NEAR(pu[15]->delta, -0.110112, six_decimals);
    EXPECT_NEAR(pu[6]->delta, -0.056530, six_decimals);
    const link* bias_to_6 = link_into(6, bias_uid);
    EXPECT_NEAR(bias_to_6->data, -0.011306, six_decimals);
    EXPECT_NEAR(bias_to_6->weight, -0.000737, six_decimals);
    // Input 3 is 0 in the Wolf row: no change on the first iteration.
    const link* input_3_to_6 = link_into(6, 3);
    EXPECT_EQ(input_3_to_6->data, 0.0);
    EXPECT_EQ(input_3_to_6->weight, 0.3560497296636833);
}

// Each link's second change is the rate term of the second iteration plus
// momentum times its first change, to the bit, and its weight moves by it.
TEST_F(Training, SecondIterationAddsTheMomentumOfTheFirst)
{
    bp_learn(pu, 1);
    const link* input_0_to_6 = link_into(6, 0);
    const double input_0_first = input_0_to_6->data;
    const std::vector<link*> links = all_links();
    std::vector<double> first_change;
    std::vector<double> first_weight;
    for (const link* l : links) {
        first_change.push_back(l->data);
        first_weight.push_back(l->weight);
    }
    bp_learn(pu, 0);
    for (std::size_t k = 0; k < links.size(); ++k) {
        const link* l = links[k];
        SCOPED_TRACE(testing::Message()
                     << "link " << l->from_unit << " to " << l->to_unit);
        const double rate_term =
            pu[l->to_unit]->delta * learning_rate * pu[l->from_unit]->output;
        EXPECT_EQ(l->data, rate_term + first_change[k] * momentum);
        EXPECT_EQ(l->weight, first_weight[k] + l->data);
    }
    const link* bias_to_6 = link_into(6, bias_uid);
    EXPECT_NEAR(bias_to_6->data, -0.017108, six_decimals);
    EXPECT_NEAR(bias_to_6->weight, -0.017845, six_decimals);
    // The Wolf has Big Ears, Grandma has none: input 0 moves by the momentum
    // part of its first change alone.
    EXPECT_NE(input_0_first, 0.0);
    EXPECT_EQ(input_0_to_6->data, input_0_first * momentum);
    EXPECT_EQ(pattern_err[1], 0.0) << "recording was off";
}

TEST_F(Training, TheCycleRunsWolfGrandmaWoodcutter)
{
    const std::int16_t expected[] = {1, 2, 0, 1};
    for (std::int16_t next : expected) {
        bp_learn(pu, 0);
        EXPECT_EQ(pattern, next);
    }
}

TEST_F(Training, DefaultLearnCommandsRecordTheReportedErrors)
{
    const double after_first[] = {0.008035, 0.013342, 0.010434};
    const double after_second[] = {0.001098, 0.000552, 0.000720};
    for (const double* expected : {after_first, after_second}) {
        for (int i = 0; i < 250; ++i)
            bp_learn(pu, i >= 247 ? 1 : 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(pattern_err[k], expected[k], six_decimals)
                << "pattern " << k;
    }
    EXPECT_EQ(pattern, 2);
}

// On a link without an earlier change, the change is the learning rate
// times the error's downhill slope along that weight; a central difference
// of pattern_error measures the slope. Catches sign and index faults in
// every delta and weight update.
TEST_F(Training, FirstChangeOfEveryWeightFollowsTheErrorSlope)
{
    const std::int16_t pat = 2;
    auto error_at = [&] {
        init_input_units(pu, pat);
        propagate(pu);
        return pattern_error(pat, pu);
    };
    const std::vector<link*> links = all_links();
    ASSERT_EQ(links.size(), static_cast<std::size_t>(link_count));

    std::vector<double> slopes;
    const double h = 1e-6;
    for (link* l : links) {
        const double w = l->weight;
        l->weight = w + h;
        const double up = error_at();
        l->weight = w - h;
        const double down = error_at();
        l->weight = w;
        slopes.push_back((up - down) / (2 * h));
    }
    error_at();
    bp_adjust_weights(pat, pu);
    for (std::size_t k = 0; k < links.size(); ++k)
        EXPECT_NEAR(links[k]->data, -learning_rate * slopes[k], 1e-8)
            << "link " << links[k]->from_unit << " to " << links[k]->to_unit;
}

} // namespace
} // namespace velmor
