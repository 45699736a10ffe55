// SPDX-License-Identifier: MIT
// The fresh network that the tests and the fuzz target start from holds all
// that a dialogue changes: the same dialogue, run twice from it in one
// process, writes the same transcript both times.
#include <string>

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "fresh_network.hpp"
#include "stdout_capture.hpp"

namespace velmor
{
namespace
{

TEST(RestoredState, SameDialogueWritesTheSameTranscriptAgain)
{
    // Learn with a count of its own and the default, Recognize after each.
    const std::string replies = "l\n7\nr\ny\nn\ny\nn\ny\nn\n"
                                "l\n\nr\ny\ny\ny\nn\nn\nn\nq\n";
    std::string transcripts[2];
    for (std::string& transcript : transcripts) {
        restore_fresh_network();
        const replies_file input(replies);
        ASSERT_GE(input.fd(), 0);
        open_console(input.fd());
        stdout_capture output;
        EXPECT_EQ(command_cycle(pu), 1);
        transcript = output.finish();
    }
    EXPECT_NE(transcripts[0].find("I don't know"), std::string::npos);
    EXPECT_EQ(transcripts[1], transcripts[0]);
}

} // namespace
} // namespace velmor
