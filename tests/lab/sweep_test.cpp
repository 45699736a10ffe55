// SPDX-License-Identifier: MIT
// A sweep's cells are run_lab's runs with the cells' settings, to the bit,
// on any number of threads; its settings follow the one rule that the page
// repeats; and the lab's engine is one per thread, so runs on two threads
// at once are each what it is alone.
#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "lab/lab.hpp"
#include "lab/sweep.hpp"
#include "learning/learning.hpp"
#include "network/network.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{
namespace
{

std::uint64_t bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

// A run of the lab on the calling thread, as a sweep's cell reads it.
sweep_cell run_alone(const lab_settings& settings, int iterations)
{
    sweep_cell cell{settings, 0, {}};
    cell.learnt_at = run_lab(settings, iterations, {[] {}, [](double) {}});
    for (int k = 0; k < training_patterns; ++k)
        cell.errors[k] = pattern_err[k];
    return cell;
}

void expect_same_cell(const sweep_cell& swept, const sweep_cell& alone)
{
    EXPECT_EQ(bits(swept.settings.rate), bits(alone.settings.rate));
    EXPECT_EQ(bits(swept.settings.momentum), bits(alone.settings.momentum));
    EXPECT_EQ(swept.settings.start, alone.settings.start);
    EXPECT_EQ(swept.learnt_at, alone.learnt_at);
    for (int k = 0; k < training_patterns; ++k)
        EXPECT_EQ(bits(swept.errors[k]), bits(alone.errors[k])) << k;
}

// The settings of each axis, worked by hand: from + (to - from) * i /
// (steps - 1) in doubles, and for the start that value rounded to the
// nearest whole number, halves up, as the page rounds it.
TEST(SweepGrid, SettingsFollowTheOneRule)
{
    const sweep_axis<double> rate{0.1, 0.5, 3};
    EXPECT_EQ(bits(axis_setting(rate, 0)), bits(0.1));
    EXPECT_EQ(bits(axis_setting(rate, 1)), bits(0.1 + 0.2)); // not 0.3
    EXPECT_EQ(bits(axis_setting(rate, 2)), bits(0.5));
    const sweep_axis<double> single{0.25, 7.0, 1};
    EXPECT_EQ(bits(axis_setting(single, 0)), bits(0.25));
    const sweep_axis<std::uint32_t> starts[] = {
        {1, 10, 4},         {10, 1, 4}, {1, 10, 3},
        {1, 2, 4},          {10, 8, 4}, {4294967295U, 4294967291U, 3},
        {1, 4000000000U, 5}};
    const std::vector<std::uint32_t> expected[] = {
        {1, 4, 7, 10},
        {10, 7, 4, 1},
        {1, 6, 10}, // 5.5 rounds up
        {1, 1, 2, 2},
        {10, 9, 9, 8},
        {4294967295U, 4294967293U, 4294967291U},
        {1, 1000000001U, 2000000001U, 3000000000U, 4000000000U}};
    for (int a = 0; a < 7; ++a)
        for (int i = 0; i < starts[a].steps; ++i)
            EXPECT_EQ(axis_setting(starts[a], i), expected[a][i]) << a << i;
}

struct sweep_case {
    const char* name;
    sweep_grid grid;
};

// Over a rate and a momentum, the learnt and the never learnt among them;
// over starts with another rate; each on one thread, on several, and on
// more threads than cells.
TEST(Sweep, CellsAreTheLabsRunsInGridOrderOnAnyThreads)
{
    const sweep_case cases[] = {
        {"rate by momentum", {{0.05, 2.0, 3}, {0.0, 0.9, 3}, {1, 1, 1}, 400}},
        {"momentum by start", {{0.6, 0.6, 1}, {0.5, 0.95, 2}, {2, 50, 4}, 300}},
    };
    for (const sweep_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<sweep_cell> alone;
        for (int r = 0; r < c.grid.rate.steps; ++r)
            for (int m = 0; m < c.grid.momentum.steps; ++m)
                for (int s = 0; s < c.grid.start.steps; ++s)
                    alone.push_back(run_alone({axis_setting(c.grid.rate, r),
                                               axis_setting(c.grid.momentum, m),
                                               axis_setting(c.grid.start, s)},
                                              c.grid.iterations));
        for (const int threads : {1, 3, 64}) {
            SCOPED_TRACE(threads);
            const std::vector<sweep_cell> swept = run_sweep(c.grid, threads);
            ASSERT_EQ(swept.size(), alone.size());
            for (std::size_t i = 0; i < swept.size(); ++i)
                expect_same_cell(swept[i], alone[i]);
        }
    }
}

struct refusal_case {
    const char* name;
    sweep_grid grid;
    std::string refusal; // "" for a grid that runs
};

TEST(Sweep, RefusesGridsItCannotRun)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const refusal_case cases[] = {
        {"one cell", {{0.2, 0.2, 1}, {0.9, 0.9, 1}, {1, 1, 1}, 1}, ""},
        {"the most cells and iterations",
         {{0.1, 2, 100}, {0, 0.9, 100}, {1, 1, 1}, 32767},
         ""},
        {"a single value's end unused",
         {{0.2, nan, 1}, {0.9, inf, 1}, {5, 0, 1}, 10},
         ""},
        {"no steps",
         {{0.1, 2, 0}, {0.9, 0.9, 1}, {1, 1, 1}, 10},
         "the steps of a setting are 1 to 10000"},
        {"too many steps",
         {{0.2, 0.2, 1}, {0.9, 0.9, 1}, {1, 10001, 10001}, 10},
         "the steps of a setting are 1 to 10000"},
        {"three settings swept",
         {{0.1, 2, 2}, {0, 0.9, 2}, {1, 2, 2}, 10},
         "a sweep sweeps one or two of the settings, not three"},
        {"too many cells",
         {{0.1, 2, 101}, {0, 0.9, 100}, {1, 1, 1}, 10},
         "a sweep has at most 10000 cells"},
        {"a rate not a number",
         {{nan, 2, 2}, {0.9, 0.9, 1}, {1, 1, 1}, 10},
         "a rate and a momentum are finite numbers"},
        {"a momentum's end infinite",
         {{0.2, 0.2, 1}, {0, inf, 2}, {1, 1, 1}, 10},
         "a rate and a momentum are finite numbers"},
        {"a start of 0",
         {{0.2, 0.2, 1}, {0.9, 0.9, 1}, {0, 0, 1}, 10},
         "a start is 1 to 2^32 - 1"},
        {"a start axis to 0",
         {{0.2, 0.2, 1}, {0.9, 0.9, 1}, {5, 0, 3}, 10},
         "a start is 1 to 2^32 - 1"},
        {"no iterations",
         {{0.2, 0.2, 1}, {0.9, 0.9, 1}, {1, 1, 1}, 0},
         "the iterations are 1 to 32767"},
        {"too many iterations",
         {{0.2, 0.2, 1}, {0.9, 0.9, 1}, {1, 1, 1}, 32768},
         "the iterations are 1 to 32767"},
    };
    for (const refusal_case& c : cases)
        EXPECT_EQ(sweep_refusal(c.grid), c.refusal) << c.name;
}

