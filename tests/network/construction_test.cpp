// SPDX-License-Identifier: MIT
// The generator, the initial weights and the shape of the built network.
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "fresh_network.hpp"
#include "learning/learning.hpp"
#include "network/network.hpp"

namespace velmor
{
namespace
{

// The generator state that makes the next draw return r: the state after the
// step holds r in bits 16 to 30, and the step is inverted through the
// multiplier's inverse modulo 2^32.
std::uint32_t state_before_draw(std::uint16_t r)
{
    // The step undone here multiplies the state by this number and adds 1, modulo 2^32. The
    // multiplier is odd; an even one would have no inverse modulo a power of two.
    const std::uint32_t multiplier = 22695477U;
    std::uint32_t inverse = multiplier;
    // An odd number is its own inverse modulo 8, so the start value has its low three bits right,
    // and each round doubles that: 6, 12, 24, 48. Four rounds cover the 32 bits, and the fifth
    // leaves the value as it is.
    for (int i = 0; i < 5; ++i)
        inverse *= 2U - multiplier * inverse;
    // Many states hold r in bits 16 to 30; this takes the one whose other bits are zero. An r of
    // at most 32767 keeps bit 31 clear.
    const std::uint32_t after = static_cast<std::uint32_t>(r) << 16;
    // For r = 0 the subtraction wraps to 2^32 - 1, which is still right, since unsigned arithmetic
    // is itself modulo 2^32.
    return (after - 1U) * inverse;
}

TEST(Generator, FirstTenValuesFromTheInitialState)
{
    // The state is a global that other tests in the process also advance, so the sequence is only
    // known after setting it here.
    generator_state = generator_start;
    const std::int16_t expected[] = {346,  130,   10982, 1090,  11656,
                                     7117, 17595, 6415,  22948, 31126};
    for (std::int16_t value : expected)
        EXPECT_EQ(rand(), value);
}

TEST(Generator, WeightOfADraw)
{
    // The rows fit a weight of (r mod 32727) / 32737: 32727 gives 0, 32767 leaves 40, and the
    // largest weight, 32726 / 32737, stays below 1. The row for 346 is the generator's first draw.
    const std::pair<std::uint16_t, double> cases[] = {
        {0, 0.0},
        {32727, 0.0},
        {32726, 32726.0 / 32737.0},
        {32767, 40.0 / 32737.0},
        {346, 0.0105690808565232},
    };
    for (const auto& [r, weight] : cases) {
        generator_state = state_before_draw(r);
        EXPECT_EQ(myrandom(), weight) << "r = " << r;
    }
}

// Each test starts from a newly restored network, because the tests share the globals of the
// engine and one of them trains and clears them.
class BuiltNetwork : public testing::Test
{
  protected:
    void SetUp() override
    {
        restore_fresh_network();
    }

    // Walks the in-list from its head, so the order of the returned ids is the order of the list,
    // which the tests compare as well as the contents.
    static std::vector<std::int16_t> sources_in(std::int16_t id)
    {
        std::vector<std::int16_t> ids;
        for (const link* l = pu[id]->inlinks; l; l = l->next_inlink)
            ids.push_back(l->from_unit);
        return ids;
    }

