// SPDX-License-Identifier: MIT
// The dialogue at a real terminal: what differs from a pipe is the discard of
// buffered input before each reply, one line per read, unbuffered output and
// end of input typed as Ctrl-D.
#include <csignal>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

#include "banner.hpp"
#include "terminal_session.hpp"

namespace velmor_test
{
namespace
{

const std::string learn_heading = "\n\tLEARN MODE\n\n";
const std::string end_of_input = "\x04"; // Ctrl-D on an empty line

std::string count_prompt(int count)
{
    return "Enter # iterations (default is " + std::to_string(count) + " )  ";
}

// The program has ended by itself with status 1 and wrote nothing more.
void expect_ended_quietly(terminal_session& velmor)
{
    EXPECT_EQ(velmor.rest(), "");
    EXPECT_EQ(velmor.exit_status(), 1);
}

TEST(terminal, prompt_shows_while_the_program_waits)
{
    terminal_session velmor;
    EXPECT_EQ(velmor.through(command_prompt), banner + command_prompt);
    // No newline follows the prompt and the program is still waiting.
    EXPECT_EQ(velmor.exit_status(100ms), -1);
    velmor.type(end_of_input);
    expect_ended_quietly(velmor);
}

// Bytes 1 to 511 are an invalid command, byte 512 an l, byte 513 a q.
std::string line_of_601_bytes()
{
    std::string line = "x" + std::string(510, 'a') + "lq";
    line += std::string(601 - 1 - line.size(), 'a') + "\n";
    return line;
}

TEST(terminal, long_line_loses_its_512th_byte)
{
    const std::string line = line_of_601_bytes();
    ASSERT_EQ(line.size(), 601U);
    terminal_session velmor;
    ASSERT_NE(velmor.through(command_prompt), "");
    velmor.type(line);
    // The read took 512 bytes; the reply kept 511, the next prompt threw the
    // l away, and the terminal still held the rest, which begins with q.
    EXPECT_EQ(velmor.through(command_prompt),
              "Invalid Command\n" + command_prompt);
    expect_ended_quietly(velmor);
}

TEST(terminal, long_line_through_a_pipe_keeps_its_512th_byte)
{
    const piped_run run = run_through_pipe(line_of_601_bytes());
    EXPECT_EQ(run.output, banner + command_prompt + "Invalid Command\n" +
                              command_prompt + learn_heading +
                              count_prompt(250));
    EXPECT_EQ(run.status, 1);
}

TEST(terminal, line_typed_ahead_answers_the_next_prompt)
{
    terminal_session velmor;
    ASSERT_NE(velmor.through(command_prompt), "");
    velmor.type("l\n5\n");
    EXPECT_EQ(velmor.through(" Done\n\n"),
              learn_heading + count_prompt(250) + "\nLearning . Done\n\n");
    ASSERT_NE(velmor.through(command_prompt), "");
    velmor.type("l\n");
    EXPECT_EQ(velmor.through("  "), learn_heading + count_prompt(5));
    velmor.type(end_of_input);
    expect_ended_quietly(velmor);
}

// Ctrl-D after "l" hands the program the reply "l" without a newline; the
// second Ctrl-D, on the line that is now empty, is the end of input, which
// the Reply line meets while it still reads that reply. The count prompt
// must then end the dialogue at once, not read the terminal again.
TEST(terminal, end_of_input_within_a_reply_ends_at_the_next_prompt)
{
    terminal_session velmor;
    ASSERT_NE(velmor.through(command_prompt), "");
    velmor.type("l" + end_of_input + end_of_input);
    EXPECT_EQ(velmor.through(count_prompt(250)),
              learn_heading + count_prompt(250));
    expect_ended_quietly(velmor);
}

// Starts a long Learn command and halts the program as soon as its first dot
// has arrived. True when what had reached the terminal by then is dots and
// no verdict: the dots came while training went on.
bool halted_among_the_dots()
{
    terminal_session velmor;
    if (velmor.through(command_prompt).empty())
        return false;
    velmor.type("l\n");
    if (velmor.through(count_prompt(250)).empty())
        return false;
    velmor.type("32767\n");
    EXPECT_EQ(velmor.through("."), "\nLearning .");
    if (kill(velmor.pid(), SIGSTOP) != 0)
        return false;
    int status = 0;
    waitpid(velmor.pid(), &status, WUNTRACED);
    const std::string so_far = velmor.rest(200ms);
    kill(velmor.pid(), SIGCONT);
    // Had the program got ahead of the halt, the prompt came already.
    std::string to_prompt = so_far;
    if (to_prompt.find(command_prompt) == std::string::npos)
        to_prompt += velmor.through(command_prompt);
    EXPECT_NE(to_prompt.find(" Done\n\n"), std::string::npos);
    velmor.type(end_of_input);
    expect_ended_quietly(velmor);
    return so_far.find_first_not_of('.') == std::string::npos;
}

// Training all 32767 iterations takes only milliseconds, so on a busy machine
// the program may finish before the test halts it (on two busy cores it did
// in five tries running); tries enough tell that apart from dots held back
// until the end, which fails every try.
TEST(terminal, progress_dots_show_while_training_goes_on)
{
    constexpr int tries = 20;
    bool shown = false;
    for (int attempt = 0; attempt < tries && !shown; ++attempt)
        shown = halted_among_the_dots();
    EXPECT_TRUE(shown) << "every try saw the verdict with the first dots";
}

// Keystrokes that lead to a prompt, each typed once the prompt before it has
// appeared, and the text that the last one brings.
struct waiting_prompt {
    const char* name;
    std::vector<std::pair<std::string, std::string>> steps;
};

void PrintTo(const waiting_prompt& prompt, std::ostream* out)
{
    *out << prompt.name;
}

class end_of_input_at : public ::testing::TestWithParam<waiting_prompt>
{
};

TEST_P(end_of_input_at, ends_at_once_with_status_1)
{
    terminal_session velmor;
    ASSERT_NE(velmor.through(command_prompt), "");
    for (const auto& [keys, prompt] : GetParam().steps) {
        velmor.type(keys);
        ASSERT_NE(velmor.through(prompt), "") << "no " << prompt;
    }
    velmor.type(end_of_input);
    expect_ended_quietly(velmor);
}

INSTANTIATE_TEST_SUITE_P(
    terminal, end_of_input_at,
    ::testing::Values(waiting_prompt{"command_prompt", {}},
                      waiting_prompt{"count_prompt",
                                     {{"l\n", count_prompt(250)}}},
                      waiting_prompt{"question",
                                     {{"r\n", "Big Ears?\t(y/n) "},
                                      {"y\n", "Big Eyes?\t(y/n) "}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmor_test
