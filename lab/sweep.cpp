// SPDX-License-Identifier: MIT
// The sweep's grid and its runs on std::thread.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>
#include <thread>

#include "lab/sweep.hpp"
#include "learning/learning.hpp"
#include "network/network.hpp"

namespace velmor
{
// Turns a grid of settings into one trained result per cell. A caller first puts the grid to
// sweep_refusal, since the arithmetic here relies on the step counts and products it accepts.
// run_sweep then lets its threads draw cell numbers from a shared counter; each number is decoded
// into settings, trained on the thread's own engine and stored in the slot of that number, so the
// order of finishing does not show in the result.
inline namespace VELMOR_EDITION
{

double axis_setting(const sweep_axis<double>& axis, int i)
{
    // One step would make the divisor below zero.
    if (axis.steps == 1)
        return axis.from;
    return axis.from + (axis.to - axis.from) * i / (axis.steps - 1);
}

std::uint32_t axis_setting(const sweep_axis<std::uint32_t>& axis, int i)
{
    if (axis.steps == 1)
        return axis.from;
    // The value is scaled / q, scaled at least q (the value at least 1), so
    // halves up it is floor((2 * scaled + q) / (2 * q)).
    const std::int64_t q = axis.steps - 1;
    const std::int64_t from = axis.from;
    // Signed 64 bits hold the products and let an axis run downwards. From 1 to 4 in 3 steps, i =
    // 1: q = 2, scaled = 5, the value 2.5, and (10 + 2) / 4 gives 3.
    const std::int64_t scaled = from * q + (std::int64_t{axis.to} - from) * i;
    return static_cast<std::uint32_t>((2 * scaled + q) / (2 * q));
}

int cell_count(const sweep_grid& grid)
{
    return grid.rate.steps * grid.momentum.steps * grid.start.steps;
}

lab_settings cell_settings(const sweep_grid& grid, int cell)
{
    const int s = cell % grid.start.steps;
    // With 3 momentum steps and 1 start step, cell 4 gives s = 0, m = 4 % 3 = 1, r = 4 / 3 = 1.
    const int m = cell / grid.start.steps % grid.momentum.steps;
    const int r = cell / grid.start.steps / grid.momentum.steps;
    return {axis_setting(grid.rate, r), axis_setting(grid.momentum, m),
            axis_setting(grid.start, s), grid.task};
}

static bool steps_in_range(int steps)
{
    return steps >= 1 && steps <= most_sweep_steps;
}

static bool finite(const sweep_axis<double>& axis)
{
    return std::isfinite(axis.from) &&
           (axis.steps == 1 || std::isfinite(axis.to));
}

std::string sweep_refusal(const sweep_grid& grid)
{
    const int steps[] = {grid.rate.steps, grid.momentum.steps,
                         grid.start.steps};
    // Comes first, because the product in cell_count is bounded only once each factor is.
    if (!std::all_of(std::begin(steps), std::end(steps), steps_in_range))
        return "the steps of a setting are 1 to " +
               std::to_string(most_sweep_steps);
    if (std::all_of(std::begin(steps), std::end(steps),
                    [](int n) { return n > 1; }))
        return "a sweep sweeps one or two of the settings, not three";
    // Two axes of at most most_sweep_steps each: the product fits an int.
    if (cell_count(grid) > most_sweep_cells)
        return "a sweep has at most " + std::to_string(most_sweep_cells) +
               " cells";
    if (!finite(grid.rate) || !finite(grid.momentum))
        return "a rate and a momentum are finite numbers";
    if (grid.start.from == 0 || (grid.start.steps > 1 && grid.start.to == 0))
        return "a start is 1 to 2^32 - 1";
    if (grid.iterations < 1 || grid.iterations > most_sweep_iterations)
        return "the iterations are 1 to " +
               std::to_string(most_sweep_iterations);
    return "";
}

static sweep_cell run_cell(const lab_settings& settings, int iterations)
{
    sweep_cell cell{settings, 0, {}};
    cell.learnt_at = run_lab(settings, iterations);
    // Copied out before this thread's next run starts its engine afresh; entries past
    // training_patterns stay 0.
    std::copy(pattern_err, pattern_err + training_patterns, cell.errors);
    return cell;
}

std::vector<sweep_cell> run_sweep(const sweep_grid& grid, int threads)
{
    const int count = cell_count(grid);
    std::vector<sweep_cell> cells(static_cast<std::size_t>(count));
    std::atomic<int> next_cell{0};
    const auto work = [&] {
        // The atomic increment gives each number to one thread, so no two write the same element
        // and the vector needs no lock.
        for (int cell = next_cell++; cell < count; cell = next_cell++)
            cells[static_cast<std::size_t>(cell)] =
                run_cell(cell_settings(grid, cell), grid.iterations);
        // Frees the thread's last network: its unit table goes with it.
        start_afresh();
    };
    std::vector<std::thread> workers;
    for (int t = 0; t < std::clamp(threads, 1, count); ++t)
        workers.emplace_back(work);
    // The workers hold references to this function's locals, so all must end before it returns.
    for (std::thread& worker : workers)
        worker.join();
    return cells;
}

} // namespace VELMOR_EDITION
} // namespace velmor
