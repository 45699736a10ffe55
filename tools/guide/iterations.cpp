// SPDX-License-Identifier: MIT
// The first two training iterations from a fresh start, worked through: the
// Wolf's forward pass, its error, the deltas and the weight changes of the
// first iteration; then the momentum part of the second, Grandma's.
//
// The engine's view (view/iteration_record.hpp) works out every iteration
// for the page; this working of the first two is the guide's own, kept as
// an independent check: each figure here is formed from the formulas as the
// guide states them and must equal the engine's to the last bit, so a fault
// in the passes or in the view's terms cannot go into the guide unseen.
#include <cctype>
#include <cmath>
#include <iterator>
#include <utility>

#include "console/console.hpp"
#include "learning/learning.hpp"
#include "scenario/scenario.hpp"
#include "tools/guide/figures.hpp"

namespace velmor_tools
{

namespace
{

using velmor::pu;

const std::int16_t shown_hidden = velmor::first_hidden;
const auto last_output = static_cast<std::int16_t>(velmor::bias_uid - 1);

static_assert(std::size(shown_links) == 7, "the guide shows seven links");

// A question as a sentence says it: "big ears" for "Big Ears?".
std::string in_words(std::int16_t uid)
{
    std::string words;
    for (const char c : unit_name(uid))
        if (c != '?')
            words +=
                static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return words;
}

std::string link_name(std::int16_t from, std::int16_t to)
{
    return whole(from) + " to " + whole(to);
}

// The unit id less the first output's id gives the column of the Wolf's targets: with outputs from
// 9, unit 12 reads column 3. A hidden or input unit would index before the row, so pass output
// units alone.
double target(std::int16_t uid)
{
    return velmor::target_pat[wolf][uid - velmor::first_output];
}

// The net input of a unit, summed along its in-list as out_f sums it; the
// steps go into `steps` when it is given.
double net_input(std::int16_t uid, rows* steps)
{
    // Terms are added one by one in in-list order because floating-point sums depend on the order
    // of addition, and add_forward compares the output worked from this sum with the engine's to
    // the last bit.
    double sum = 0.0;
    for (const velmor::link* l = pu[uid]->inlinks; l; l = l->next_inlink) {
        const double out = pu[l->from_unit]->output;
        const double term = out * l->weight;
        sum = term + sum;
        if (steps)
            steps->push_back({link_name(l->from_unit, uid), fixed(out),
                              fixed(l->weight), fixed(term), fixed(sum)});
    }
    return sum;
}

// Runs a forward pass for the Wolf and works it out again from the links' present weights. It has
// to come before the first bp_learn, since net_input would otherwise read weights that the
// iteration has already moved.
void add_forward(figures& f)
{
    velmor::init_input_units(pu, wolf);
    velmor::propagate(pu);
    std::vector<std::string> yes;
    std::vector<std::string> no;
    std::vector<std::string> features;
    for (std::int16_t j = 0; j < velmor::first_hidden; ++j) {
        (pu[j]->output == 1.0 ? yes : no).push_back(whole(j));
        // The same test picks the words for the sentence, so wolf_features names the inputs of
        // wolf_yes in the same order.
        if (pu[j]->output == 1.0)
            features.push_back(in_words(j));
    }
    f["wolf_yes"] = join(yes);
    f["wolf_no"] = join(no);
    f["wolf_features"] = join(features);

    rows steps;
    const double sum = net_input(shown_hidden, &steps);
    f["net_terms_6"] = table({"link", "output of the source", "weight",
                              "output × weight", "sum so far"},
                             steps);
    f["net_6"] = fixed(sum);
    // The middle step of the output 1 / (exp(-net) + 1): a net input of 0 gives 1 here and an
    // output of 0.5, and a larger net input gives a smaller value here and a higher output.
    f["exp_6"] = fixed(std::exp(-sum));
    f["out_6"] = fixed(pu[shown_hidden]->output);

    rows hidden;
    rows output;
    double squares = 0.0;
    // Covers the hidden units and then the outputs, stopping before the bias. Each net input is
    // worked from source outputs that the one pass above has already set.
    for (std::int16_t uid = velmor::first_hidden; uid < velmor::bias_uid;
         ++uid) {
        const double net = net_input(uid, nullptr);
        const double o = pu[uid]->output;
        expect_same(1.0 / (std::exp(-net) + 1.0), o,
                    "the output of unit " + whole(uid));
        expect_claim(o > 0.5, "the untrained network's every output is high, "
                              "above one half, for the Wolf");
        // Hidden units have no target, so they leave the loop here, before target() would be asked
        // for a column below 0.
        if (uid < velmor::first_output) {
            hidden.push_back({unit_cell(uid), fixed(net), fixed(o)});
            continue;
        }
        const double temp = target(uid) - o;
        const bool first_three = uid < velmor::first_output + 3;
        // With target 1 an output of 0.96 passes, as t − o is 0.04, and 0.94 fails; with target 0
        // an output of 0.6 passes, as t − o is -0.6.
        expect_claim(first_three ? target(uid) > 0.5 && std::fabs(temp) < 0.05
                                 : target(uid) < 0.5 && temp < -0.5,
                     "the Wolf wants the first three behaviours high, which "
                     "are nearly right, and the other four low, which are "
                     "far too high");
        squares = temp * temp + squares;
        output.push_back({whole(uid), unit_name(uid), fixed(net), fixed(o),
                          plain(target(uid)), fixed(temp), fixed(temp * temp)});
    }
    f["hidden_forward"] = table({"unit", "net input", "output"}, hidden);
    f["output_forward"] = table({"unit", "behaviour", "net input", "output o",
                                 "target t", "t − o", "(t − o)²"},
                                output);
    f["squares"] = fixed(squares);
    const double error = velmor::pattern_error(wolf, pu);
    // The error is half the sum of the squares: squares that add up to 3.0 make an error of 1.5.
    expect_same(squares / 2.0, error, "the Wolf's error");
    f["wolf_error"] = fixed(error);
}

// Needs the deltas that bp_learn has just set, and the outputs of the same pass, which stay in the
// units after the weights have moved.
void add_output_deltas(figures& f)
{
    rows deltas;
    for (std::int16_t uid = velmor::first_output; uid < velmor::bias_uid;
         ++uid) {
        const double o = pu[uid]->output;
        const double temp1 = target(uid) - o;
        const double temp2 = 1.0 - o;
        // Multiplied from left to right, since another grouping could round differently and fail
        // the exact comparison. For o = 0.9 and t = 0 this is 0.9 × -0.9 × 0.1 = -0.081.
        const double delta = o * temp1 * temp2;
        expect_same(delta, pu[uid]->delta, "the delta of unit " + whole(uid));
        expect_claim(uid < velmor::first_output + 3 ? std::fabs(delta) < 0.005
                                                    : delta < -0.05,
                     "the deltas of units 9 to 11 are tiny and those of "
                     "units 12 to 15 large and negative");
        deltas.push_back(
            {whole(uid), fixed(o), fixed(temp1), fixed(temp2), fixed(delta)});
    }
    f["output_deltas"] = table(
        {"unit", "output o", "t − o", "1 − o", "delta = o × (t − o) × (1 − o)"},
        deltas);
    f["delta_9"] = fixed(pu[velmor::first_output]->delta);
    f["delta_15"] = fixed(pu[last_output]->delta);
}

// `before` holds every weight as it was when the iteration began.
using weights = link_values;

// Works each hidden delta back from the output deltas along the unit's out-list, so those deltas
// must already be set.
void add_hidden_deltas(figures& f, const weights& before)
{
    rows hidden;
    for (std::int16_t uid = velmor::first_hidden; uid < velmor::first_output;
         ++uid) {
        rows steps;
        double error_sum = 0.0;
        for (const velmor::link* l = pu[uid]->outlinks; l;
             l = l->next_outlink) {
            const double delta = pu[l->to_unit]->delta;
            // The weight comes from the snapshot, not from l->weight: by now bp_learn has moved
            // the links into the outputs, while the engine's hidden deltas rest on the weights
            // from before the move.
            const double weight = before.at({uid, l->to_unit});
            error_sum = delta * weight + error_sum;
            steps.push_back({link_name(uid, l->to_unit), fixed(delta),
                             fixed(weight), fixed(delta * weight),
                             fixed(error_sum)});
        }
        const double o = pu[uid]->output;
        const double delta = o * (1.0 - o) * error_sum;
        expect_same(delta, pu[uid]->delta, "the delta of unit " + whole(uid));
        expect_claim(delta < 0.0, "all three hidden deltas are negative");
        hidden.push_back(
            {unit_cell(uid), fixed(o), fixed(error_sum), fixed(delta)});
        // The sum is worked and checked for all hidden units, but the steps are shown for this
        // one.
        if (uid == shown_hidden)
            f["error_terms_6"] =
                table({"link", "delta of the output unit", "weight",
                       "delta × weight", "error_sum so far"},
                      steps);
    }
    f["hidden_deltas"] = table(
        {"unit", "output o", "error_sum", "delta = o × (1 − o) × error_sum"},
        hidden);
    f["delta_6"] = fixed(pu[shown_hidden]->delta);
}

// One row of a weight change: checks the engine's new `data` and weight.
std::vector<std::string> change(std::int16_t from, std::int16_t to,
                                const weights& before, const weights& data)
{
    const velmor::link* l = find_link(from, to);
    const double delta = pu[to]->delta;
    const double out = pu[from]->output;
    const double temp1 = delta * velmor::learning_rate * out;
    // The last change also comes from the snapshot, because l->data already holds the new change.
    // In the first iteration it is 0, so the change is temp1 alone.
    const double temp2 = data.at({from, to}) * velmor::momentum;
    const double change = temp1 + temp2;
    const std::string name = link_name(from, to);
    expect_same(change, l->data, "the change of link " + name);
    expect_same(before.at({from, to}) + change, l->weight,
                "the new weight of link " + name);
    // The cells follow the order of change_header, and add_first_iterations picks some by index: 1
    // weight before, 2 delta, 4 temp1, 5 temp2, 6 change, 7 weight after. Moving a cell means
    // changing the header and those indexes too.
    return {name,          fixed(before.at({from, to})),
            fixed(delta),  fixed(out),
            fixed(temp1),  fixed(temp2),
            fixed(change), fixed(l->weight)};
}

const std::vector<std::string> change_header = {
    "link",
    "weight before",
    "delta of the destination",
    "output of the source",
    "temp1 = delta × rate × output",
    "temp2 = last change × momentum",
    "change = temp1 + temp2",
    "weight after"};

// A Learn of one iteration presents the Wolf alone: the report names him,
// and no other pattern has an error recorded yet.
void check_first_report()
{
    expect_claim(velmor::pattern_err[wolf] > velmor::error_threshold,
                 "a Learn of one iteration reports the Wolf's error");
    for (int k = 0; k < velmor::training_patterns; ++k)
        expect_claim(k == wolf || velmor::pattern_err[k] == 0.0,
                     "after one iteration Grandma and the Woodcutter have no "
                     "recorded error, so the report does not name them");
}

// What the guide says of three of the first iteration's changes.
void check_first_changes(const weights& before)
{
    constexpr std::int16_t kindly = 3;
    // The weights can be compared exactly: an output of 0 makes temp1 zero and the last change of
    // 0 makes temp2 zero, so nothing is added. This holds for the first iteration; later a
    // momentum part could move such a link.
    expect_claim(unit_name(kindly) == "Kindly?" && pu[kindly]->output == 0.0 &&
                     find_link(kindly, shown_hidden)->weight ==
                         before.at({kindly, shown_hidden}),
                 "input 3 (Kindly?) is 0 for the Wolf, and the link from 3 to "
                 "6 keeps its weight");
    expect_claim(pu[shown_hidden]->delta < 0.0 &&
                     find_link(velmor::bias_uid, shown_hidden)->data < 0.0,
                 "unit 6 had too much net input for the Wolf, and its bias "
                 "link's weight gets smaller");
    for (const velmor::link* l = pu[velmor::first_output]->inlinks; l;
         l = l->next_inlink)
        expect_claim(std::fabs(l->data) < 0.001,
                     "the links into unit 9 hardly move");
}

// The bias link of unit 6 in the second iteration: its momentum part is
// not 0, and goes the way of temp1, so that the change is larger in size
// than temp1 alone.
void check_momentum(const weights& before, const weights& data)
{
    const double temp1 = pu[shown_hidden]->delta * velmor::learning_rate *
                         pu[velmor::bias_uid]->output;
    // Here `data` is the snapshot taken between the two iterations, so it holds the change that
    // the first one made to this link.
    const double temp2 =
        data.at({velmor::bias_uid, shown_hidden}) * velmor::momentum;
    const double moved = find_link(velmor::bias_uid, shown_hidden)->weight -
                         before.at({velmor::bias_uid, shown_hidden});
    // Parts of the same sign add up in size: -0.02 and -0.01 move the weight by -0.03, which is
    // more than temp1 alone.
    expect_claim(temp2 != 0.0 && (temp1 < 0.0) == (temp2 < 0.0) &&
                     std::fabs(moved) > std::fabs(temp1),
                 "in the second iteration the bias link of unit 6 changes by "
                 "more than temp1 alone, because of its last change");
}

} // namespace

// Expects a network fresh from its start, with the Wolf next in turn, and trains it by two
// iterations. Both are appended to `r`, in order.
void add_first_iterations(figures& f, training_record& r)
{
    weights before;
    weights data;
    // Snapshots of the weights and last changes, needed because bp_learn overwrites both in the
    // links.
    take(before, data);
    for (const auto& [ends, last_change] : data)
        expect_claim(last_change == 0.0,
                     "no link has changed before the first iteration");
    // The slopes are measured on the untrained weights, but written further down, once the first
    // iteration has set the deltas they stand beside.
    const std::vector<error_slope> slopes = error_slopes();
    add_forward(f);
    velmor::bp_learn(pu, 1);
    // The outputs are still those of the pass made before the weights moved, so the error worked
    // from them now equals the recorded one.
    expect_same(velmor::pattern_err[wolf], velmor::pattern_error(wolf, pu),
                "the error that the first iteration records");
    check_first_report();
    add_output_deltas(f);
    add_hidden_deltas(f, before);
    add_slopes(f, slopes);
    rows changes;
    for (const auto& [from, to] : shown_links)
        changes.push_back(change(from, to, before, data));
    f["weight_changes"] = table(change_header, changes);
    // The last of shown_links must stay the bias link into unit 6, or these three figures would
    // describe another link.
    f["bias_link_before"] = changes.back()[1];
    f["bias_link_change"] = changes.back()[6];
    f["bias_link_after"] = changes.back()[7];
    check_first_changes(before);
    // Has to come before the next take, which replaces the snapshots this iteration began with.
    record_iteration(r, wolf, before, data);

    // From here `data` holds the first iteration's changes, which give the second its momentum
    // part.
    take(before, data);
    expect_claim(velmor::pattern == grandma,
                 "the second iteration presents Grandma");
    velmor::bp_learn(pu, 1);
    const std::vector<std::string> second =
        change(velmor::bias_uid, shown_hidden, before, data);
    check_momentum(before, data);
    record_iteration(r, grandma, before, data);
    f["second_change"] = table(change_header, {second});
    f["second_delta"] = second[2];
    f["second_temp1"] = second[4];
    f["second_temp2"] = second[5];
    f["second_change_16_6"] = second[6];
    f["second_weight_16_6"] = second[7];
}

} // namespace velmor_tools
