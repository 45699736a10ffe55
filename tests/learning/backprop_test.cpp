// SPDX-License-Identifier: MIT
// Training iterations from the network as built at start-up.
#include <vector>

#include <gtest/gtest.h>

#include "fresh_network.hpp"

namespace velmor
{
namespace
{

class Training : public testing::Test
{
  protected:
    void SetUp() override
    {
        build_fresh_network();
    }

    static link* link_into(std::int16_t to, std::int16_t from)
    {
        for (link* l = pu[to]->inlinks; l; l = l->next_inlink)
            if (l->from_unit == from)
                return l;
        return nullptr;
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

TEST_F(Training, SecondIterationAddsTheMomentumOfTheFirst)
{
    bp_learn(pu, 1);
    const double first_change = link_into(6, bias_uid)->data;
    bp_learn(pu, 0);
    const link* bias_to_6 = link_into(6, bias_uid);
    EXPECT_NEAR(bias_to_6->data, -0.017108, six_decimals);
    EXPECT_NEAR(bias_to_6->weight, -0.017845, six_decimals);
    // Grandma has no Big Ears: input 0 moves by momentum alone.
    const link* input_0_to_6 = link_into(6, 0);
    EXPECT_NE(input_0_to_6->data, 0.0);
    EXPECT_EQ(pattern_err[1], 0.0) << "recording was off";
    EXPECT_NE(first_change, bias_to_6->data);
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
    std::vector<link*> links;
    for (std::int16_t id = first_hidden; id < bias_uid; ++id)
        for (link* l = pu[id]->inlinks; l; l = l->next_inlink)
            links.push_back(l);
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
