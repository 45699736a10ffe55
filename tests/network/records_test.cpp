// SPDX-License-Identifier: MIT
// The record constructors: list heads, front insertion, allocation failure.
#include <gtest/gtest.h>

#include "network/network.hpp"

namespace velmor
{
namespace
{

void dummy_out(unit*, unit_table)
{
}

TEST(CreateUnit, StoresItsArgumentsWithEmptyLists)
{
    unit* u = create_unit(12, "output", 0.25, dummy_out, -0.5, nullptr);
    EXPECT_EQ(u->uid, 12);
    EXPECT_STREQ(u->label, "output");
    EXPECT_EQ(u->output, 0.25);
    EXPECT_EQ(u->unit_out_f, dummy_out);
    EXPECT_EQ(u->delta, -0.5);
    EXPECT_EQ(u->unit_delta_f, nullptr);
    EXPECT_EQ(u->inlinks, nullptr);
    EXPECT_EQ(u->outlinks, nullptr);
}

TEST(CreateLink, StoresItsArgumentsAndLinksNothingItself)
{
    link* head_in = create_link(nullptr, 9, nullptr, 6, nullptr, 0.5, 0.0);
    link* head_out = create_link(nullptr, 10, nullptr, 6, nullptr, 0.5, 0.0);
    link* l = create_link(head_in, 9, head_out, 7, "tag", 0.75, 0.125);
    EXPECT_EQ(l->next_inlink, head_in);
    EXPECT_EQ(l->to_unit, 9);
    EXPECT_EQ(l->next_outlink, head_out);
    EXPECT_EQ(l->from_unit, 7);
    EXPECT_STREQ(l->label, "tag");
    EXPECT_EQ(l->weight, 0.75);
    EXPECT_EQ(l->data, 0.125);
    // The old heads are untouched: linking in is the caller's step.
    EXPECT_EQ(head_in->next_inlink, nullptr);
    EXPECT_EQ(head_out->next_outlink, nullptr);
}

// The caller's step of storing each new link as both heads puts it in front.
TEST(CreateLink, StoredLinksStandInReverseCreationOrder)
{
    unit* from = create_unit(6, "hidden", 0.0, nullptr, 0.0, nullptr);
    unit* to = create_unit(9, "output", 0.0, nullptr, 0.0, nullptr);
    link* first =
        create_link(to->inlinks, 9, from->outlinks, 6, nullptr, 0.1, 0.0);
    to->inlinks = from->outlinks = first;
    EXPECT_EQ(first->next_inlink, nullptr);
    EXPECT_EQ(first->next_outlink, nullptr);

    link* second =
        create_link(to->inlinks, 9, from->outlinks, 6, nullptr, 0.2, 0.0);
    to->inlinks = from->outlinks = second;
    EXPECT_EQ(to->inlinks, second);
    EXPECT_EQ(second->next_inlink, first);
    EXPECT_EQ(from->outlinks, second);
    EXPECT_EQ(second->next_outlink, first);
    EXPECT_EQ(first->next_inlink, nullptr);

    // A link whose result is not stored changes no list.
    create_link(to->inlinks, 9, from->outlinks, 6, nullptr, 0.3, 0.0);
    EXPECT_EQ(to->inlinks, second);
    EXPECT_EQ(from->outlinks, second);
}

void* no_storage(std::size_t, std::size_t)
{
    return nullptr;
}

TEST(CreateUnitDeathTest, ExhaustedStorageEndsWithStatusOne)
{
    EXPECT_EXIT(
        {
            allocate_zeroed = no_storage;
            create_unit(0, "input", 0.0, nullptr, 0.0, nullptr);
        },
        testing::ExitedWithCode(1), "^create_unit: not enough memory\n$");
}

TEST(CreateLinkDeathTest, ExhaustedStorageEndsWithStatusOne)
{
    EXPECT_EXIT(
        {
            allocate_zeroed = no_storage;
            create_link(nullptr, 6, nullptr, 16, nullptr, 0.5, 0.0);
        },
        testing::ExitedWithCode(1), "^create_link: not enough memory\n$");
}

} // namespace
} // namespace velmor
