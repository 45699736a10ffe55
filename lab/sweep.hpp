// SPDX-License-Identifier: MIT
// A sweep of the lab: one run of the lab (lab.hpp) for each cell of a grid
// of settings, one or two of the rate, the momentum and the start swept and
// the others fixed, on several threads at once. Each thread has an engine
// of its own (VELMOR_ENGINE_STATE, scenario/scenario.hpp), so a cell's
// figures are, to the bit, those of run_lab with its settings, whatever
// the threads.
//
// The cells of a grid, in grid order: the rate's steps outermost, then the
// momentum's, then the start's; cell (r, m, s) is number
// (r * momentum.steps + m) * start.steps + s.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "lab/lab.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

inline constexpr int most_sweep_steps = 10000; // of one axis
inline constexpr int most_sweep_cells = 10000; // of a whole grid
// The most iterations of one cell's run: as many as one Learn command.
inline constexpr int most_sweep_iterations =
    std::numeric_limits<decltype(iterations)>::max();

// An axis of the grid: `steps` settings from `from` to `to`, 1 to
// most_sweep_steps of them; with one step, `from` alone and `to` unused.
template <typename Value> struct sweep_axis {
    Value from;
    Value to;
    int steps;
};

struct sweep_grid {
    sweep_axis<double> rate;
    sweep_axis<double> momentum;
    sweep_axis<std::uint32_t> start; // each from 1 to 2^32 - 1
    int iterations;                  // of each cell's run, at least 1
    const problem* task = nullptr;   // of every cell, as lab_settings's
};

// Setting i of an axis, i = 0 to steps - 1, as the page works it out too:
// from + (to - from) * i / (steps - 1), in doubles, from left to right; for
// the start, that value worked exactly and rounded to the nearest whole
// number, halves up, which is what the page's rounding of its double gives
// (its error is far smaller than a value's distance from a half). With one
// step, from.
double axis_setting(const sweep_axis<double>& axis, int i);
std::uint32_t axis_setting(const sweep_axis<std::uint32_t>& axis, int i);

int cell_count(const sweep_grid& grid);
lab_settings cell_settings(const sweep_grid& grid, int cell);

// What a grid is refused for, in a plain sentence, or "" when it is a grid
// to run: steps out of range, all three settings swept, more than
// most_sweep_cells cells, a rate or momentum that is not finite, a start
// of 0, iterations out of range.
std::string sweep_refusal(const sweep_grid& grid);

struct sweep_cell {
    lab_settings settings;
    int learnt_at; // run_lab's count, 0 where the run never learns
    // Each pattern's recorded error at the end of the run (pattern_err).
    double errors[training_capacity];
};

// Every cell of a grid that sweep_refusal accepts, in grid order, on
// `threads` threads (at least 1; no more than there are cells), each taking
// the next cell not yet taken. The calling thread's engine is not touched.
std::vector<sweep_cell> run_sweep(const sweep_grid& grid, int threads);

} // namespace VELMOR_EDITION
} // namespace velmor
