// SPDX-License-Identifier: MIT
// The network as built, counted by walking the unit table and the link
// lists, and the scenario's two tables.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "console/console.hpp"
#include "scenario/scenario.hpp"
#include "tools/guide/figures.hpp"

namespace velmor_tools
{

namespace
{

using velmor::pattern_name;
using velmor::pu;

// Compares the text of the labels, not their addresses; a label that no unit has gives 0.
int count_units(const char* label)
{
    int count = 0;
    for (const velmor::unit* u : std::span(pu, velmor::unit_count))
        count += std::strcmp(u->label, label) == 0 ? 1 : 0;
    return count;
}

// A link is chained twice: through next_inlink in the list of the unit it enters, and through
// next_outlink in that of the unit it leaves. An empty list counts 0.
int count_in_links(std::int16_t uid)
{
    int count = 0;
    for (const velmor::link* l = pu[uid]->inlinks; l; l = l->next_inlink)
        ++count;
    return count;
}

int count_out_links(std::int16_t uid)
{
    int count = 0;
    for (const velmor::link* l = pu[uid]->outlinks; l; l = l->next_outlink)
        ++count;
    return count;
}

// "5, 4, 3, 2, 1, 0 and 16": the sources along a unit's in-list.
std::string in_list_order(std::int16_t uid)
{
    // The sources keep the order of the list, unsorted, so the text shows the order in which a
    // walk of the in-list meets them.
    std::vector<std::string> sources;
    for (const velmor::link* l = pu[uid]->inlinks; l; l = l->next_inlink)
        sources.push_back(whole(l->from_unit));
    return join(sources);
}

// The layer that a unit of the id belongs to, as the guide numbers them.
const char* layer_in_guide(std::int16_t uid)
{
    // The bounds are written out as numbers, so check_construction compares the built table with
    // the guide's own numbering: 0 to 5, 6 to 8, 9 to 15, then the bias unit.
    return uid <= 5    ? "input"
           : uid <= 8  ? "hidden"
           : uid <= 15 ? "output"
                       : "bias";
}

// What the guide says of the network as built: the ids of each layer, that
// each unit of a layer has one link from every unit of the layer before and
// one from the bias unit, last in its in-list, and that every initial
// weight lies between 0 and 1, none 0.
void check_construction()
{
    for (std::int16_t uid = 0; uid < velmor::unit_count; ++uid)
        expect_claim(std::strcmp(pu[uid]->label, layer_in_guide(uid)) == 0,
                     "unit " + whole(uid) + " is a " + layer_in_guide(uid) +
                         " unit");
    expect_claim(count_units("input") == 6 && count_units("hidden") == 3,
                 "there are six input units and three hidden units");
    // Takes the hidden and output units alone, which relies on their ids running without a gap up
    // to the bias unit's.
    for (std::int16_t uid = velmor::first_hidden; uid < velmor::bias_uid;
         ++uid) {
        const char* before = uid < velmor::first_output ? "input" : "hidden";
        int sources = 0;
        // Stays null for an empty in-list, which the check after the walk tests before it reads
        // the link; otherwise it ends on the tail of the list.
        const velmor::link* last = nullptr;
        for (const velmor::link* l = pu[uid]->inlinks; l; l = l->next_inlink) {
            const char* label = pu[l->from_unit]->label;
            sources += std::strcmp(label, before) == 0 ? 1 : 0;
            expect_claim(l->weight > 0.0 && l->weight < 1.0,
                         "every initial weight lies between 0 and 1, so all "
                         "are positive");
            last = l;
        }
        // The total leaves room for just one link from outside the layer before, and the tail must
        // be that one, from the bias unit. A hidden unit has 6 sources and 7 links, an output unit
        // 3 and 4.
        expect_claim(sources == count_units(before) &&
                         count_in_links(uid) == sources + 1 &&
                         last != nullptr && last->from_unit == velmor::bias_uid,
                     "unit " + whole(uid) + " has a link from every " + before +
                         " unit and, last, one from the bias unit");
    }
}

} // namespace

// Must run before any training, because check_construction tests the initial weights.
void add_network(figures& f)
{
    check_construction();
    int in_links = 0;
    int out_links = 0;
    for (std::int16_t uid = 0; uid < velmor::unit_count; ++uid) {
        in_links += count_in_links(uid);
        out_links += count_out_links(uid);
    }
    // Each link should be met once from either end, so unequal totals mean that a link is missing
    // from one of its lists. The 3 hidden units with 7 links and the 7 output units with 4 give
    // 49.
    if (in_links != out_links) {
        std::fprintf(stderr,
                     "guide_figures: %d links in the in-lists, %d in "
                     "the out-lists\n",
                     in_links, out_links);
        // Ends the program before main has written either output file.
        std::exit(1);
    }
    f["unit_count"] = whole(velmor::unit_count);
    f["input_units"] = whole(count_units("input"));
    f["hidden_units"] = whole(count_units("hidden"));
    f["output_units"] = whole(count_units("output"));
    f["link_count"] = whole(in_links);
    // One unit can stand for its layer here, since check_construction has found the same count for
    // the others.
    f["hidden_in_links"] = whole(count_in_links(velmor::first_hidden));
    f["output_in_links"] = whole(count_in_links(velmor::first_output));
    f["hidden_in_list"] = in_list_order(velmor::first_hidden);
    f["output_in_list"] = in_list_order(velmor::first_output);
    f["bias_output"] = plain(pu[velmor::bias_uid]->output);
    f["learning_rate"] = plain(velmor::learning_rate);
    f["momentum"] = plain(velmor::momentum);
    f["default_count"] = whole(velmor::iterations);
    f["threshold"] = plain(velmor::testval);
    f["threshold_step"] = plain(velmor::threshold_step);
    f["error_threshold"] = plain(velmor::error_threshold);
}

// Reads the scenario's current patterns, so it must run before add_exclusive_or, whose runs put a
// problem's patterns in the same tables.
void add_training_set(figures& f)
{
    std::vector<std::string> header = {"input unit", "question"};
    for (const char* name :
         std::span(pattern_name.data(), velmor::training_patterns))
        header.emplace_back(name);
    std::vector<std::vector<std::string>> rows;
    // The tables are indexed by pattern first, but the guide shows a row for each unit and a
    // column for each pattern, so the indices swap. Input ids start at 0, which lets j serve as
    // the unit's id as well.
    for (int j = 0; j < velmor::feature_count; ++j) {
        rows.push_back({whole(velmor::first_input + j),
                        unit_name(static_cast<std::int16_t>(j))});
        for (int k = 0; k < velmor::training_patterns; ++k)
            rows.back().push_back(plain(velmor::input_pat[k][j]));
    }
    f["features_table"] = table(header, rows);

    // Only the first two headings change; the pattern names after them serve both tables.
    header[0] = "output unit";
    header[1] = "behaviour";
    // Without this the input rows would appear again in the table of targets.
    rows.clear();
    for (int c = 0; c < velmor::behaviour_count; ++c) {
        const auto uid = static_cast<std::int16_t>(velmor::first_output + c);
        rows.push_back({whole(uid), unit_name(uid)});
        for (int k = 0; k < velmor::training_patterns; ++k)
            rows.back().push_back(plain(velmor::target_pat[k][c]));
    }
    f["targets_table"] = table(header, rows);
    std::vector<double> targets;
    // Takes just the entries that the table shows, so anything beyond behaviour_count in a
    // pattern's row cannot become the highest or lowest target. The two lookups below need at
    // least one entry.
    for (int k = 0; k < velmor::training_patterns; ++k)
        targets.insert(targets.end(), velmor::target_pat[k].begin(),
                       velmor::target_pat[k].begin() + velmor::behaviour_count);
    f["target_high"] = plain(*std::max_element(targets.begin(), targets.end()));
    f["target_low"] = plain(*std::min_element(targets.begin(), targets.end()));
}

} // namespace velmor_tools
