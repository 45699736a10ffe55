// SPDX-License-Identifier: MIT
// The rest of two Learn commands of the default count, after the first two
// iterations: the errors that their reports print, where each pattern's
// error first falls below the report's limit, and what Recognize makes of
// the Woodcutter's answers, and of six noes, after the first command.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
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

// The first iteration in which pattern k's error is at most the limit; 0
// when there is none.
long first_below(const training_record& c, int k)
{
    for (std::size_t i = 0; i < c.error.size(); ++i)
        if (c.pattern[i] == k && c.error[i] <= velmor::error_threshold)
            return static_cast<long>(i + 1);
    return 0;
}

// The learning curve as the guide tells it: the Wolf's error falls to the
// limit within the first Learn command, Grandma's and the Woodcutter's
// just after it, within a tenth more iterations.
void add_curve(figures& f, const training_record& c)
{
    const long count = velmor::iterations;
    for (int k = 0; k < velmor::training_patterns; ++k) {
        const long below = first_below(c, k);
        expect_claim(k == wolf ? below > 0 && below <= count
                               : below > count && below <= count + count / 10,
                     "the Wolf's error reaches the limit within the first "
                     "Learn command, Grandma's and the Woodcutter's just "
                     "after it");
        f[std::string("below_") + pattern_name[k]] = whole(below);
    }
}

// The first report names Grandma and the Woodcutter, just above the limit,
// and not the Wolf; the second names none.
void check_reports(const double (&first)[velmor::training_capacity])
{
    const double limit = velmor::error_threshold;
    for (int k = 0; k < velmor::training_patterns; ++k) {
        expect_claim(k == wolf ? first[k] <= limit
                               : first[k] > limit && first[k] < 2 * limit,
                     "after the first Learn command the Wolf's error is "
                     "below the limit, Grandma's and the Woodcutter's just "
                     "above it");
        expect_claim(velmor::pattern_err[k] <= limit,
                     "after the second Learn command all three errors are "
                     "below the limit");
    }
}

// Grandma and the Woodcutter want the same behaviours except Kisses on
// Cheek, which Grandma wants, and Flirts with Woodcutter; and both are
// kindly.
void check_grandma_and_woodcutter()
{
    std::vector<std::string> differ;
    for (int c = 0; c < velmor::behaviour_count; ++c)
        if (velmor::target_pat[grandma][c] != velmor::target_pat[woodcutter][c])
            differ.emplace_back(velmor::behaviour[c]);
    constexpr int kindly = 3;
    constexpr int kisses = 4;
    expect_claim(
        join(differ) == "Kisses on Cheek and Flirts with Woodcutter" &&
            velmor::target_pat[grandma][kisses] >
                velmor::target_pat[woodcutter][kisses] &&
            unit_name(kindly) == "Kindly?" &&
            velmor::input_pat[grandma][kindly] == 1.0 &&
            velmor::input_pat[woodcutter][kindly] == 1.0,
        "Grandma and the Woodcutter want the same behaviours except Kisses "
        "on Cheek, Grandma's, and Flirts with Woodcutter, and both are "
        "kindly");
}

// The errors that a Learn report judges.
void add_report(figures& f, const std::string& command)
{
    for (int k = 0; k < velmor::training_patterns; ++k)
        f[command + "_" + pattern_name[k]] = fixed(velmor::pattern_err[k]);
}

// How often the iterations so far presented each pattern.
void add_presented(figures& f, const training_record& c)
{
    for (int k = 0; k < velmor::training_patterns; ++k) {
        long presented = 0;
        for (const std::int16_t shown : c.pattern)
            presented += shown == k ? 1 : 0;
        f[std::string("presented_") + pattern_name[k]] = whole(presented);
    }
}

// Runs the answers through the network as Recognize does.
void recognize(const std::array<double, velmor::feature_capacity>& answers)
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

// The behaviours above the threshold, in the order of the output units.
std::vector<std::int16_t> printed(double threshold)
{
    std::vector<std::int16_t> uids;
    for (std::int16_t uid = velmor::first_output; uid < velmor::bias_uid; ++uid)
        if (pu[uid]->output > threshold)
            uids.push_back(uid);
    return uids;
}

