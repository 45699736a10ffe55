// SPDX-License-Identifier: MIT
// The Learn mode in-process: when the progress dots leave the program, and
// which recorded errors the report names.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "fresh_network.hpp"
#include "learning/learning.hpp"
#include "stdout_capture.hpp"

namespace velmor
{
namespace
{

std::optional<stdout_capture> capture;
std::vector<std::size_t> dots_out_at_iteration;

// Hidden unit 6 computes its output once in every iteration: the spy notes
// how many dots have reached standard output by then.
void spying_out_f(unit* pu_ptr, unit_table pu)
{
    const std::string& written = capture->drain();
    dots_out_at_iteration.push_back(static_cast<std::size_t>(
        std::count(written.begin(), written.end(), '.')));
    out_f(pu_ptr, pu);
}

// The dots must show while training goes on: each is out before the
// iteration it stands for runs, not held in a buffer until the report.
TEST(LearnMode, EachDotIsOutBeforeItsIterationRuns)
{
    restore_fresh_network();
    pu[6]->unit_out_f = spying_out_f;
    dots_out_at_iteration.clear();
    const replies_file input("25\n");
    open_console(input.fd());
    capture.emplace();
    const bool answered = learn(pu);
    const std::string text = capture->finish();
    capture.reset();

    ASSERT_TRUE(answered);
    ASSERT_EQ(dots_out_at_iteration.size(), 25U);
    for (std::size_t i = 0; i < dots_out_at_iteration.size(); ++i)
        EXPECT_EQ(dots_out_at_iteration[i], i / 10 + 1) << "iteration " << i;
    EXPECT_EQ(text.substr(0, text.find('.')),
              "Enter # iterations (default is 250 )  \nLearning ");
}

// Whether each iteration was told shown, and whether velmor wrote between
// its end and the next iteration's start (or the Learn's end).
std::vector<bool> told_shown;
std::vector<bool> written_after;
std::size_t written_at_done = 0;

bool written_since_done()
{
    return capture->drain().size() > written_at_done;
}

void note_starting(bool shown)
{
    if (!told_shown.empty())
        written_after.push_back(written_since_done());
    told_shown.push_back(shown);
}

void note_done()
{
    written_at_done = capture->drain().size();
}

// A watch is told that an iteration is shown exactly when velmor writes
// right after it, a dot or the end of the Learn: the moments at which the
// page can look at the network.
TEST(LearnMode, TellsTheWatchWhichIterationsAreFollowedByAWrite)
{
    const dialogue_watch watch = {note_starting, note_done, [] {}};
    for (const char* count : {"1\n", "10\n", "11\n", "25\n"}) {
        SCOPED_TRACE(count);
        restore_fresh_network();
        told_shown.clear();
        written_after.clear();
        const replies_file input(count);
        open_console(input.fd());
        capture.emplace();
        ASSERT_TRUE(learn(pu, watch));
        flush_output();
        written_after.push_back(written_since_done());
        capture.reset();
        ASSERT_EQ(told_shown.size(), written_after.size());
        for (std::size_t i = 0; i < told_shown.size(); ++i)
            EXPECT_EQ(told_shown[i], written_after[i]) << "iteration " << i;
    }
}

// A negative count runs no iteration, so the report judges the errors as
// they stand: only those strictly greater than 0.01 are named.
TEST(LearnMode, ReportNamesOnlyErrorsAboveTheThreshold)
{
    struct report_case {
        double wolf, grandma, woodcutter;
        const char* expected;
    };
    const report_case cases[] = {
        {0.01, 0.0, 0.0, "I feel pretty smart, now.\n"},
        {0.0, 0.010000000000000002, 0.01,
         "Error for Grandma pattern = \t0.010000\n"
         "I don't know Grandma very well.\n"
         "Perhaps, Little Red Riding Hood should do more learning.\n\n"},
        {1.5, 0.0, 0.25,
         "Error for Wolf pattern = \t1.500000\n"
         "I don't know the Wolf very well.\n"
         "Error for Woodcutter pattern = \t0.250000\n"
         "I don't know Mr. Woodcutter very well.\n"
         "Perhaps, Little Red Riding Hood should do more learning.\n\n"},
    };
    restore_fresh_network();
    for (const report_case& c : cases) {
        pattern_err[0] = c.wolf;
        pattern_err[1] = c.grandma;
        pattern_err[2] = c.woodcutter;
        const replies_file input("-1\n");
        open_console(input.fd());
        stdout_capture output;
        learn(pu);
        const std::string text = output.finish();
        const std::string heading = "\nLearning  Done\n\n";
        ASSERT_NE(text.find(heading), std::string::npos) << text;
        EXPECT_EQ(text.substr(text.find(heading) + heading.size()), c.expected);
    }
}

} // namespace
} // namespace velmor
