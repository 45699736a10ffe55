// SPDX-License-Identifier: MIT
// The built-in problems of scenario/problems/: each reads without refusal,
// velmor.json states velmor's own story exactly as the engine's constants
// do, and each of the others is the task that its name says.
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

problem built_in(const char* file)
{
    const std::string path = std::string(VELMOR_PROBLEMS) + "/" + file;
    problem_reading reading = read_problem_file(path.c_str());
    EXPECT_EQ(reading.refusal, "") << file;
    return reading.taken.value_or(problem{});
}

TEST(BuiltInProblems, EveryFileReads)
{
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
    ASSERT_EQ(story.patterns.size(), std::size_t{training_patterns});
    for (int k = 0; k < training_patterns; ++k) {
        const problem_pattern& pattern = story.patterns[k];
        SCOPED_TRACE(pattern_name[k]);
        EXPECT_EQ(pattern.name, pattern_name[k]);
        EXPECT_EQ(pattern.called, pattern_character[k]);
        ASSERT_EQ(pattern.answers.size(), std::size_t{feature_count});
        for (int j = 0; j < feature_count; ++j)
            EXPECT_EQ(pattern.answers[j], input_pat[k][j]) << "answer " << j;
        ASSERT_EQ(pattern.targets.size(), std::size_t{behaviour_count});
        for (int c = 0; c < behaviour_count; ++c)
            EXPECT_EQ(pattern.targets[c], target_pat[k][c]) << "target " << c;
    }
}

void expect_velmor_story(const problem& story)
{
    EXPECT_EQ(story.learner, "Little Red Riding Hood");
    ASSERT_EQ(story.questions.size(), std::size_t{feature_count});
    for (int j = 0; j < feature_count; ++j)
        EXPECT_EQ(story.questions[j], p[j]);
    ASSERT_EQ(story.behaviours.size(), std::size_t{behaviour_count});
    for (int c = 0; c < behaviour_count; ++c)
        EXPECT_EQ(story.behaviours[c], behaviour[c]);
    EXPECT_EQ(story.hidden, first_output - first_hidden);
    expect_velmor_patterns(story);
}

TEST(BuiltInProblems, VelmorIsTheEnginesOwnStory)
{
    const problem story = built_in("velmor.json");
    expect_velmor_story(story);
    EXPECT_EQ(story.questions[3], "Kindly?\t");
    EXPECT_TRUE(story.tests.empty());
}

TEST(BuiltInProblems, StoryTestAddsTheWolfInGrandmasClothes)
{
    const problem story = built_in("story_test.json");
    expect_velmor_story(story);
    ASSERT_EQ(story.tests.size(), 1U);
    const problem_pattern& disguised = story.tests[0];
    EXPECT_EQ(disguised.name, "Wolf in Grandma's clothes");
    const std::vector<double> answers = {1, 1, 1, 1, 1, 0};
    EXPECT_EQ(disguised.answers, answers);
    EXPECT_EQ(disguised.targets, story.patterns[0].targets);
}

// Every one of the 2^n patterns of n inputs once, each with the target 0.9
// when an odd number of its answers are 1, else 0.1: exclusive-or is the
// parity of two.
void expect_parity(const problem& task, std::size_t inputs)
{
    ASSERT_EQ(task.questions.size(), inputs);
    ASSERT_EQ(task.behaviours.size(), 1U);
    ASSERT_EQ(task.patterns.size(), std::size_t{1} << inputs);
    std::set<std::vector<double>> seen;
    for (const problem_pattern& pattern : task.patterns) {
        int ones = 0;
        for (double answer : pattern.answers)
            if (answer == 1)
                ++ones;
        EXPECT_EQ(pattern.targets[0], ones % 2 ? 0.9 : 0.1) << pattern.name;
        EXPECT_TRUE(seen.insert(pattern.answers).second) << pattern.name;
    }
}

TEST(BuiltInProblems, ExclusiveOrAndParityAreParities)
{
    const problem exclusive_or = built_in("xor.json");
    expect_parity(exclusive_or, 2);
    EXPECT_EQ(exclusive_or.hidden, 2);
    const problem parity = built_in("parity.json");
    expect_parity(parity, 3);
    EXPECT_EQ(parity.hidden, 3);
}

TEST(BuiltInProblems, EncoderMapsEachLineOnItself)
{
    const problem encoder = built_in("encoder.json");
    EXPECT_EQ(encoder.hidden, 2);
    ASSERT_EQ(encoder.questions.size(), 4U);
    ASSERT_EQ(encoder.behaviours.size(), 4U);
    ASSERT_EQ(encoder.patterns.size(), 4U);
    for (std::size_t k = 0; k < 4; ++k)
        for (std::size_t j = 0; j < 4; ++j) {
            EXPECT_EQ(encoder.patterns[k].answers[j], j == k ? 1 : 0);
            EXPECT_EQ(encoder.patterns[k].targets[j], j == k ? 0.9 : 0.1);
        }
}

} // namespace
} // namespace velmor
