// SPDX-License-Identifier: MIT
// The built-in problems of scenario/problems/: each reads without refusal,
// velmor.json states velmor's own story exactly as the engine's constants
// do, and each of the others is the task that its name says.
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "network/network.hpp"
#include "scenario/problem.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{
namespace
{

// An EXPECT is used because an ASSERT cannot return from a function that yields a value. After a
// refusal the caller gets a record of zeros, and its own checks of the counts then fail.
problem built_in(const char* file)
{
    const std::string path = std::string(VELMOR_PROBLEMS) + "/" + file;
    const problem_reading reading = read_problem_file(path.c_str());
    EXPECT_STREQ(reading.refusal, "") << file;
    return reading.task;
}

TEST(BuiltInProblems, EveryFileReads)
{
    // Counted so that an empty folder fails the test; otherwise the loop would run no check and
    // the test would pass.
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(VELMOR_PROBLEMS)) {
        const problem_reading reading =
            read_problem_file(entry.path().string().c_str());
        EXPECT_TRUE(reading.taken) << entry.path() << ": " << reading.refusal;
        ++files;
    }
    EXPECT_GT(files, 0) << "no file in " << VELMOR_PROBLEMS;
}

// Training patterns the same, one by one, as velmor's three.
void expect_velmor_patterns(const problem& story)
{
    // The counts are asserted before they bound an index. A failed ASSERT leaves just this helper,
    // and the calling test goes on with its next line.
    ASSERT_EQ(story.pattern_count, training_patterns);
    for (int k = 0; k < training_patterns; ++k) {
        const problem_pattern& pattern = story.patterns[k];
        SCOPED_TRACE(pattern_name[k]);
        EXPECT_STREQ(pattern.name, pattern_name[k]);
        EXPECT_STREQ(pattern.called, pattern_character[k]);
        ASSERT_EQ(story.question_count, feature_count);
        for (int j = 0; j < feature_count; ++j)
            EXPECT_EQ(pattern.answers[j], input_pat[k][j]) << "answer " << j;
        ASSERT_EQ(story.behaviour_count, behaviour_count);
        for (int c = 0; c < behaviour_count; ++c)
            EXPECT_EQ(pattern.targets[c], target_pat[k][c]) << "target " << c;
    }
}

void expect_velmor_story(const problem& story)
{
    EXPECT_STREQ(story.learner, "Little Red Riding Hood");
    ASSERT_EQ(story.question_count, feature_count);
    for (int j = 0; j < feature_count; ++j)
        EXPECT_STREQ(story.questions[j], p[j]);
    ASSERT_EQ(story.behaviour_count, behaviour_count);
    for (int c = 0; c < behaviour_count; ++c)
        EXPECT_STREQ(story.behaviours[c], behaviour[c]);
    // The engine's hidden units have the ids from 6 up to but not including 9, so the story must
    // ask for 3.
    EXPECT_EQ(story.hidden, first_output - first_hidden);
    expect_velmor_patterns(story);
}

TEST(BuiltInProblems, VelmorIsTheEnginesOwnStory)
{
    const problem story = built_in("velmor.json");
    expect_velmor_story(story);
    // The tab at the end is part of the engine's text and must survive the file; a tab is the one
    // control character that the reader lets through.
    EXPECT_STREQ(story.questions[3], "Kindly?\t");
    EXPECT_EQ(story.test_count, 0);
}

TEST(BuiltInProblems, StoryTestAddsTheWolfInGrandmasClothes)
{
    const problem story = built_in("story_test.json");
    expect_velmor_story(story);
    ASSERT_EQ(story.test_count, 1);
    const problem_pattern& disguised = story.tests[0];
    EXPECT_STREQ(disguised.name, "Wolf in Grandma's clothes");
    const std::vector<double> answers = {1, 1, 1, 1, 1, 0};
    // The record's array has room for the most questions allowed, so only the part in use is
    // compared.
    EXPECT_EQ(std::vector<double>(disguised.answers,
                                  disguised.answers + story.question_count),
              answers);
    // Compares the full arrays, unused places included; those are zero in both, so the test
    // pattern must carry the very targets of the first training pattern.
    EXPECT_TRUE(
        std::ranges::equal(disguised.targets, story.patterns[0].targets));
}

// Every one of the 2^n patterns of n inputs once, each with the target 0.9
// when an odd number of its answers are 1, else 0.1: exclusive-or is the
// parity of two.
void expect_parity(const problem& task, int inputs)
{
    // With the count fixed at 2^n and the answers 0 or 1, finding no duplicate proves that each
    // combination is there: for three inputs, 8 distinct rows out of 8 possible.
    ASSERT_EQ(task.question_count, inputs);
    ASSERT_EQ(task.behaviour_count, 1);
    ASSERT_EQ(task.pattern_count, 1 << inputs);
    std::set<std::vector<double>> seen;
    for (int k = 0; k < task.pattern_count; ++k) {
        const problem_pattern& pattern = task.patterns[k];
        const std::vector<double> answers(pattern.answers,
                                          pattern.answers + inputs);
        const auto ones = std::ranges::count(answers, 1.0);
        // The comparison with 0.9 and 0.1 is exact, which holds because the reader takes each
        // number to the nearest double, as the C++ literal does.
        EXPECT_EQ(pattern.targets[0], ones % 2 ? 0.9 : 0.1) << pattern.name;
        // insert reports in its second member whether the row was new, so a repeated row is named
        // here.
        EXPECT_TRUE(seen.insert(answers).second) << pattern.name;
    }
}

TEST(BuiltInProblems, ExclusiveOrAndParityAreParities)
{
    const problem exclusive_or = built_in("xor.json");
    expect_parity(exclusive_or, 2);
    // The sizes of the hidden layer are part of the task as the file states it, so a changed file
    // shows up here.
    EXPECT_EQ(exclusive_or.hidden, 2);
    const problem parity = built_in("parity.json");
    expect_parity(parity, 3);
    EXPECT_EQ(parity.hidden, 3);
}

TEST(BuiltInProblems, EncoderMapsEachLineOnItself)
{
    const problem encoder = built_in("encoder.json");
    // Two hidden units stand between four inputs and four outputs, so the four lines have to pass
    // through a narrower layer.
    EXPECT_EQ(encoder.hidden, 2);
    ASSERT_EQ(encoder.question_count, 4);
    ASSERT_EQ(encoder.behaviour_count, 4);
    ASSERT_EQ(encoder.pattern_count, 4);
    for (std::size_t k = 0; k < 4; ++k)
        for (std::size_t j = 0; j < 4; ++j) {
            // Pattern k has its single 1 at place k and its high target at the same place, so the
            // order of the patterns in the file matters too.
            EXPECT_EQ(encoder.patterns[k].answers[j], j == k ? 1 : 0);
            EXPECT_EQ(encoder.patterns[k].targets[j], j == k ? 0.9 : 0.1);
        }
}

} // namespace
} // namespace velmor
