// SPDX-License-Identifier: MIT
// The delta as the slope of the error: before the first iteration, each
// shown link's weight is nudged up and down and the Wolf run forward by the
// engine; the slope of his error along the weight, its sign turned, is the
// delta of the link's destination times the output of its source, which
// the first iteration then sets.
#include <cmath>

#include "learning/learning.hpp"
#include "scenario/scenario.hpp"
#include "tools/guide/figures.hpp"

namespace velmor_tools
{

namespace
{

using velmor::pu;

constexpr double nudge = 0.001;

} // namespace

std::vector<error_slope> error_slopes()
{
    std::vector<error_slope> slopes;
    for (const auto& [from, to] : shown_links) {
        velmor::link* l = find_link(from, to);
        const double weight = l->weight;
        l->weight = weight + nudge;
        const double up = error_now(wolf);
        l->weight = weight - nudge;
        const double down = error_now(wolf);
        l->weight = weight;
        slopes.push_back({up, down, (up - down) / (2.0 * nudge)});
    }
    return slopes;
}

void add_slopes(figures& f, const std::vector<error_slope>& slopes)
{
    std::vector<std::vector<std::string>> rows;
    for (std::size_t i = 0; i < slopes.size(); ++i) {
        const auto [from, to] = shown_links[i];
        const double downhill = -(pu[to]->delta * pu[from]->output);
        expect_claim(fixed(slopes[i].slope) == fixed(downhill),
                     "the slope of the Wolf's error along each shown weight "
                     "is, to six digits, minus the delta of the link's "
                     "destination times the output of its source");
        rows.push_back({whole(from) + " to " + whole(to), fixed(slopes[i].up),
                        fixed(slopes[i].down), fixed(slopes[i].slope),
                        fixed(downhill)});
    }
    expect_claim(slopes[4].slope == 0.0 && shown_links[4].first == 3,
                 "the Wolf's error does not change with the weight of the "
                 "link from the silent input 3");
    f["nudge"] = plain(nudge);
    f["slope_table"] =
        table({"link", "error, weight + " + plain(nudge),
               "error, weight − " + plain(nudge), "slope of the error",
               "−(delta of the destination × output of the source)"},
              rows);
}

} // namespace velmor_tools
