// SPDX-License-Identifier: MIT
// The map of the guide's lab section: sweeps of the lab's runs
// (lab/sweep.hpp) over rates and momenta from velmor's own start, and over
// the first starts with velmor's own settings, each run as long as four
// Learn commands of the default count.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "lab/sweep.hpp"
#include "network/network.hpp"
#include "scenario/scenario.hpp"
#include "tools/guide/figures.hpp"

namespace velmor_tools
{

namespace
{

constexpr int map_iterations = 1000;
// velmor's rate is the first of the rates and its momentum the last of the
// momenta, to the bit; a row of a larger momentum follows them.
constexpr velmor::sweep_axis<double> map_rates{velmor::own_learning_rate, 4.0,
                                               20};
constexpr velmor::sweep_axis<double> map_momenta{0.0, velmor::own_momentum, 19};
constexpr double top_momentum = 0.95;
constexpr velmor::sweep_axis<std::uint32_t> own_start{
    velmor::generator_start, velmor::generator_start, 1};
constexpr std::uint32_t map_starts = 1000;

using cell = velmor::sweep_cell;
using map_row = std::vector<cell>;
using map_rows = std::vector<map_row>;

// One row for each momentum, the rates in order along it.
map_rows sweep_map()
{
    const std::vector<cell> lower =
        sweep({map_rates, map_momenta, own_start, map_iterations});
    // In grid order the momenta turn faster than the rates.
    map_rows rows(static_cast<std::size_t>(map_momenta.steps));
    for (std::size_t c = 0; c < lower.size(); ++c)
        rows[c % rows.size()].push_back(lower[c]);
    rows.push_back(sweep({map_rates,
                          {top_momentum, top_momentum, 1},
                          own_start,
                          map_iterations}));
    return rows;
}

bool learns(const cell& c)
{
    return c.learnt_at != 0;
}

std::string momentum_of(const map_row& row)
{
    return plain(row.front().settings.momentum);
}

void add_map_table(figures& f, const map_rows& rows)
{
    std::vector<std::string> header{"momentum \\ rate"};
    for (const cell& c : rows.front())
        header.push_back(plain(c.settings.rate));
    velmor_tools::rows shown;
    for (const map_row& row : rows) {
        shown.push_back({momentum_of(row)});
        for (const cell& c : row)
            shown.back().push_back(learns(c) ? whole(c.learnt_at) : "·");
    }
    f["map_table"] = table(header, shown);
}

// The cell of `cells` that comes first in the order `before`, which the
// text names as the only one: `claim` says so.
template <typename Order>
const cell& only_first(const std::vector<const cell*>& cells, Order before,
                       const std::string& claim)
{
    const cell* first = *std::min_element(cells.begin(), cells.end(), before);
    expect_claim(
        std::count_if(cells.begin(), cells.end(),
                      [&](const cell* c) { return !before(first, c); }) == 1,
        claim);
    return *first;
}

bool sooner(const cell* a, const cell* b)
{
    return a->learnt_at < b->learnt_at;
}

bool later(const cell* a, const cell* b)
{
    return a->learnt_at > b->learnt_at;
}

// The cells of `cells` that learn, after those of `learnt`.
void add_learning(const std::vector<cell>& cells,
                  std::vector<const cell*>& learnt)
{
    for (const cell& c : cells)
        if (learns(c))
            learnt.push_back(&c);
}

void add_map_counts(figures& f, const map_rows& rows)
{
    std::vector<const cell*> learnt;
    for (const map_row& row : rows)
        add_learning(row, learnt);
    const cell& best =
        only_first(learnt, sooner, "one cell of the map learns soonest");
    expect_claim(best.settings.rate == map_rates.to,
                 "the map's fastest run has its largest rate");
    f["map_iterations"] = whole(map_iterations);
    f["map_cells"] = whole(static_cast<long>(rows.size() * rows[0].size()));
    f["map_learnt_cells"] = whole(static_cast<long>(learnt.size()));
    f["map_most_rate"] = plain(map_rates.to);
    f["map_rate_step"] =
        plain((map_rates.to - map_rates.from) / (map_rates.steps - 1));
    f["map_momentum_step"] = plain(map_momenta.to / (map_momenta.steps - 1));
    f["map_top_momentum"] = plain(top_momentum);
    f["map_fastest"] = whole(best.learnt_at);
    f["map_fastest_momentum"] = plain(best.settings.momentum);
}

// Whether the cells of a row that learn are those from `from` to `to`.
bool learn_just(const map_row& row, map_row::const_iterator from,
                map_row::const_iterator to)
{
    return std::none_of(row.begin(), from, learns) &&
           std::all_of(from, to, learns) && std::none_of(to, row.end(), learns);
}

// From no momentum on, the rows in which every rate learns from the least
// that does up to the map's largest, that least rate never larger for more
// momentum; then the rows from velmor's momentum on, in which the rates
// learn from the smallest up to the largest that does, and none beyond.
void add_map_regions(figures& f, const map_rows& rows)
{
    const auto first_learning = [](const map_row& row) {
        return std::find_if(row.begin(), row.end(), learns);
    };
    // How many rates of a row come before the first that learns.
    const auto not_learning = [&](const map_row& row) {
        return first_learning(row) - row.begin();
    };
    std::size_t lower = 0;
    while (lower < rows.size() &&
           learn_just(rows[lower], first_learning(rows[lower]),
                      rows[lower].end()) &&
           (lower == 0 ||
            not_learning(rows[lower]) <= not_learning(rows[lower - 1])))
        ++lower;
    const std::size_t own_row = rows.size() - 2;
    expect_claim(lower == own_row,
                 "up to the momentum below velmor's, every rate learns from "
                 "the least that does, never larger with more momentum");
    for (std::size_t m = own_row; m < rows.size(); ++m) {
        const auto last =
            std::find_if(rows[m].rbegin(), rows[m].rend(), learns);
        expect_claim(learn_just(rows[m], rows[m].begin(), last.base()),
                     "from velmor's momentum on, the rates learn from the "
                     "smallest up to a largest, and none beyond");
        f[m == own_row ? "map_own_most_rate" : "map_top_most_rate"] =
            plain(std::prev(last.base())->settings.rate);
    }
    const auto smallest_learns =
        std::find_if(rows.begin(), rows.end(),
                     [](const map_row& row) { return learns(row[0]); });
    expect_claim(std::all_of(smallest_learns, rows.end(),
                             [](const map_row& row) { return learns(row[0]); }),
                 "velmor's rate learns from a momentum on");
    f["map_below_own"] = momentum_of(rows[own_row - 1]);
    f["map_no_momentum_least_rate"] =
        plain(first_learning(rows[0])->settings.rate);
    f["map_smallest_rate_momentum"] = momentum_of(*smallest_learns);
}

// The rows, from no momentum on, along which a larger rate never learns
// later; velmor's row, whose counts rise and fall.
void add_map_speeds(figures& f, const map_rows& rows)
{
    const auto steady = [](const map_row& row) {
        const auto later = [](const cell& smaller, const cell& larger) {
            return learns(smaller) &&
                   (!learns(larger) || larger.learnt_at > smaller.learnt_at);
        };
        return std::adjacent_find(row.begin(), row.end(), later) == row.end();
    };
    const auto unsteady = std::find_if_not(rows.begin(), rows.end(), steady);
    expect_claim(unsteady != rows.begin() &&
                     std::none_of(unsteady, rows.end(), steady),
                 "up to a momentum a larger rate never learns later, and "
                 "above it no row is so steady");
    const map_row& own = rows[rows.size() - 2];
    std::vector<const cell*> learnt;
    add_learning(own, learnt);
    const cell& best = only_first(
        learnt, sooner, "one cell of velmor's momentum learns soonest");
    expect_claim(best.settings.rate > own.front().settings.rate &&
                     best.learnt_at < own.front().learnt_at / 2,
                 "along velmor's momentum a larger rate learns in less than "
                 "half velmor's count");
    f["map_steady_momentum"] = momentum_of(*std::prev(unsteady));
    f["map_own_fastest"] = whole(best.learnt_at);
    f["map_own_fastest_rate"] = plain(best.settings.rate);
    f["map_own_last"] = whole(learnt.back()->learnt_at);
    expect_claim(learnt.back()->learnt_at > own.front().learnt_at,
                 "the largest rate that learns at velmor's momentum is "
                 "slower than velmor");
}

// The first starts with velmor's own settings.
void add_map_starts(figures& f)
{
    const std::vector<cell> cells =
        sweep_starts(map_starts, map_iterations, nullptr);
    std::vector<const cell*> learnt;
    add_learning(cells, learnt);
    expect_claim(learnt.size() == map_starts,
                 "every one of the first starts learns within the map's "
                 "iterations");
    const cell& best =
        only_first(learnt, sooner, "one of the first starts learns soonest");
    const cell& slowest =
        only_first(learnt, later, "one of the first starts learns last");
    f["map_starts"] = whole(map_starts);
    f["map_fastest_start"] = whole(best.settings.start);
    f["map_fastest_start_learnt"] = whole(best.learnt_at);
    f["map_slowest_start"] = whole(slowest.settings.start);
    f["map_slowest_start_learnt"] = whole(slowest.learnt_at);
}

} // namespace

std::vector<cell> sweep(const velmor::sweep_grid& grid)
{
    expect_claim(velmor::sweep_refusal(grid).empty(),
                 "the guide's sweeps are sweeps that the lab can run");
    const unsigned cores = std::max(1U, std::thread::hardware_concurrency());
    return velmor::run_sweep(grid, static_cast<int>(cores));
}

std::vector<cell> sweep_starts(std::uint32_t starts, int iterations,
                               const velmor::problem* task)
{
    return sweep({{velmor::own_learning_rate, velmor::own_learning_rate, 1},
                  {velmor::own_momentum, velmor::own_momentum, 1},
                  {1, starts, static_cast<int>(starts)},
                  iterations,
                  task});
}

void add_map(figures& f)
{
    const map_rows rows = sweep_map();
    add_map_table(f, rows);
    add_map_counts(f, rows);
    add_map_regions(f, rows);
    add_map_speeds(f, rows);
    add_map_starts(f);
}

} // namespace velmor_tools
