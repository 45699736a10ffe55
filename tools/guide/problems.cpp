// SPDX-License-Identifier: MIT
// The guide's part on problems: the built-in problem files read as velmor
// --problem reads them, and runs of the lab on them; here exclusive-or
// with two hidden units and with one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "lab/lab.hpp"
#include "lab/sweep.hpp"
#include "learning/learning.hpp"
#include "scenario/scenario.hpp"
#include "tools/guide/figures.hpp"

namespace velmor_tools
{

namespace
{

// The errors of the last run, by iteration.
std::vector<double> errors;

constexpr int xor_iterations = 10000;
constexpr std::uint32_t xor_starts = 1000;

// An error near 0.08, that of an output of 0.5 for a target of 0.9 or 0.1.
bool near_halfway(double error)
{
    return error >= 0.07 && error <= 0.09;
}

// The training patterns whose recorded error is over the Learn report's
// threshold at the end of the last run.
std::vector<int> not_learnt()
{
    std::vector<int> left;
    for (int k = 0; k < velmor::training_patterns; ++k)
        if (velmor::pattern_err[k] > velmor::error_threshold)
            left.push_back(k);
    return left;
}

// The one output of a pattern, by a forward pass; and whether every hidden
// unit is off, below `off`, for it.
double output_of(int k)
{
    error_now(static_cast<std::int16_t>(k));
    return velmor::pu[velmor::first_output]->output;
}

bool hidden_all_below(int k, double off)
{
    error_now(static_cast<std::int16_t>(k));
    for (std::int16_t uid = velmor::first_hidden; uid < velmor::first_output;
         ++uid)
        if (velmor::pu[uid]->output >= off)
            return false;
    return true;
}

double mean_target(const std::vector<int>& patterns)
{
    double sum = 0.0;
    for (const int k : patterns)
        sum += velmor::target_pat[k][0];
    return sum / static_cast<double>(patterns.size());
}

std::vector<std::string> names_of(const std::vector<int>& patterns)
{
    std::vector<std::string> names;
    names.reserve(patterns.size());
    for (const int k : patterns)
        names.push_back(velmor::pattern_name[k]);
    return names;
}

// The iterations of the last run around iteration 1,000 at which the
// error and the three before it are all near 0.08, without a break:
// the first and the last; none when iteration 1,000 is not one of them.
std::pair<std::size_t, std::size_t> flat_errors()
{
    const auto flat = [](std::size_t n) {
        return n >= 4 && n <= errors.size() &&
               std::all_of(errors.begin() + static_cast<long>(n) - 4,
                           errors.begin() + static_cast<long>(n), near_halfway);
    };
    std::size_t from = 1000;
    std::size_t to = from;
    if (!flat(from))
        return {0, 0};
    while (flat(from - 1))
        --from;
    while (flat(to + 1))
        ++to;
    return {from, to};
}

// velmor's own start with two hidden units: two patterns left with one
// output halfway between their targets, both hidden units off for them.
// The output unit then sees the bias alone for both, and on the flat end
// of the sigmoid the hidden deltas are too small to turn either unit on.
void add_xor_stuck(figures& f, const velmor::problem& two)
{
    const int learnt = learnt_in(&two, velmor::generator_start, xor_iterations);
    const std::vector<int> left = not_learnt();
    expect_claim(learnt == 0 && left.size() == 2,
                 "velmor's own start leaves two patterns of exclusive-or "
                 "unlearnt with two hidden units");
    const double halfway = mean_target(left);
    for (const int k : left)
        expect_claim(std::fabs(output_of(k) - halfway) < 0.01 &&
                         hidden_all_below(k, 0.01),
                     "the two patterns left get an output halfway between "
                     "their targets, with both hidden units off");
    f["xor_left"] = join(names_of(left));
    f["xor_left_outputs"] =
        fixed(output_of(left[0])) + " and " + fixed(output_of(left[1]));
    f["xor_left_errors"] = fixed(velmor::pattern_err[left[0]]) + " and " +
                           fixed(velmor::pattern_err[left[1]]);
    f["xor_halfway"] = plain(halfway);
    const auto [flat_from, flat_to] = flat_errors();
    expect_claim(flat_from > 0 && flat_from <= 100 && flat_to > 4000,
                 "velmor's own start with two hidden units has every error "
                 "near 0.08 from within its first hundred iterations to "
                 "past 4,000");
    expect_claim(learnt_in(&two, velmor::generator_start,
                           velmor::most_sweep_iterations) == 0,
                 "velmor's own start with two hidden units does not learn "
                 "exclusive-or in a run of the most iterations");
    f["xor_flat_from"] = whole(static_cast<long>(flat_from));
    f["xor_flat_to"] = whole(static_cast<long>(flat_to));
}

// With one hidden unit velmor's own start gets the patterns for which that
// unit is off one output, the mean of their targets.
void add_xor_one(figures& f, const velmor::problem& one)
{
    learnt_in(&one, velmor::generator_start, xor_iterations);
    std::vector<int> off;
    for (int k = 0; k < velmor::training_patterns; ++k)
        if (hidden_all_below(k, 0.5))
            off.push_back(k);
    expect_claim(off.size() == 3, "velmor's own start with one hidden unit "
                                  "has it on for one pattern alone");
    const double mean = mean_target(off);
    std::vector<std::string> outputs;
    for (const int k : off) {
        expect_claim(std::fabs(output_of(k) - mean) < 0.01,
                     "the three patterns with the one hidden unit off get "
                     "the mean of their targets");
        outputs.push_back(fixed(output_of(k)));
    }
    f["xor_one_off"] = join(names_of(off));
    f["xor_one_outputs"] = join(outputs);
    f["xor_one_mean"] = fixed(mean);
}

void add_xor_starts(figures& f, const velmor::problem& two,
                    const velmor::problem& one)
{
    const std::vector<velmor::sweep_cell> with_two =
        sweep_starts(xor_starts, xor_iterations, &two);
    const learnt_span two_span = span_of(with_two);
    const std::vector<velmor::sweep_cell> with_one =
        sweep_starts(xor_starts, xor_iterations, &one);
    expect_claim(span_of(with_one).learnt == 0,
                 "none of the first starts learns exclusive-or with one "
                 "hidden unit");
    expect_claim(two_span.learnt > xor_starts * 9 / 10 &&
                     two_span.learnt < xor_starts,
                 "over nine in ten of the first starts learn exclusive-or "
                 "with two hidden units, but not all");
    f["xor_starts"] = whole(xor_starts);
    f["xor_two_learnt"] = whole(static_cast<long>(two_span.learnt));
    f["xor_two_fastest"] = whole(two_span.fastest);
    f["xor_two_slowest"] = whole(two_span.slowest);
    std::vector<std::string> never;
    for (const velmor::sweep_cell& c : with_two)
        if (c.learnt_at == 0 && never.size() < 4)
            never.push_back(whole(c.settings.start));
    f["xor_never"] = join(never);
    rows cells;
    for (std::uint32_t start = 1; start <= 4; ++start)
        cells.push_back({whole(start),
                         learnt_text(learnt_in(&two, start, xor_iterations)),
                         learnt_text(learnt_in(&one, start, xor_iterations))});
    f["xor_table"] = table(
        {"start", "two hidden units, learnt after", "one hidden unit"}, cells);
}

} // namespace

learnt_span span_of(const std::vector<velmor::sweep_cell>& cells)
{
    learnt_span span{0, 0, 0};
    for (const velmor::sweep_cell& c : cells) {
        if (c.learnt_at == 0)
            continue;
        span.fastest = span.learnt == 0 ? c.learnt_at
                                        : std::min(span.fastest, c.learnt_at);
        span.slowest = std::max(span.slowest, c.learnt_at);
        ++span.learnt;
    }
    return span;
}

velmor::problem built_in_problem(const char* file)
{
    const std::string path = std::string(VELMOR_PROBLEMS_DIR "/") + file;
    velmor::problem_reading reading = velmor::read_problem_file(path.c_str());
    if (!reading.taken) {
        std::fprintf(stderr, "guide_figures: %s: %s\n", path.c_str(),
                     reading.refusal);
        std::exit(1);
    }
    return reading.task;
}

int learnt_in(const velmor::problem* task, std::uint32_t start, int iterations)
{
    errors.clear();
    return velmor::run_lab(
        {velmor::own_learning_rate, velmor::own_momentum, start, task},
        iterations, {[] {}, [](double error) { errors.push_back(error); }});
}

std::vector<double> run_errors()
{
    return errors;
}

void add_exclusive_or(figures& f)
{
    const velmor::problem two = built_in_problem("xor.json");
    velmor::problem one = two;
    one.hidden = 1;
    add_xor_stuck(f, two);
    f["xor_behaviour"] = velmor::behaviour[0];
    add_xor_one(f, one);
    add_xor_starts(f, two, one);
    static_assert(xor_iterations == 10000, "the guide writes it 10,000");
    f["xor_iterations"] = "10,000";
}

} // namespace velmor_tools
