// SPDX-License-Identifier: MIT
// The guide's encoder and parity: when velmor's own start learns each, how
// many of the first starts do, and what the hidden units give each pattern
// once the network has learnt it.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "lab/sweep.hpp"
#include "scenario/scenario.hpp"
#include "tools/guide/figures.hpp"

namespace velmor_tools
{

namespace
{

constexpr std::uint32_t problem_starts = 1000;
constexpr int most_iterations = velmor::most_sweep_iterations;

// Trains `task` from velmor's own start to the count after which it is
// learnt, and no further; returns that count.
int train_to_learnt(const velmor::problem& task, const std::string& claim)
{
    const int learnt =
        learnt_in(&task, velmor::generator_start, most_iterations);
    expect_claim(learnt != 0, claim);
    learnt_in(&task, velmor::generator_start, learnt);
    return learnt;
}

double hidden_output(int k, std::int16_t uid)
{
    error_now(static_cast<std::int16_t>(k));
    return velmor::pu[uid]->output;
}

int bits_on(int k)
{
    return static_cast<int>(
        std::count(velmor::input_pat[k].begin(),
                   velmor::input_pat[k].begin() + velmor::feature_count, 1.0));
}

// The first starts on `task`, each figure under a name that starts with
// `name`: the fastest and the slowest to learn in one run.
learnt_span add_starts(figures& f, const std::string& name,
                       const velmor::problem& task)
{
    const learnt_span span =
        span_of(sweep_starts(problem_starts, most_iterations, &task));
    f[name + "_fastest"] = whole(span.fastest);
    f[name + "_slowest"] = whole(span.slowest);
    return span;
}

// The row of parity's table for the patterns with `on` bits on: each
// hidden output and the output of the first of them, which the others
// match.
std::vector<std::string> parity_row(int on)
{
    int first = 0;
    while (bits_on(first) != on)
        ++first;
    std::vector<std::string> row{whole(on)};
    for (std::int16_t uid = velmor::first_hidden; uid < velmor::first_output;
         ++uid) {
        const double output = hidden_output(first, uid);
        for (int k = first + 1; k < velmor::training_patterns; ++k)
            expect_claim(bits_on(k) != on ||
                             std::fabs(hidden_output(k, uid) - output) < 0.01,
                         "the patterns of parity with as many bits on get "
                         "each hidden output within 0.01");
        row.push_back(fixed(output));
    }
    error_now(static_cast<std::int16_t>(first));
    row.push_back(fixed(velmor::pu[velmor::first_output]->output));
    return row;
}

} // namespace

// Each hidden output, once the encoder is learnt, near 0 or near 1: the
// four patterns pass through the two hidden units as four codes of two
// bits.
void add_encoder(figures& f)
{
    const velmor::problem task = built_in_problem("encoder.json");
    f["encoder_learnt"] = whole(train_to_learnt(
        task, "velmor's own start learns the encoder within one run"));
    rows cells;
    std::set<std::string> codes;
    double farthest = 0.0;
    for (int k = 0; k < velmor::training_patterns; ++k) {
        std::string code;
        cells.push_back({velmor::pattern_name[k]});
        for (std::int16_t uid = velmor::first_hidden;
             uid < velmor::first_output; ++uid) {
            const double output = hidden_output(k, uid);
            cells.back().push_back(fixed(output));
            code += output > 0.5 ? "1" : "0";
            farthest = std::max(farthest, std::min(output, 1.0 - output));
        }
        cells.back().push_back(code);
        codes.insert(code);
    }
    expect_claim(codes.size() == 4,
                 "the four patterns of the encoder get four different codes");
    expect_claim(farthest < 0.2, "every hidden output of the learnt encoder "
                                 "is within 0.2 of 0 or of 1");
    std::vector<std::string> header = hidden_header("pattern");
    header.push_back("code");
    f["encoder_table"] = table(header, cells);
    f["encoder_farthest"] = fixed(farthest);
    f["problem_starts"] = whole(problem_starts);
    expect_claim(add_starts(f, "encoder", task).learnt == problem_starts,
                 "every one of the first starts learns the encoder");
}

// Once parity is learnt, the patterns with as many bits on get the same
// hidden outputs: the network counts the bits.
void add_parity(figures& f)
{
    const velmor::problem task = built_in_problem("parity.json");
    const int learnt =
        train_to_learnt(task, "velmor's own start learns parity");
    expect_claim(learnt > 100 * velmor::start_iterations,
                 "parity from velmor's own start needs over a hundred times "
                 "the default count");
    f["parity_learnt"] = whole(learnt);
    rows cells;
    for (int on = 0; on <= velmor::feature_count; ++on)
        cells.push_back(parity_row(on));
    std::vector<std::string> header = hidden_header("bits on");
    header.push_back("output");
    f["parity_table"] = table(header, cells);
    const learnt_span span = add_starts(f, "parity", task);
    expect_claim(span.learnt > problem_starts / 2 &&
                     span.learnt < problem_starts * 3 / 4,
                 "between half and three quarters of the first starts learn "
                 "parity");
    f["parity_starts_learnt"] = whole(static_cast<long>(span.learnt));
}

} // namespace velmor_tools
