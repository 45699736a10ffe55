// The Learn mode's progress dots leave the program while training goes on:
// each is out before the iteration it stands for runs. The hidden unit 6
// computes its output once in every iteration, so a spy in its output
// operation sees how many dots have left standard output at each one.
#include <algorithm>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "fresh_network.hpp"

namespace velmor
{
namespace
{

int output_reader = -1;
std::string written;
std::vector<std::size_t> dots_out_at_iteration;

void spying_out_f(unit* pu_ptr, unit_table pu)
{
    char chunk[4096];
    ssize_t n;
    while ((n = read(output_reader, chunk, sizeof chunk)) > 0)
        written.append(chunk, static_cast<std::size_t>(n));
    dots_out_at_iteration.push_back(static_cast<std::size_t>(
        std::count(written.begin(), written.end(), '.')));
    out_f(pu_ptr, pu);
}

// Standard output into a pipe that the spy drains; the count reply from
// another pipe.
class LearnModeOutput : public testing::Test
{
  protected:
    void SetUp() override
    {
        build_fresh_network();
        pu[6]->unit_out_f = spying_out_f;
        int out[2];
        int in[2];
        ASSERT_EQ(pipe(out), 0);
        ASSERT_EQ(pipe(in), 0);
        ASSERT_EQ(write(in[1], "25\n", 3), 3);
        close(in[1]);
        std::fflush(stdout);
        saved_stdout = dup(STDOUT_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(out[1]);
        output_reader = out[0];
        fcntl(output_reader, F_SETFL, O_NONBLOCK);
        input = in[0];
        open_console(input);
    }

    void TearDown() override
    {
        std::fflush(stdout);
        dup2(saved_stdout, STDOUT_FILENO);
        close(saved_stdout);
        close(output_reader);
        close(input);
    }

    int saved_stdout = -1;
    int input = -1;
};

TEST_F(LearnModeOutput, EachDotIsOutBeforeItsIterationRuns)
{
    ASSERT_TRUE(learn(pu));
    ASSERT_EQ(dots_out_at_iteration.size(), 25U);
    for (std::size_t i = 0; i < dots_out_at_iteration.size(); ++i)
        EXPECT_EQ(dots_out_at_iteration[i], i / 10 + 1) << "iteration " << i;
    EXPECT_EQ(written.substr(0, written.find('.')),
              "Enter # iterations (default is 250 )  \nLearning ");
}

} // namespace
} // namespace velmor