// The sweep runs on threads of its own: the calling thread's network, its
// settings and its errors are as it left them.
TEST(Sweep, LeavesTheCallingThreadsEngineAlone)
{
    const sweep_cell before = run_alone({0.3, 0.5, 9}, 100);
    const unit* const first_output_unit = pu[first_output];
    const double weight = pu[first_output]->inlinks->weight;
    const std::uint32_t generator = generator_state;
    run_sweep({{0.1, 1.0, 4}, {0.9, 0.9, 1}, {1, 1, 1}, 100}, 2);
    sweep_cell after{{learning_rate, momentum, before.settings.start}, 0, {}};
    for (int k = 0; k < training_patterns; ++k)
        after.errors[k] = pattern_err[k];
    after.learnt_at = before.learnt_at;
    expect_same_cell(after, before);
    EXPECT_EQ(pattern, 100 % training_patterns);
    EXPECT_EQ(generator_state, generator);
    EXPECT_EQ(pu[first_output], first_output_unit);
    EXPECT_EQ(bits(pu[first_output]->inlinks->weight), bits(weight));
}

// Two runs with other settings at once, one on each of two threads that
// start together, are each the run alone: neither sees the other's
// network, errors, cycle or settings.
TEST(LabEngine, IsOnePerThread)
{
    const lab_settings settings[] = {{0.2, 0.9, 1}, {1.5, 0.3, 77}};
    constexpr int iterations = 20000;
    sweep_cell alone[2];
    sweep_cell together[2];
    for (int t = 0; t < 2; ++t)
        alone[t] = run_alone(settings[t], iterations);
    // Each thread waits, yielding, until both have started. A spin, not
    // std::latch, whose wait was seen to block for good under Wine.
    std::atomic<int> started{0};
    const auto run = [&](int t) {
        started.fetch_add(1);
        while (started.load() < 2)
            std::this_thread::yield();
        together[t] = run_alone(settings[t], iterations);
        start_afresh();
    };
    std::thread first(run, 0);
    std::thread second(run, 1);
    first.join();
    second.join();
    for (int t = 0; t < 2; ++t)
        expect_same_cell(together[t], alone[t]);
}

} // namespace
} // namespace velmor
