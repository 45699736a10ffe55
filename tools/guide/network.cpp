// SPDX-License-Identifier: MIT
// The network as built, counted by walking the unit table and the link
// lists, and the scenario's two tables.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.hpp"
#include "scenario/scenario.hpp"
#include "tools/guide/figures.hpp"

namespace velmor_tools
{

namespace
{

using velmor::pattern_name;
using velmor::pu;

int count_units(const char* label)
{
    int count = 0;
    for (const velmor::unit* u : pu)
        count += std::strcmp(u->label, label) == 0 ? 1 : 0;
    return count;
}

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
    std::vector<std::string> sources;
    for (const velmor::link* l = pu[uid]->inlinks; l; l = l->next_inlink)
        sources.push_back(whole(l->from_unit));
    return join(sources);
}

} // namespace

void add_network(figures& f)
{
    int in_links = 0;
    int out_links = 0;
    for (std::int16_t uid = 0; uid < velmor::unit_count; ++uid) {
        in_links += count_in_links(uid);
        out_links += count_out_links(uid);
    }
    if (in_links != out_links) {
        std::fprintf(stderr,
                     "guide_figures: %d links in the in-lists, %d in "
                     "the out-lists\n",
                     in_links, out_links);
        std::exit(1);
    }
    f["unit_count"] = whole(velmor::unit_count);
    f["input_units"] = whole(count_units("input"));
    f["hidden_units"] = whole(count_units("hidden"));
    f["output_units"] = whole(count_units("output"));
    f["link_count"] = whole(in_links);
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

void add_training_set(figures& f)
{
    std::vector<std::string> header = {"input unit", "question"};
    for (const char* name : pattern_name)
        header.emplace_back(name);
    std::vector<std::vector<std::string>> rows;
    for (int j = 0; j < velmor::feature_count; ++j) {
        rows.push_back({whole(velmor::first_input + j),
                        unit_name(static_cast<std::int16_t>(j))});
        for (int k = 0; k < velmor::training_patterns; ++k)
            rows.back().push_back(plain(velmor::input_pat[k][j]));
    }
    f["features_table"] = table(header, rows);

    header[0] = "output unit";
    header[1] = "behaviour";
    rows.clear();
    for (int c = 0; c < velmor::behaviour_count; ++c) {
        const auto uid = static_cast<std::int16_t>(velmor::first_output + c);
        rows.push_back({whole(uid), unit_name(uid)});
        for (int k = 0; k < velmor::training_patterns; ++k)
            rows.back().push_back(plain(velmor::target_pat[k][c]));
    }
    f["targets_table"] = table(header, rows);
    const double* first = &velmor::target_pat[0][0];
    const double* end = first + sizeof velmor::target_pat / sizeof *first;
    f["target_high"] = plain(*std::max_element(first, end));
    f["target_low"] = plain(*std::min_element(first, end));
}

} // namespace velmor_tools
