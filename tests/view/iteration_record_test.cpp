// SPDX-License-Identifier: MIT
// The engine's view of an iteration: its record and working, checked against
// the network's own lists.
#include <algorithm>
#include <array>
#include <bit>
#include <iterator>

#include <gtest/gtest.h>

#include "fresh_network.hpp"
#include "learning/learning.hpp"
#include "view/iteration_record.hpp"

namespace velmor
{
namespace
{

// The same bits, NaNs included: a figure that a unit or link does not have
// is a NaN, which == never finds equal to itself.
template <typename Figures> bool same_bits(const Figures& a, const Figures& b)
{
    using bytes = std::array<unsigned char, sizeof(Figures)>;
    return std::bit_cast<bytes>(a) == std::bit_cast<bytes>(b);
}

// Iterations `count` of a fresh network, the last one recorded and worked
// out. The out-lists start filled with a link number that no list holds,
// so a row that work_out leaves unwritten shows.
void work_out_iteration(int count, iteration_record& record,
                        iteration_working& working)
{
    constexpr int unwritten = link_count;
    restore_fresh_network();
    for (int i = 0; i < count; ++i) {
        const std::int16_t presented = pattern;
        record_start(record, pu);
        bp_learn(pu, 0);
        record_end(record, pu, presented);
    }
    for (auto& row : working.out_link)
        std::fill(std::begin(row), std::end(row), unwritten);
    work_out(record, pu, working);
}

// Every unit's out-list as the view gives it: the k of each link along the
// list from its head, then -1. An input unit feeds the three hidden units,
// a hidden unit the seven outputs, the bias all ten; an output unit none.
TEST(IterationWorking, OutListsFollowEveryUnitsList)
{
    iteration_record record;
    static iteration_working working;
    work_out_iteration(5, record, working);
    for (std::int16_t id = 0; id < unit_count; ++id) {
        SCOPED_TRACE(id);
        int at = 0;
        for (const link* l = pu[id]->outlinks; l; l = l->next_outlink, ++at) {
            const int k = working.out_link[id][at];
            ASSERT_GE(k, 0);
            ASSERT_LT(k, link_count);
            EXPECT_EQ(record.links[k], l);
        }
        EXPECT_EQ(working.out_link[id][at], -1);
        const int expected = id < first_hidden   ? 3
                             : id < first_output ? 7
                             : id < bias_uid     ? 0
                                                 : 10;
        EXPECT_EQ(at, expected);
    }
}

// The record keeps what the iteration began with and what its forward pass
// gave: the weights and changes before it, and the error of its pattern.
TEST(IterationRecord, KeepsTheStartAndTheForwardPass)
{
    iteration_record record;
    static iteration_working working;
    work_out_iteration(1, record, working);
    EXPECT_EQ(record.number, 1U);
    EXPECT_EQ(record.pattern, 0);
    for (int k = 0; k < link_count; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(record.change_before[k], 0.0);
        EXPECT_EQ(record.weight_before[k] + record.links[k]->data,
                  record.links[k]->weight);
    }
    EXPECT_EQ(record.error, pattern_error(0, pu));
}

// A record taken whole only of the last iteration, the ones before it only
// counted, holds and works out that iteration to the bit as a record taken
// whole at every iteration: its number and pattern count every one.
TEST(IterationRecord, TakenWholeOfTheLastAloneWorksItOutTheSame)
{
    constexpr int count = 5;
    iteration_record every;
    static iteration_working every_working;
    work_out_iteration(count, every, every_working);

    restore_fresh_network();
    iteration_record last;
    for (int i = 0; i < count; ++i) {
        const std::int16_t presented = pattern;
        if (i + 1 < count) {
            bp_learn(pu, 0);
            record_count(last, pu, presented);
        } else {
            record_start(last, pu);
            bp_learn(pu, 0);
            record_end(last, pu, presented);
        }
    }
    static iteration_working last_working;
    for (auto& row : last_working.out_link)
        std::fill(std::begin(row), std::end(row), link_count);
    work_out(last, pu, last_working);

    EXPECT_EQ(last.number, std::uint64_t{count});
    EXPECT_EQ(last.pattern, (count - 1) % training_patterns);
    EXPECT_TRUE(same_bits(last.error, every.error));
    EXPECT_TRUE(same_bits(last.weight_before, every.weight_before));
    EXPECT_TRUE(same_bits(last.change_before, every.change_before));
    EXPECT_TRUE(same_bits(last.output, every.output));
    EXPECT_TRUE(same_bits(last_working, every_working));
}

} // namespace
} // namespace velmor