    static std::vector<std::int16_t> destinations_out(std::int16_t id)
    {
        std::vector<std::int16_t> ids;
        for (const link* l = pu[id]->outlinks; l; l = l->next_outlink)
            ids.push_back(l->to_unit);
        return ids;
    }
};

TEST_F(BuiltNetwork, UnitsCarryTheirLayersOperationsAndStartValues)
{
    // A layer is the run of ids from where the previous one ended up to, but not including,
    // end_id.
    struct layer {
        std::int16_t end_id;
        const char* label;
        out_operation out;
        delta_operation delta;
    };
    const layer layers[] = {
        {first_hidden, "input", nullptr, nullptr},
        {first_output, "hidden", out_f, delta_f_hid},
        {bias_uid, "output", out_f, delta_f_out},
        {unit_count, "bias", nullptr, nullptr},
    };
    // Declared outside both loops so that each layer goes on where the last one stopped: 0 to 5, 6
    // to 8, 9 to 15, then 16 for the bias.
    std::int16_t id = 0;
    for (const layer& expected : layers) {
        for (; id < expected.end_id; ++id) {
            const unit* u = pu[id];
            SCOPED_TRACE(id);
            EXPECT_EQ(u->uid, id);
            EXPECT_STREQ(u->label, expected.label);
            EXPECT_EQ(u->unit_out_f, expected.out);
            EXPECT_EQ(u->unit_delta_f, expected.delta);
            EXPECT_EQ(u->delta, 0.0);
            EXPECT_EQ(u->output, id == bias_uid ? 1.0 : 0.0);
        }
    }
}

TEST_F(BuiltNetwork, ListsHoldTheirLinksInReverseCreationOrder)
{
    // The bias comes last in each in-list because its link is created first and later links go in
    // at the head.
    const std::vector<std::int16_t> into_hidden = {5, 4, 3, 2, 1, 0, 16};
    const std::vector<std::int16_t> into_output = {8, 7, 6, 16};
    const std::vector<std::int16_t> out_of_input = {8, 7, 6};
    const std::vector<std::int16_t> out_of_hidden = {15, 14, 13, 12, 11, 10, 9};
    const std::vector<std::int16_t> out_of_bias = {15, 14, 13, 12, 11,
                                                   10, 9,  8,  7,  6};
    for (std::int16_t id = 0; id < unit_count; ++id) {
        SCOPED_TRACE(id);
        if (id < first_hidden) {
            EXPECT_TRUE(sources_in(id).empty());
            EXPECT_EQ(destinations_out(id), out_of_input);
        } else if (id < first_output) {
            EXPECT_EQ(sources_in(id), into_hidden);
            EXPECT_EQ(destinations_out(id), out_of_hidden);
        } else if (id < bias_uid) {
            EXPECT_EQ(sources_in(id), into_output);
            EXPECT_TRUE(destinations_out(id).empty());
        } else {
            EXPECT_TRUE(sources_in(id).empty());
            EXPECT_EQ(destinations_out(id), out_of_bias);
        }
    }
}

TEST_F(BuiltNetwork, EveryLinkStartsUnlabelledWithoutChangeAndEachListHoldsIt)
{
    int links = 0;
    for (std::int16_t id = 0; id < unit_count; ++id) {
        for (const link* l = pu[id]->inlinks; l; l = l->next_inlink) {
            ++links;
            EXPECT_EQ(l->to_unit, id);
            EXPECT_EQ(l->label, nullptr);
            EXPECT_EQ(l->data, 0.0);
            EXPECT_GE(l->weight, 0.0);
            EXPECT_LT(l->weight, 1.0);
            // A link is one record threaded on two lists, so the search compares addresses: an
            // equal copy in the source's out-list would not do.
            bool in_source_list = false;
            for (const link* o = pu[l->from_unit]->outlinks; o;
                 o = o->next_outlink)
                in_source_list = in_source_list || o == l;
            EXPECT_TRUE(in_source_list);
        }
    }
    // Three hidden units with 7 in-links and seven output units with 4 make 21 + 28 = 49.
    EXPECT_EQ(links, link_count);
}

// The one numbering of all the links: unit after unit from 6 to 15, each
// unit's in-links as its in-list holds them, every link once.
TEST_F(BuiltNetwork, OneOrderNumbersEveryLinkUnitAfterUnit)
{
    link_list by_k;
    links_in_order(pu, by_k);
    int k = 0;
    for (std::int16_t id = first_hidden; id < bias_uid; ++id)
        for (const link* l = pu[id]->inlinks; l; l = l->next_inlink, ++k) {
            // Both directions are checked at each k: the table gives the link for the number, and
            // link_number gives the number back for the link.
            SCOPED_TRACE(k);
            EXPECT_EQ(by_k[k], l);
            EXPECT_EQ(link_number(by_k, l), k);
        }
    EXPECT_EQ(k, link_count);
    // A link that is in no list must be told apart from number 0, hence -1.
    const link elsewhere{};
    EXPECT_EQ(link_number(by_k, &elsewhere), -1);
}

// Whatever a dialogue did to the engine, a fresh start puts every global
// as the process starts it, and the network built then is the first one.
TEST_F(BuiltNetwork, FreshStartPutsTheEngineAsTheProcessStartsIt)
{
    // Read before the training below, which changes the weights; it belongs to the last link
    // created, so it matches again only if the whole sequence of draws repeats.
    const double first_weight_into_15 = pu[15]->inlinks->weight;
    for (int i = 0; i < 4; ++i)
        bp_learn(pu, 1);
    // These globals are moved by hand, so that the checks after start_afresh do not pass on values
    // that were never disturbed.
    iterations = 7;
    testval = 0.3;
    decided = 1;
    input_pat[recognition_row][2] = 1.0;

    start_afresh();
    for (const unit* u : pu)
        EXPECT_EQ(u, nullptr);
    EXPECT_EQ(generator_state, generator_start);
    EXPECT_EQ(pattern, 0);
    for (double error : pattern_err)
        EXPECT_EQ(error, 0.0);
    EXPECT_EQ(iterations, start_iterations);
    EXPECT_EQ(testval, start_threshold);
    EXPECT_EQ(decided, 0);
    for (double answer : input_pat[recognition_row])
        EXPECT_EQ(answer, 0.0);
    // Units come before links, since a link is hung on the lists of two units that must already
    // exist.
    create_processing_units(pu);
    create_in_out_links(pu);
    EXPECT_EQ(pu[15]->inlinks->weight, first_weight_into_15);
}

// Link numbers count in creation order from 1: 16 to 6 first, 8 to 15 last.
TEST_F(BuiltNetwork, InitialWeightsFollowTheDrawsInCreationOrder)
{
    // Listed from the head of the list, so the draws run backwards: the last entry is the first
    // draw, 346 / 32737, and the one before it the second, 130 / 32737.
    const double into_unit_6[] = {
        0.5374652533830223,  0.21739927299386017, 0.3560497296636833,
        0.03329565934569447, 0.3354614045269878,  0.003971041940312185,
        0.0105690808565232,
    };
    int k = 0;
    for (const link* l = pu[6]->inlinks; l; l = l->next_inlink)
        EXPECT_EQ(l->weight, into_unit_6[k++]) << "from " << l->from_unit;

    // The tail of an in-list is the link created first. Unit 6 took seven draws, so this one holds
    // the eighth, 6415 / 32737.
    const link* last_into_7 = pu[7]->inlinks;
    while (last_into_7->next_inlink)
        last_into_7 = last_into_7->next_inlink;
    EXPECT_EQ(last_into_7->weight, 0.19595564651617436);

    const link* last_into_9 = pu[9]->inlinks;
    while (last_into_9->next_inlink)
        last_into_9 = last_into_9->next_inlink;
    EXPECT_EQ(last_into_9->from_unit, bias_uid);
    EXPECT_EQ(last_into_9->weight, 0.9604117665027339);

    EXPECT_EQ(pu[15]->inlinks->from_unit, 8);
    EXPECT_EQ(pu[15]->inlinks->weight, 0.5388092983474356);
}

// Fails the n-th allocation and every one after it.
int allocations_left;
// The partly built network has a table of its own: the records of the one
// that start-up built stay reachable through pu, as in the program.
unit* partly_built[unit_count];
void* fail_after_countdown(std::size_t count, std::size_t size)
{
    // The count is tested before it is lowered, so a start value of 17 lets 17 calls succeed and
    // fails the 18th; after that it is negative and further calls fail too.
    return allocations_left-- > 0 ? std::calloc(count, size) : nullptr;
}

TEST(ConstructionDeathTest, ExhaustedStorageAbandonsThePartlyBuiltNetwork)
{
    // The counts sit on the edges of the two stages: the first and the last of the 17 units, then
    // the first and the last of the 49 links.
    const std::pair<int, const char*> cases[] = {
        {0, "^create_unit: not enough memory\n$"},
        {16, "^create_unit: not enough memory\n$"},
        {17, "^create_link: not enough memory\n$"},
        {17 + 48, "^create_link: not enough memory\n$"},
    };
    for (const auto& [succeeding, message] : cases) {
        // The statement runs in a child process, so the replaced allocator and the exit do not
        // reach the tests that follow. The anchors in the pattern require the message to be the
        // whole error output.
        EXPECT_EXIT(
            {
                allocate_zeroed = fail_after_countdown;
                allocations_left = succeeding;
                create_processing_units(partly_built);
                create_in_out_links(partly_built);
            },
            testing::ExitedWithCode(1), message)
            << succeeding << " allocations succeed";
    }
}

} // namespace
} // namespace velmor
