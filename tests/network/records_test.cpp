// SPDX-License-Identifier: MIT
// The storage of the records: the network's records come from one static
// block, any beyond it from the heap. Wherever a record comes from, it holds
// what its constructor stored, and no record drawn after it overlaps it.
#include <cstdint>

#include <gtest/gtest.h>

#include "network/network.hpp"

namespace velmor
{
namespace
{

void some_out(unit*, unit_table)
{
}

void some_delta(unit_table, std::int16_t, std::int16_t)
{
}

bool aligned(const void* record, std::size_t alignment)
{
    return reinterpret_cast<std::uintptr_t>(record) % alignment == 0;
}

// Units and links drawn in turn, as many of each as the block holds records
// in all: the block runs out part way, and the rest come from the heap. Like
// the program's own, the records are kept for the life of the process.
constexpr std::int16_t each = unit_count + link_count;
unit* units[each];
link* links[each];

TEST(Records, EachKeepsItsValuesInTheBlockAndBeyondIt)
{
    for (std::int16_t k = 0; k < each; ++k) {
        units[k] =
            create_unit(k, "unit", k + 0.25, some_out, k - 0.5, some_delta);
        link* before = k == 0 ? nullptr : links[k - 1];
        links[k] = create_link(before, k, before, static_cast<std::int16_t>(-k),
                               "link", k + 0.75, k - 0.125);
    }
    for (std::int16_t k = 0; k < each; ++k) {
        SCOPED_TRACE(k);
        const unit* u = units[k];
        EXPECT_TRUE(aligned(u, alignof(unit)));
        EXPECT_EQ(u->uid, k);
        EXPECT_STREQ(u->label, "unit");
        EXPECT_EQ(u->output, k + 0.25);
        EXPECT_EQ(u->unit_out_f, some_out);
        EXPECT_EQ(u->delta, k - 0.5);
        EXPECT_EQ(u->unit_delta_f, some_delta);
        EXPECT_EQ(u->inlinks, nullptr);
        EXPECT_EQ(u->outlinks, nullptr);
        const link* l = links[k];
        const link* before = k == 0 ? nullptr : links[k - 1];
        EXPECT_TRUE(aligned(l, alignof(link)));
        EXPECT_STREQ(l->label, "link");
        EXPECT_EQ(l->weight, k + 0.75);
        EXPECT_EQ(l->data, k - 0.125);
        EXPECT_EQ(l->from_unit, -k);
        EXPECT_EQ(l->to_unit, k);
        EXPECT_EQ(l->next_inlink, before);
        EXPECT_EQ(l->next_outlink, before);
    }
}

} // namespace
} // namespace velmor
