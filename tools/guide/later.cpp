// SPDX-License-Identifier: MIT
// What the training record tells beyond the first Learn command: that the
// worked first step helped the Wolf, why his error climbs back above the
// report's limit and falls again, and what the hidden units detect once
// trained, after 250 and after 1,000 iterations.
#include <algorithm>
#include <cmath>
#include <vector>

#include "console/console.hpp"
#include "learning/learning.hpp"
#include "scenario/scenario.hpp"
#include "tools/guide/figures.hpp"

namespace velmor_tools
{

namespace
{

using velmor::pu;

constexpr std::size_t last_iteration = 1000;

// The figures of iteration `i` (1 is the first).
double error_at(const training_record& r, std::size_t i)
{
    return r.error[i - 1];
}

// The Wolf comes again at iteration 4: the first step, and Grandma's and
// the Woodcutter's after it, each lowered his error.
void add_step_helped(figures& f, const training_record& r)
{
    expect_claim(r.pattern[3] == wolf, "iteration 4 presents the Wolf again");
    expect_same(r.wolf_after[2], error_at(r, 4),
                "the Wolf's error after iteration 3");
    expect_claim(r.wolf_after[0] < error_at(r, 1) &&
                     r.wolf_after[1] < r.wolf_after[0] &&
                     r.wolf_after[2] < r.wolf_after[1],
                 "the first iteration lowers the Wolf's error, and the "
                 "second and third lower it further");
    f["wolf_again"] = fixed(r.wolf_after[0]);
    f["wolf_after_2"] = fixed(r.wolf_after[1]);
    f["wolf_4"] = fixed(error_at(r, 4));
    f["four_Grandma"] = fixed(error_at(r, 2));
    f["four_Woodcutter"] = fixed(error_at(r, 3));
    f["wolf_helped"] = fixed(error_at(r, 1) - error_at(r, 4));
}

// The Wolf's iterations from `from` on, to the first whose error is above
// the limit (`above`) or at most the limit; 0 when there is none.
std::size_t next_wolf(const training_record& r, std::size_t from, bool above)
{
    for (std::size_t i = from; i <= r.error.size(); ++i)
        if (r.pattern[i - 1] == wolf &&
            (error_at(r, i) > velmor::error_threshold) == above)
            return i;
    return 0;
}

// One cycle of three iterations from `first`: what each did to the Wolf's
// error.
std::string cycle(const training_record& r, std::size_t first)
{
    rows cells;
    for (std::size_t i = first; i < first + 3; ++i) {
        const double before = r.wolf_after[i - 2];
        const double after = r.wolf_after[i - 1];
        cells.push_back({whole(static_cast<long>(i)),
                         character(r.pattern[i - 1]), fixed(before),
                         fixed(after), fixed(after - before)});
    }
    return table(
        {"iteration", "presents", "the Wolf's error before", "after", "change"},
        cells);
}

// The behaviours that the Woodcutter wants and the Wolf must not do.
std::string woodcutter_not_wolf()
{
    std::vector<std::string> names;
    for (int c = 0; c < velmor::behaviour_count; ++c)
        if (velmor::target_pat[woodcutter][c] > 0.5 &&
            velmor::target_pat[wolf][c] < 0.5)
            names.emplace_back(velmor::behaviour[c]);
    return join(names);
}

void add_wolf_climb(figures& f, const training_record& r)
{
    const std::size_t below = next_wolf(r, 1, false);
    const std::size_t up = next_wolf(r, below, true);
    const std::size_t down = next_wolf(r, up, false);
    expect_claim(below > 0 && up > below && down > up &&
                     next_wolf(r, down, true) == 0,
                 "the Wolf's error falls to the limit, climbs above it, and "
                 "falls under it again for the rest of the first 1,000 "
                 "iterations");
    std::size_t low = below;
    std::size_t peak = up;
    for (std::size_t i = below; i < down; i += 3) {
        low = i < up && error_at(r, i) < error_at(r, low) ? i : low;
        peak = error_at(r, i) > error_at(r, peak) ? i : peak;
    }
    f["wolf_low"] = fixed(error_at(r, low));
    f["wolf_low_at"] = whole(static_cast<long>(low));
    f["wolf_up_at"] = whole(static_cast<long>(up));
    f["wolf_up"] = fixed(error_at(r, up));
    f["wolf_peak"] = fixed(error_at(r, peak));
    f["wolf_peak_at"] = whole(static_cast<long>(peak));
    f["wolf_down_at"] = whole(static_cast<long>(down));
    f["wolf_down"] = fixed(error_at(r, down));
    f["peak_Grandma"] = fixed(error_at(r, peak - 2));
    f["peak_Woodcutter"] = fixed(error_at(r, peak - 1));

    // The cycle in which his error crosses the limit: his own step raises
    // it, though its gradient parts alone would have lowered it, and the
    // Woodcutter's raises it more than Grandma's lowers it.
    const double own = r.wolf_after[up - 1] - error_at(r, up);
    const double by_grandma = r.wolf_after[up] - r.wolf_after[up - 1];
    const double by_woodcutter = r.wolf_after[up + 1] - r.wolf_after[up];
    expect_claim(r.pattern[up - 2] == woodcutter && r.pattern[up] == grandma &&
                     own > 0.0 && r.gradient_only[up - 1] < error_at(r, up) &&
                     by_grandma < 0.0 && by_woodcutter > -by_grandma,
                 "where the Wolf's error climbs over the limit, his own step "
                 "raises it though its gradient parts alone would lower it, "
                 "and the Woodcutter's raises it more than Grandma's lowers "
                 "it");
    expect_claim(error_at(r, up + 1) > 5 * error_at(r, up) &&
                     error_at(r, up + 2) > 5 * error_at(r, up),
                 "Grandma's and the Woodcutter's errors are many times the "
                 "Wolf's where his climbs over the limit");
    f["climb_cycle"] = cycle(r, up);
    f["climb_gradient_only"] = fixed(r.gradient_only[up - 1]);
    f["climb_Grandma"] = fixed(error_at(r, up + 1));
    f["climb_Woodcutter"] = fixed(error_at(r, up + 2));
    f["woodcutter_not_wolf"] = woodcutter_not_wolf();

    // Once Grandma and the Woodcutter are nearly learnt, every step of a
    // cycle lowers the Wolf's error.
    for (std::size_t i = down; i < down + 3; ++i)
        expect_claim(r.wolf_after[i - 1] < r.wolf_after[i - 2],
                     "in the cycle where the Wolf's error falls back under "
                     "the limit, every iteration lowers it");
    f["fall_cycle"] = cycle(r, down);
    f["fall_Grandma"] = fixed(error_at(r, down + 1));
    f["fall_Woodcutter"] = fixed(error_at(r, down + 2));

    for (std::size_t i = 1; i <= r.error.size(); ++i)
        expect_claim(r.gradient_only[i - 1] < error_at(r, i),
                     "in each of the first 1,000 iterations the gradient "
                     "parts alone would lower the error of the pattern "
                     "presented");
}

// The characters for whom a hidden unit's output is above one half.
std::vector<int> on_for(std::int16_t uid)
{
    std::vector<int> on;
    for (int k = 0; k < velmor::training_patterns; ++k) {
        error_now(static_cast<std::int16_t>(k));
        if (pu[uid]->output > 0.5)
            on.push_back(k);
    }
    return on;
}

// The feature that exactly the characters `on` have; -1 when none does.
int shared_feature(const std::vector<int>& on)
{
    for (int j = 0; j < velmor::feature_count; ++j) {
        std::vector<int> have;
        for (int k = 0; k < velmor::training_patterns; ++k)
            if (velmor::input_pat[k][j] == 1.0)
                have.push_back(k);
        if (have == on)
            return j;
    }
    return -1;
}

// The input whose link into `uid` has the largest weight.
std::int16_t strongest_input(std::int16_t uid)
{
    const velmor::link* strongest =
        pu[uid]->inlinks; // an input's, never the bias's
    for (const velmor::link* l = strongest; l; l = l->next_inlink)
        if (l->from_unit != velmor::bias_uid && l->weight > strongest->weight)
            strongest = l;
    return strongest->from_unit;
}

// What each hidden unit detects after 1,000 iterations: it is on for the
// characters that share one feature, as after 250, and its largest weight
// comes from that feature.
void add_hidden_jobs(figures& f,
                     const std::vector<std::vector<int>>& first_learn)
{
    rows jobs;
    for (std::int16_t uid = velmor::first_hidden; uid < velmor::first_output;
         ++uid) {
        const std::vector<int> on = on_for(uid);
        const int feature = shared_feature(on);
        expect_claim(on == first_learn[uid - velmor::first_hidden] &&
                         feature >= 0 && strongest_input(uid) == feature,
                     "each hidden unit is on for the characters that share "
                     "one feature, after 250 iterations as after 1,000, and "
                     "its largest weight comes from that feature");
        std::vector<std::string> names;
        names.reserve(on.size());
        for (const int k : on)
            names.push_back(character(k));
        jobs.push_back({unit_cell(uid), join(names),
                        unit_name(static_cast<std::int16_t>(feature))});
    }
    for (int k = 0; k < velmor::training_patterns; ++k)
        for (int other = 0; other < k; ++other) {
            bool differ = false;
            for (const std::vector<int>& on : first_learn)
                differ = differ || (std::count(on.begin(), on.end(), k) !=
                                    std::count(on.begin(), on.end(), other));
            expect_claim(differ, "the hidden units, on or off, answer "
                                 "differently for each character");
        }
    f["hidden_jobs"] =
        table({"hidden unit", "on (above one half) for",
               "the feature that they alone share, and its largest weight"},
              jobs);
    double farthest = 0.0;
    for (int k = 0; k < velmor::training_patterns; ++k) {
        error_now(static_cast<std::int16_t>(k));
        for (std::int16_t uid = velmor::first_output; uid < velmor::bias_uid;
             ++uid)
            farthest = std::max(
                farthest,
                std::fabs(velmor::target_pat[k][uid - velmor::first_output] -
                          pu[uid]->output));
    }
    expect_claim(farthest < 0.01, "after 1,000 iterations every output is "
                                  "within 0.01 of its target");
    f["farthest_1000"] = fixed(farthest);
}

} // namespace

std::string character(int k)
{
    return k == grandma ? "Grandma"
                        : std::string("the ").append(velmor::pattern_name[k]);
}

void add_hidden_outputs(figures& f, const std::string& name)
{
    rows cells;
    for (int k = 0; k < velmor::training_patterns + velmor::test_patterns;
         ++k) {
        error_now(static_cast<std::int16_t>(k));
        cells.push_back({character(k)});
        for (std::int16_t uid = velmor::first_hidden;
             uid < velmor::first_output; ++uid)
            cells.back().push_back(fixed(pu[uid]->output));
    }
    f[name] = table(hidden_header("character"), cells);
}

std::vector<std::string> hidden_header(const std::string& first)
{
    std::vector<std::string> header{first};
    for (std::int16_t uid = velmor::first_hidden; uid < velmor::first_output;
         ++uid)
        header.push_back(unit_cell(uid));
    return header;
}

std::vector<std::vector<int>> hidden_on()
{
    std::vector<std::vector<int>> on;
    for (std::int16_t uid = velmor::first_hidden; uid < velmor::first_output;
         ++uid)
        on.push_back(on_for(uid));
    return on;
}

void add_later_training(figures& f, training_record& r)
{
    add_step_helped(f, r);
    // The last iteration of a first Learn, named as the page's walk-through
    // names it: its pattern as the Learn report does.
    f["default_last"] =
        std::string("the ")
            .append(velmor::pattern_name[r.pattern[static_cast<std::size_t>(
                velmor::iterations - 1)]])
            .append(" pattern");
    train_until(r, last_iteration);
    add_wolf_climb(f, r);
    add_hidden_outputs(f, "hidden_1000");
    add_hidden_jobs(f, r.hidden_on_after_first_learn);
    static_assert(last_iteration == 1000, "the guide writes it 1,000");
    f["last_iteration"] = "1,000";
}

} // namespace velmor_tools