// The Woodcutter's answers as Recognize takes them ("y,n,n,y,n,y"), and the
// features he has ("Big Ears, Kindly and Handsome").
void add_woodcutter_answers(figures& f)
{
    std::string replies;
    std::vector<std::string> features;
    for (int j = 0; j < velmor::feature_count; ++j) {
        const bool yes = velmor::input_pat[woodcutter][j] == 1.0;
        replies += std::string(j == 0 ? "" : ",") + (yes ? "y" : "n");
        if (yes) {
            std::string name = unit_name(static_cast<std::int16_t>(j));
            name.erase(name.find('?'));
            features.push_back(name);
        }
    }
    expect_claim(features.size() == 3,
                 "the Woodcutter has three of the features and not the "
                 "other three");
    f["woodcutter_replies"] = replies;
    f["woodcutter_yes"] = join(features);
}

// After the second Learn command, his answers bring out exactly the three
// behaviours that his targets want.
void check_woodcutter_learnt()
{
    recognize(velmor::input_pat[woodcutter]);
    std::vector<std::int16_t> wanted;
    for (std::int16_t uid = velmor::first_output; uid < velmor::bias_uid; ++uid)
        if (velmor::target_pat[woodcutter][uid - velmor::first_output] > 0.5)
            wanted.push_back(uid);
    expect_claim(wanted.size() == 3 && printed(velmor::testval) == wanted,
                 "after a second Learn command the Woodcutter's answers "
                 "bring out all three of his behaviours");
}

void add_woodcutter(figures& f)
{
    recognize(velmor::input_pat[woodcutter]);
    const double flirts = pu[velmor::bias_uid - 1]->output;
    expect_claim(std::strcmp(velmor::behaviour[velmor::behaviour_count - 1],
                             "Flirts with Woodcutter") == 0 &&
                     flirts < velmor::testval &&
                     flirts > velmor::testval - 0.05,
                 "after one Learn command the Woodcutter's output for "
                 "Flirts with Woodcutter is just below the threshold");
    std::vector<std::vector<std::string>> rows;
    for (std::int16_t uid = velmor::first_output; uid < velmor::bias_uid;
         ++uid) {
        const bool above = pu[uid]->output > velmor::testval;
        rows.push_back({whole(uid), unit_name(uid), fixed(pu[uid]->output),
                        above ? "yes: printed" : "no"});
    }
    f["woodcutter_outputs"] = table(
        {"output unit", "behaviour", "output", "above the threshold?"}, rows);
    f["flirts"] = fixed(flirts);
}

// The behaviours above `threshold`, with their outputs, as the guide's text
// lists them: "Approaches (0.641085) and Offers Food (0.641614)".
std::string above(double threshold)
{
    std::vector<std::string> names;
    for (const std::int16_t uid : printed(threshold))
        names.push_back(unit_name(uid) + " (" + fixed(pu[uid]->output) + ")");
    return join(names);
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
    expect_claim(highest_output() < velmor::testval - 0.1,
                 "with six noes no output comes near the threshold");
    // The threshold that the marks lowered is the decimal one, up to the
    // last bits of the sum; no output lies so close that they would count.
    for (std::int16_t uid = velmor::first_output; uid < velmor::bias_uid; ++uid)
        expect_claim(std::fabs(pu[uid]->output - threshold) > 1e-9,
                     "the threshold is lowered to " + plain(threshold) +
                         ", and the bits of the sum do not matter");
    for (int k = 0; k < velmor::training_patterns; ++k) {
        double features = 0.0;
        for (const double answer : velmor::input_pat[k])
            features += answer;
        expect_claim(features > 0.0, "the network has never seen a "
                                     "character without any of the features");
    }
}

} // namespace

void add_learn_and_recognize(figures& f, training_record& r)
{
    const auto count = static_cast<std::size_t>(velmor::iterations);
    train_until(r, count);
    add_report(f, "first");
    add_hidden_outputs(f, "hidden_250");
    r.hidden_on_after_first_learn = hidden_on();
    double first[velmor::training_capacity];
    std::copy(std::begin(velmor::pattern_err), std::end(velmor::pattern_err),
              first);
    add_presented(f, r);
    add_woodcutter_answers(f);
    add_woodcutter(f);
    add_six_noes(f);
    train_until(r, 2 * count);
    add_report(f, "second");
    check_reports(first);
    check_grandma_and_woodcutter();
    check_woodcutter_learnt();
    add_curve(f, r);
    f["two_counts"] = whole(static_cast<long>(2 * count));
}

} // namespace velmor_tools
