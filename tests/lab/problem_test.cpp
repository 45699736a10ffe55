// SPDX-License-Identifier: MIT
// A problem in the general edition: the network takes its shape, draws its
// weights in velmor's order, trains velmor's story as velmor does, and the
// dialogue of velmor --problem reports what the lab's run of the same
// problem measures, for the built-in problems and for problems drawn at
// random from a fixed start.
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "lab/lab.hpp"
#include "learning/learning.hpp"
#include "network/network.hpp"
#include "scenario/problem.hpp"
#include "scenario/scenario.hpp"
#include "velmor_process.hpp"

namespace velmor
{
namespace
{

const std::string problems = VELMOR_PROBLEMS;
const char* const built_in[] = {"velmor", "story_test", "xor", "encoder",
                                "parity"};

problem read_or_fail(const std::string& path)
{
    const problem_reading reading = read_problem_file(path.c_str());
    EXPECT_TRUE(reading.taken) << path << ": " << reading.refusal;
    return reading.task;
}

// Every training error and every weight, in link order, after a run.
struct run_figures {
    std::vector<double> errors;
    std::vector<double> tests;
    std::vector<double> weights;
};

run_figures figures;

run_figures run(const problem* task, int iterations)
{
    figures = {};
    run_lab({own_learning_rate, own_momentum, generator_start, task},
            iterations,
            {[] {}, [](double error) { figures.errors.push_back(error); },
             [](int, double error) { figures.tests.push_back(error); }});
    link_list by_k;
    links_in_order(pu, by_k);
    for (int k = 0; k < link_count; ++k)
        figures.weights.push_back(by_k[k]->weight);
    return figures;
}

TEST(Problem, VelmorsStoryAsAProblemTrainsAsTheStoryToTheBit)
{
    const problem story = read_or_fail(problems + "/velmor.json");
    const run_figures own = run(nullptr, 1000);
    const run_figures taken = run(&story, 1000);
    EXPECT_EQ(taken.errors, own.errors);
    EXPECT_EQ(taken.weights, own.weights);
    EXPECT_TRUE(taken.tests.empty());
}

// Units: the inputs, the hidden units, the outputs, then the bias; links:
// each hidden unit's in turn, from the bias and then from each input, then
// each output unit's, from the bias and then from each hidden unit, every
// one drawing its weight from the generator in that order.
TEST(Problem, TakesItsShapeAndDrawsItsWeightsInVelmorsOrder)
{
    for (const char* name : {"xor", "encoder", "parity", "story_test"}) {
        SCOPED_TRACE(name);
        const problem task = read_or_fail(problems + "/" + name + ".json");
        run(&task, 0);
        const int q = task.question_count;
        const int h = task.hidden;
        const int b = task.behaviour_count;
        EXPECT_EQ(first_hidden, q);
        EXPECT_EQ(first_output, q + h);
        EXPECT_EQ(bias_uid, q + h + b);
        ASSERT_EQ(link_count, h * (q + 1) + b * (h + 1));
        generator_state = generator_start;
        auto expect_link = [](int from, int to) {
            const double drawn = myrandom();
            const link* l = pu[to]->inlinks;
            while (l != nullptr && l->from_unit != from)
                l = l->next_inlink;
            ASSERT_NE(l, nullptr) << from << " to " << to;
            EXPECT_EQ(l->weight, drawn) << from << " to " << to;
        };
        for (int to = q; to < q + h; ++to) {
            expect_link(bias_uid, to);
            for (int from = 0; from < q; ++from)
                expect_link(from, to);
        }
        for (int to = q + h; to < q + h + b; ++to) {
            expect_link(bias_uid, to);
            for (int from = q; from < q + h; ++from)
                expect_link(from, to);
        }
    }
}

// A problem drawn from the generator state `seed`: every count, answer and
// target from a small generator of the test's own.
std::string drawn_problem(std::uint32_t seed)
{
    auto next = [&seed](int below) {
        seed = seed * 1103515245U + 12345U;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(below));
    };
    char text[16];
    std::string json;
    // Appends the printf-formatted number `n` after `before`.
    auto put = [&](const char* before, const char* format, int n) {
        json.append(before);
        std::snprintf(text, sizeof text, format, n);
        json.append(text);
    };
    const int questions = 1 + next(most_questions);
    const int behaviours = 1 + next(most_behaviours);
    put("{\"learner\":\"Drawn Net\",\"hidden\":", "%d", 1 + next(most_hidden));
    for (int j = 0; j < questions; ++j)
        put(j == 0 ? ",\"questions\":[" : ",", "\"Q%d?\"", j);
    for (int c = 0; c < behaviours; ++c)
        put(c == 0 ? "],\"behaviours\":[" : ",", "\"B%d\"", c);
    auto patterns = [&](const char* field, int count, int first) {
        json.append("],\"").append(field).append("\":[");
        for (int k = 0; k < count; ++k) {
            put(k == 0 ? "{\"name\":" : ",{\"name\":", "\"P%d\"", first + k);
            for (int j = 0; j < questions; ++j)
                put(j == 0 ? ",\"answers\":[" : ",", "%d", next(2));
            for (int c = 0; c < behaviours; ++c)
                put(c == 0 ? "],\"targets\":[" : ",", "0.%d", 1 + next(9));
            json.append("]}");
        }
    };
    const int trained = 1 + next(most_patterns);
    patterns("patterns", trained, 0);
    patterns("tests", next(5), trained);
    return json.append("]}");
}

// The Learn report of the dialogue for a run's figures and the network it
// left: what velmor writes after " Done\n\n".
std::string report_of(const problem& task, const run_figures& run)
{
    const auto p_count = static_cast<std::size_t>(task.pattern_count);
    const std::size_t n = run.errors.size();
    std::string report;
    bool smart = true;
    char line[256];
    for (std::size_t k = 0; k < p_count; ++k) {
        // Iteration i presents pattern i % P: the last P iterations hold
        // one error of each.
        const std::size_t i =
            n - p_count + (k + p_count - n % p_count) % p_count;
        if (run.errors[i] <= error_threshold)
            continue;
        smart = false;
        std::snprintf(line, sizeof line,
                      "Error for %s pattern = \t%lf\nI don't know %s very "
                      "well.\n",
                      task.patterns[k].name, run.errors[i],
                      task.patterns[k].called);
        report += line;
    }
    if (smart)
        report += "I feel pretty smart, now.\n";
    else
        report += std::string("Perhaps, ") + task.learner +
                  " should do more learning.\n\n";
    // The test patterns, through the network as the run left it.
    for (int t = 0; t < task.test_count; ++t) {
        const auto row = static_cast<std::int16_t>(task.pattern_count + t);
        init_input_units(pu, row);
        propagate(pu);
        std::snprintf(line, sizeof line, "Error for %s test pattern = \t%lf\n",
                      task.tests[t].name, pattern_error(row, pu));
        report += line;
    }
    return report;
}

TEST(Problem, TheDialoguesLearnReportIsTheLabRunsForEveryProblem)
{
    std::vector<std::string> paths;
    for (const char* name : built_in)
        paths.push_back(problems + "/" + name + ".json");
    char scratch[] = "/tmp/velmor_problem_XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    for (std::uint32_t seed : {1U, 2U, 3U}) {
        paths.push_back(std::string(scratch) + "/drawn" + std::to_string(seed) +
                        ".json");
        std::FILE* file = std::fopen(paths.back().c_str(), "w");
        ASSERT_NE(file, nullptr);
        std::fputs(drawn_problem(seed).c_str(), file);
        std::fclose(file);
    }
    constexpr int count = 777;
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const problem task = read_or_fail(path);
        const velmor_test::finished_run dialogue =
            velmor_test::run_with_late_replies(
                [&] {
                    execl(VELMOR_EXECUTABLE, "velmor", "--problem",
                          path.c_str(), nullptr);
                    _exit(127);
                },
                [] {}, {"l\n", std::to_string(count) + "\n", "q\n"},
                std::chrono::milliseconds(0));
        ASSERT_EQ(dialogue.status, 1) << dialogue.errors;
        const std::size_t done = dialogue.output.find(" Done\n\n");
        ASSERT_NE(done, std::string::npos) << dialogue.output;
        const std::string report = dialogue.output.substr(done + 7);
        const std::string expected = report_of(task, run(&task, count));
        EXPECT_EQ(report.substr(0, expected.size()), expected);
    }
    for (std::size_t k = std::size(built_in); k < paths.size(); ++k)
        std::remove(paths[k].c_str());
    rmdir(scratch);
}

} // namespace
} // namespace velmor
