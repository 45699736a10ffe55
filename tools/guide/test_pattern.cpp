// SPDX-License-Identifier: MIT
// The guide's test pattern: velmor's story with the Wolf in Grandma's
// clothes measured beside it (scenario/problems/story_test.json), what the
// network makes of him after 250 and after 1,000 iterations, and which of
// its weights decide it.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "learning/learning.hpp"
#include "scenario/scenario.hpp"
#include "tools/guide/figures.hpp"

namespace velmor_tools
{

namespace
{

using velmor::pu;

// The counts of one Learn command and of four, as the guide's earlier
// sections read the hidden units after them.
constexpr int early_iterations = velmor::start_iterations;
constexpr int late_iterations = 1000;

// The first test pattern's row of the tables: the row after the training
// patterns.
std::int16_t test_row()
{
    return static_cast<std::int16_t>(velmor::training_patterns);
}

std::vector<std::int16_t> features_of(int row)
{
    std::vector<std::int16_t> yes;
    for (int j = 0; j < velmor::feature_count; ++j)
        if (velmor::input_pat[row][j] == 1.0)
            yes.push_back(static_cast<std::int16_t>(j));
    return yes;
}

bool has_all(int row, int of)
{
    const std::vector<std::int16_t> has = features_of(row);
    const std::vector<std::int16_t> wanted = features_of(of);
    return std::includes(has.begin(), has.end(), wanted.begin(), wanted.end());
}

std::string feature_names(const std::vector<std::int16_t>& features)
{
    std::vector<std::string> names;
    names.reserve(features.size());
    for (const std::int16_t j : features)
        names.push_back(unit_name(j));
    return join(names);
}

// Each hidden unit on (above one half) or off for a row.
std::vector<bool> code_of(int row)
{
    error_now(static_cast<std::int16_t>(row));
    std::vector<bool> code;
    for (std::int16_t uid = velmor::first_hidden; uid < velmor::first_output;
         ++uid)
        code.push_back(pu[uid]->output > 0.5);
    return code;
}

// The training patterns whose hidden units are on and off as the test
// pattern's are.
std::vector<int> same_code()
{
    std::vector<int> same;
    for (int k = 0; k < velmor::training_patterns; ++k)
        if (code_of(k) == code_of(test_row()))
            same.push_back(k);
    return same;
}

// What a forward pass of the test pattern gives, as the network stands.
struct test_reading {
    double error;
    std::vector<double> hidden;     // by hidden unit
    std::vector<double> outputs;    // by behaviour
    std::vector<std::string> above; // the behaviours above one half
};

test_reading read_test()
{
    test_reading r{error_now(test_row()), {}, {}, {}};
    for (std::int16_t uid = velmor::first_hidden; uid < velmor::first_output;
         ++uid)
        r.hidden.push_back(pu[uid]->output);
    for (std::int16_t uid = velmor::first_output; uid < velmor::bias_uid;
         ++uid) {
        r.outputs.push_back(pu[uid]->output);
        if (pu[uid]->output > 0.5)
            r.above.push_back(unit_name(uid));
    }
    return r;
}

void add_outputs(figures& f, const test_reading& early,
                 const test_reading& late)
{
    rows cells;
    std::vector<std::string> grandmas;
    for (int c = 0; c < velmor::behaviour_count; ++c) {
        cells.push_back({velmor::behaviour[c], fixed(early.outputs[c]),
                         fixed(late.outputs[c]),
                         plain(velmor::target_pat[test_row()][c])});
        if (velmor::target_pat[grandma][c] > 0.5)
            grandmas.push_back(velmor::behaviour[c]);
    }
    expect_claim(late.above == grandmas,
                 "after 1,000 iterations the outputs above one half for the "
                 "Wolf in Grandma's clothes are Grandma's behaviours");
    expect_claim(late.error > early.error,
                 "the error of the Wolf in Grandma's clothes grows from 250 "
                 "to 1,000 iterations");
    f["test_outputs"] = table(
        {"behaviour", "after 250", "after 1,000", "the Wolf's target"}, cells);
    f["test_above_early"] = join(early.above);
    f["test_above_late"] = join(late.above);
    f["test_error_early"] = fixed(early.error);
    f["test_error_late"] = fixed(late.error);
}

// The hidden unit that is on for `on` and off for `off`, after 1,000
// iterations: the only one.
std::int16_t unit_telling(int on, int off)
{
    std::vector<std::int16_t> telling;
    for (std::int16_t uid = velmor::first_hidden; uid < velmor::first_output;
         ++uid)
        if (code_of(on)[uid - velmor::first_hidden] &&
            !code_of(off)[uid - velmor::first_hidden])
            telling.push_back(uid);
    expect_claim(telling.size() == 1, "one hidden unit is on for the Wolf "
                                      "and off for Grandma, one the other way");
    return telling[0];
}

// The features of pattern `k` that pattern `not_of` has not; with
// `not_of` -1, that no other training pattern has.
std::vector<std::int16_t> features_only(int k, int not_of)
{
    std::vector<std::int16_t> only;
    for (const std::int16_t j : features_of(k)) {
        bool elsewhere = false;
        for (int other = 0; other < velmor::training_patterns; ++other)
            elsewhere =
                elsewhere || (other != k && (not_of < 0 || other == not_of) &&
                              velmor::input_pat[other][j] == 1.0);
        if (!elsewhere)
            only.push_back(j);
    }
    return only;
}

// The weights into the Wolf's hidden unit and Grandma's from the features
// that Grandma has and the Wolf has not, and from the Wolf's own feature.
void add_weights(figures& f, const test_reading& early,
                 const test_reading& late)
{
    const std::int16_t wolf_unit = unit_telling(wolf, grandma);
    const std::int16_t grandma_unit = unit_telling(grandma, wolf);
    const std::vector<std::int16_t> grandmas = features_only(grandma, wolf);
    const std::vector<std::int16_t> own = features_only(wolf, -1);
    rows cells;
    double against = 0.0;
    for (const std::int16_t j : grandmas) {
        const double into_wolfs = find_link(j, wolf_unit)->weight;
        expect_claim(into_wolfs < 0 && find_link(j, grandma_unit)->weight > 0,
                     "Grandma's features weigh against the Wolf's hidden unit "
                     "and for Grandma's");
        against += into_wolfs;
    }
    expect_claim(grandmas.size() == 2 && own.size() == 1 &&
                     find_link(own[0], wolf_unit)->weight < -against,
                 "the two features that Grandma has and the Wolf has not "
                 "together weigh more against the Wolf's hidden unit than "
                 "his own one feature for it");
    for (const std::int16_t j : features_of(test_row()))
        cells.push_back({unit_name(j), fixed(find_link(j, wolf_unit)->weight),
                         fixed(find_link(j, grandma_unit)->weight)});
    const std::size_t h =
        static_cast<std::size_t>(wolf_unit - velmor::first_hidden);
    expect_claim(early.hidden[h] > 0.5 && late.hidden[h] < 0.5,
                 "the Wolf's hidden unit is on for the Wolf in Grandma's "
                 "clothes after 250 iterations and off after 1,000");
    f["test_weights"] = table({"feature", "weight into " + unit_name(wolf_unit),
                               "into " + unit_name(grandma_unit)},
                              cells);
    f["test_wolf_unit"] = unit_name(wolf_unit);
    f["test_grandma_unit"] = unit_name(grandma_unit);
    f["test_grandma_features"] = feature_names(grandmas);
    f["test_wolf_feature"] = unit_name(own[0]);
    f["test_wolf_unit_early"] = fixed(early.hidden[h]);
    f["test_wolf_unit_late"] = fixed(late.hidden[h]);
}

} // namespace

void add_test_pattern(figures& f)
{
    const velmor::problem task = built_in_problem("story_test.json");
    learnt_in(&task, velmor::generator_start, early_iterations);
    expect_claim(velmor::test_patterns == 1 && has_all(test_row(), wolf) &&
                     has_all(test_row(), grandma),
                 "the Wolf in Grandma's clothes has every feature of the "
                 "Wolf and of Grandma");
    expect_claim(same_code().empty(),
                 "after 250 iterations the hidden units answer for the Wolf "
                 "in Grandma's clothes as for no character");
    const test_reading early = read_test();
    learnt_in(nullptr, velmor::generator_start, late_iterations);
    const std::vector<double> story = run_errors();
    learnt_in(&task, velmor::generator_start, late_iterations);
    expect_claim(run_errors() == story,
                 "velmor's story with a test pattern trains as velmor does");
    expect_claim(same_code() == std::vector<int>{grandma},
                 "after 1,000 iterations the hidden units answer for the "
                 "Wolf in Grandma's clothes as for Grandma alone");
    const test_reading late = read_test();
    add_outputs(f, early, late);
    add_weights(f, early, late);
    add_hidden_outputs(f, "test_hidden");
    rows shares;
    for (int k = 0; k < velmor::training_patterns; ++k) {
        std::vector<std::int16_t> both;
        for (const std::int16_t j : features_of(k))
            if (velmor::input_pat[test_row()][j] == 1.0)
                both.push_back(j);
        shares.push_back({character(k), feature_names(both)});
    }
    f["test_shares"] =
        table({"character", "the features he shares with them"}, shares);
    f["test_name"] = velmor::pattern_name[test_row()];
}

} // namespace velmor_tools
