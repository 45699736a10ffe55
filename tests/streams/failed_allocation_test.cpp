// SPDX-License-Identifier: MIT
// A failed allocation while the network is built ends velmor through exit()
// from the network's code: the banner, put before, still goes out. The child
// process runs the dialogue from the libraries, as velmor's main does, with
// an allocator that always fails.
#include <cstdlib>
#include <gtest/gtest.h>

#include "banner.hpp"
#include "console/console.hpp"
#include "network/network.hpp"
#include "velmor_process.hpp"

namespace velmor_test
{
namespace
{

void* no_storage(std::size_t, std::size_t)
{
    return nullptr;
}

TEST(failed_allocation, still_writes_the_banner)
{
    const finished_run run = run_child(
        [] {
            velmor::allocate_zeroed = no_storage;
            std::exit(velmor::run_dialogue());
        },
        [] {});
    EXPECT_EQ(run.output, banner);
    EXPECT_EQ(run.errors, "create_unit: not enough memory\n");
    EXPECT_EQ(run.status, 1);
}

} // namespace
} // namespace velmor_test
