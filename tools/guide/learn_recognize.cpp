// SPDX-License-Identifier: MIT
// The rest of two Learn commands of the default count, after the first two
// iterations: the errors that their reports print, where each pattern's
// error first falls below the report's limit, and what Recognize makes of
// the Woodcutter's answers, and of six noes, after the first command.
#include <vector>

#include "console/console.hpp"
#include "learning/learning.hpp"
#include "scenario/scenario.hpp"
#include "tools/guide/figures.hpp"

namespace velmor_tools
{

namespace
{

using velmor::pattern_name;
using velmor::pu;

constexpr std::int16_t woodcutter = 2;

// The error of the pattern presented, by iteration (1 is the first); the
// first two iterations, Wolf and Grandma, ran and recorded theirs before.
struct curve {
    std::vector<std::int16_t> pattern{0, 1};
    std::vector<double> error{velmor::pattern_err[0], velmor::pattern_err[1]};
};

void train_until(curve& c, std::size_t iterations)
{
    while (c.error.size() < iterations) {
        c.pattern.push_back(velmor::pattern);
        velmor::bp_learn(pu, 1);
        c.error.push_back(velmor::pattern_err[c.pattern.back()]);
    }
}

// The first iteration in which pattern k's error is at most the limit.
std::string first_below(const curve& c, int k)
{
    for (std::size_t i = 0; i < c.error.size(); ++i)
        if (c.pattern[i] == k && c.error[i] <= velmor::error_threshold)
            return whole(static_cast<long>(i + 1));
    return "none";
}

// The errors that a Learn report judges.
void add_report(figures& f, const std::string& command)
{
    for (int k = 0; k < velmor::training_patterns; ++k)
        f[command + "_" + pattern_name[k]] = fixed(velmor::pattern_err[k]);
}

// How often the iterations so far presented each pattern.
void add_presented(figures& f, const curve& c)
{
    for (int k = 0; k < velmor::training_patterns; ++k) {
        long presented = 0;
        for (const std::int16_t shown : c.pattern)
            presented += shown == k ? 1 : 0;
        f[std::string("presented_") + pattern_name[k]] = whole(presented);
    }
}

// Runs the answers through the network as Recognize does.
void recognize(const double (&answers)[velmor::feature_count])
{
    for (int j = 0; j < velmor::feature_count; ++j)
        velmor::input_pat[velmor::recognition_row][j] = answers[j];
    velmor::init_input_units(pu, velmor::recognition_row);
    velmor::propagate(pu);
}

double highest_output()
{
    double highest = 0.0;
    for (std::int16_t uid = velmor::first_output; uid < velmor::bias_uid; ++uid)
        highest = pu[uid]->output > highest ? pu[uid]->output : highest;
    return highest;
}

void add_woodcutter(figures& f)
{
    recognize(velmor::input_pat[woodcutter]);
    std::vector<std::vector<std::string>> rows;
    for (std::int16_t uid = velmor::first_output; uid < velmor::bias_uid;
         ++uid) {
        const bool above = pu[uid]->output > velmor::testval;
        rows.push_back({whole(uid), unit_name(uid), fixed(pu[uid]->output),
                        above ? "yes: printed" : "no"});
    }
    f["woodcutter_outputs"] = table(
        {"output unit", "behaviour", "output", "above the threshold?"}, rows);
    f["flirts"] = fixed(pu[velmor::bias_uid - 1]->output);
}

// The behaviours above `threshold`, with their outputs, as the guide's text
// lists them: "Approaches (0.641085) and Offers Food (0.641614)".
std::string above(double threshold)
{
    std::vector<std::string> printed;
    for (std::int16_t uid = velmor::first_output; uid < velmor::bias_uid; ++uid)
        if (pu[uid]->output > threshold)
            printed.push_back(unit_name(uid) + " (" + fixed(pu[uid]->output) +
                              ")");
    return join(printed);
}

void add_six_noes(figures& f)
{
    recognize({0, 0, 0, 0, 0, 0});
    double threshold = velmor::testval;
    long marks = 0;
    for (; above(threshold).empty(); ++marks)
        threshold = threshold - velmor::threshold_step;
    f["noes_marks"] = whole(marks);
    f["noes_marks_line"] = std::string(static_cast<std::size_t>(marks), '?');
    f["noes_threshold"] = plain(threshold);
    f["noes_printed"] = above(threshold);
    f["noes_highest"] = fixed(highest_output());
}

} // namespace

void add_learn_and_recognize(figures& f)
{
    curve c;
    const auto count = static_cast<std::size_t>(velmor::iterations);
    train_until(c, count);
    add_report(f, "first");
    add_presented(f, c);
    add_woodcutter(f);
    add_six_noes(f);
    train_until(c, 2 * count);
    add_report(f, "second");
    for (int k = 0; k < velmor::training_patterns; ++k)
        f[std::string("below_") + pattern_name[k]] = first_below(c, k);
    f["two_counts"] = whole(static_cast<long>(2 * count));
}

} // namespace velmor_tools
