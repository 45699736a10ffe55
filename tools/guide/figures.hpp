// SPDX-License-Identifier: MIT
// The figures of the learner's guide (docs/guide.md), each under the name by
// which the guide's text, docs/guide.md.in, asks for it as @name@. All come
// from velmor's own engine: one network built as velmor builds it, trained
// as a Learn command trains it, read at each step. Where the guide shows a
// formula, the figures are worked out again in the engine's order and must
// equal the engine's own to the last bit, or the program fails.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "lab/sweep.hpp"
#include "network/network.hpp"
#include "scenario/problem.hpp"

namespace velmor_tools
{

using figures = std::map<std::string, std::string>;
using rows = std::vector<std::vector<std::string>>;

// The training patterns, as velmor numbers them.
inline constexpr std::int16_t wolf = 0;
inline constexpr std::int16_t grandma = 1;
inline constexpr std::int16_t woodcutter = 2;

// Six digits after the point, as velmor's reports print; a whole number
// (an input, a target of 0 or 1) plainly. A negative figure has the minus
// sign of the guide's text, U+2212, not a hyphen.
std::string fixed(double value);
std::string whole(long value);
// A value of the scenario's tables and settings as it is written there:
// 0.9, 0.2, 1.
std::string plain(double value);
// "a, b and c".
std::string join(const std::vector<std::string>& items);
// A Markdown table.
std::string table(const std::vector<std::string>& header, const rows& cells);
// Whether the guide's working and the engine's figure are the same to the
// last bit.
inline bool same_bits(double worked, double engine)
{
    return std::bit_cast<std::uint64_t>(worked) ==
           std::bit_cast<std::uint64_t>(engine);
}
// Ends the program when the guide's working differs from the engine's.
void expect_same(double worked, double engine, const std::string& what);
// Ends the program when something that the guide's words say of the
// engine's figures no longer holds: `claim` says it as the guide does.
void expect_claim(bool holds, const std::string& claim);

// The link from unit `from` to unit `to`, found along the in-list of `to`.
velmor::link* find_link(std::int16_t from, std::int16_t to);
// A unit's name in the guide, as the page names it too: its question, h1
// to h3 for the hidden units 6 to 8, its behaviour, or "bias".
std::string unit_name(std::int16_t uid);
// A hidden unit with its id, "h1 (6)"; any other unit by its id.
std::string unit_cell(std::int16_t uid);

// Every link's weight or last change (its `data`), by source and
// destination.
using link_values = std::map<std::pair<std::int16_t, std::int16_t>, double>;
// The weights and last changes of every link as they stand now.
void take(link_values& weights, link_values& changes);

// The training from a fresh start, by iteration (index 0 is iteration 1).
struct training_record {
    std::vector<std::int16_t> pattern; // the pattern presented
    std::vector<double> error;         // its error, before the weights move
    std::vector<double> wolf_after;    // the Wolf's error just after it
    // The error of the pattern presented, had the iteration moved each
    // weight by its gradient part (temp1) alone, without the momentum part.
    std::vector<double> gradient_only;
    // For each hidden unit, the characters (0 Wolf, 1 Grandma, 2
    // Woodcutter) for whom its output is above one half after the first
    // Learn command.
    std::vector<std::vector<int>> hidden_on_after_first_learn;
};
// The Wolf's (or another pattern's) error as the network stands now, by a
// forward pass as Recognize makes one; it changes no weight.
double error_now(std::int16_t pattern);
// Records the iteration that bp_learn has just run on `presented`, from the
// weights and last changes it began with; the units still hold its pass.
void record_iteration(training_record& r, std::int16_t presented,
                      const link_values& weights, const link_values& changes);
// Runs iterations as a Learn command does until `r` holds `iterations`.
void train_until(training_record& r, std::size_t iterations);

// The links whose change the guide shows, in the order the engine changes
// them: the output layer's in-lists first, then the hidden layer's.
inline constexpr std::pair<std::int16_t, std::int16_t> shown_links[] = {
    {6, 9}, {16, 9}, {8, 15}, {16, 15}, {3, 6}, {0, 6}, {16, 6}};

// The slope of the Wolf's error along each of the shown links' weights
// before the first iteration, by the engine's forward pass on the weight
// nudged up and down; add_slopes writes them beside the deltas that the
// first iteration then sets.
struct error_slope {
    double up;    // the error with the weight nudged up
    double down;  // and down
    double slope; // (up - down) / (2 * nudge)
};
std::vector<error_slope> error_slopes();
void add_slopes(figures& f, const std::vector<error_slope>& slopes);

// The hidden units' outputs for each character, and each test pattern
// after them, by a forward pass, as a table under the name `name`.
void add_hidden_outputs(figures& f, const std::string& name);
// The head of a table with a column for each hidden unit after `first`.
std::vector<std::string> hidden_header(const std::string& first);
// A character as a sentence names it: "the Wolf", "Grandma".
std::string character(int k);
// For each hidden unit, the characters for whom its output is above one
// half.
std::vector<std::vector<int>> hidden_on();

// In the order in which they train the network, from a fresh start:
void add_network(figures& f);         // the units and links as built
void add_training_set(figures& f);    // the scenario's two tables
void add_first_iterations(figures& f, // iterations 1 and 2, worked through
                          training_record& r);
void add_learn_and_recognize(figures& f, // the rest of two Learn commands
                             training_record& r);
void add_later_training(figures& f,          // to iteration 1,000: the Wolf's
                        training_record& r); // climb, the hidden units' jobs
// Runs of the lab from fresh networks, which leave the engine with other
// settings and another network: last.
void add_experiments(figures& f);
// Sweeps of the lab over rates and momenta, and over the first starts.
void add_map(figures& f);
// The built-in problems of scenario/problems, each trained by the lab from
// fresh networks with velmor's own settings: last too.
void add_exclusive_or(figures& f);
void add_encoder(figures& f);
void add_parity(figures& f);
void add_test_pattern(figures& f);

// A run's learnt count as the guide's tables give it: "not learnt" for 0.
std::string learnt_text(int count);
// The cells of a sweep that the lab can run, run on every core.
std::vector<velmor::sweep_cell> sweep(const velmor::sweep_grid& grid);
// The starts 1 to `starts` with velmor's own rate and momentum, each run
// `iterations` long on `task` (velmor's story when null).
std::vector<velmor::sweep_cell>
sweep_starts(std::uint32_t starts, int iterations, const velmor::problem* task);
// The learnt counts of `cells`, 0 where a cell never learns: the least and
// the largest other than 0, and how many are not 0.
struct learnt_span {
    int fastest;
    int slowest;
    std::size_t learnt;
};
learnt_span span_of(const std::vector<velmor::sweep_cell>& cells);
// The built-in problem in the file of that name in scenario/problems, as
// velmor --problem reads it; the program ends when it is refused.
velmor::problem built_in_problem(const char* file);
// A run of the lab on `task` (velmor's story when null) from `start` with
// velmor's own rate and momentum, `iterations` long: run_lab's learnt
// count. The units then hold the network as the run leaves it.
int learnt_in(const velmor::problem* task, std::uint32_t start, int iterations);
// The errors of the last run of learnt_in, by iteration: a copy, which the
// next run leaves as it is.
std::vector<double> run_errors();

// The picture of the network as built: units and their in-lists.
std::string network_svg();

// The guide: `text` with every @name@ replaced by its figure; fails on a
// name without a figure, or a figure that the text does not use.
std::string fill_in(const std::string& text, const figures& f);

} // namespace velmor_tools
