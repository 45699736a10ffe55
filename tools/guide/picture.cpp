// SPDX-License-Identifier: MIT
// The picture of the network: every unit of the unit table in its layer,
// every link of every in-list as a line whose width shows its initial
// weight. Input units on the left, hidden units in the middle, output units
// on the right, the bias unit below. It is the guide's still picture of the
// network as built, for readers of the guide without the page; the page
// draws the live network itself (web/panel/network_view.js), from the engine
// view's figures as training moves them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "tools/guide/figures.hpp"

namespace velmor_tools
{

namespace
{

using velmor::pu;

struct point {
    double x;
    double y;
};

struct layer {
    const char* label; // the units' label
    double x;          // the column of its units
    double top;        // the first unit's centre
    double bottom;     // the last unit's centre
    const char* fill;  // the colour of its circles
};

constexpr layer layers[] = {
    {"input", 250, 95, 495, "#d6eaf8"},
    {"hidden", 500, 195, 395, "#d5f5e3"},
    {"output", 750, 75, 515, "#fadbd8"},
    {"bias", 375, 575, 575, "#fdebd0"},
};

constexpr double radius = 17;

const layer& layer_of(std::int16_t uid)
{
    for (const layer& l : layers)
        if (std::strcmp(pu[uid]->label, l.label) == 0)
            return l;
    std::fprintf(stderr, "guide_figures: unit %d has no layer to draw in\n",
                 uid);
    std::exit(1);
}

int layer_size(const layer& l)
{
    int size = 0;
    for (std::int16_t uid = 0; uid < velmor::unit_count; ++uid)
        size += &layer_of(uid) == &l ? 1 : 0;
    return size;
}

// The units of a layer stand evenly from its top to its bottom, in id order.
point centre(std::int16_t uid)
{
    const layer& l = layer_of(uid);
    int rank = 0;
    for (std::int16_t other = 0; other < uid; ++other)
        rank += &layer_of(other) == &l ? 1 : 0;
    const int size = layer_size(l);
    const double step = size > 1 ? (l.bottom - l.top) / (size - 1) : 0;
    return {l.x, l.top + step * rank};
}

int links_in_lists()
{
    int count = 0;
    for (const velmor::unit* u : std::span(pu, velmor::unit_count))
        for (const velmor::link* l = u->inlinks; l; l = l->next_inlink)
            ++count;
    return count;
}

std::string line(const velmor::link& l)
{
    const point from = centre(l.from_unit);
    const point to = centre(l.to_unit);
    char svg[200];
    std::snprintf(svg, sizeof svg,
                  "<line x1=\"%.1f\" y1=\"%.1f\" x2=\"%.1f\" y2=\"%.1f\" "
                  "stroke-width=\"%.2f\"/>\n",
                  from.x, from.y, to.x, to.y, 0.4 + 3.6 * l.weight);
    return svg;
}

std::string text(point at, const char* attributes, const std::string& words)
{
    char svg[120];
    std::snprintf(svg, sizeof svg, "<text x=\"%.1f\" y=\"%.1f\" %s>", at.x,
                  at.y + 5, attributes);
    return svg + words + "</text>\n";
}

std::string circle(std::int16_t uid)
{
    const point c = centre(uid);
    char svg[120];
    std::snprintf(svg, sizeof svg,
                  "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"%.0f\" fill=\"%s\"/>\n",
                  c.x, c.y, radius, layer_of(uid).fill);
    return svg;
}

std::string circles()
{
    std::string svg;
    for (std::int16_t uid = 0; uid < velmor::unit_count; ++uid)
        svg += circle(uid);
    return svg;
}

// The labels: each unit's id on its circle, and its question, name,
// behaviour or part beside it.
std::string units()
{
    std::string svg;
    for (std::int16_t uid = 0; uid < velmor::unit_count; ++uid) {
        const point c = centre(uid);
        svg += text(c, "text-anchor=\"middle\"", whole(uid));
        const layer& l = layer_of(uid);
        if (&l == &layers[0])
            svg += text({c.x - radius - 10, c.y}, "text-anchor=\"end\"",
                        unit_name(uid));
        else if (&l == &layers[1])
            svg += text({c.x, c.y - radius - 8}, "text-anchor=\"middle\"",
                        unit_name(uid));
        else if (&l == &layers[2])
            svg += text({c.x + radius + 10, c.y}, "", unit_name(uid));
        else if (&l == &layers[3])
            svg += text({c.x + radius + 10, c.y}, "",
                        "bias unit: output always " +
                            whole(static_cast<long>(pu[uid]->output)));
    }
    return svg;
}

std::string headings()
{
    std::string svg;
    for (int k = 0; k < 3; ++k) {
        const layer& l = layers[k];
        svg += text({l.x, 30}, "text-anchor=\"middle\" font-weight=\"bold\"",
                    whole(layer_size(l)) + " " + l.label + " units");
    }
    svg += text({480, 620}, "text-anchor=\"middle\"",
                whole(links_in_lists()) +
                    " links. A line's width shows its initial weight, "
                    "from 0 to 1, all positive: solid blue, as the page "
                    "draws a positive weight.");
    return svg;
}

std::string title()
{
    return "<title>velmor's network: " + whole(layer_size(layers[0])) +
           " input, " + whole(layer_size(layers[1])) + " hidden and " +
           whole(layer_size(layers[2])) + " output units and a bias unit, " +
           "joined by " + whole(links_in_lists()) + " links</title>\n";
}

} // namespace

std::string network_svg()
{
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- SPDX-License-Identifier: MIT -->\n"
        "<!-- Made by tools/guide from velmor's unit table and link lists. "
        "-->\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"960\" "
        "height=\"640\" "
        "viewBox=\"0 0 960 640\" font-family=\"sans-serif\" "
        "font-size=\"15\">\n";
    // Presentation attributes rather than a style sheet, so that a renderer
    // without CSS draws the same picture; a group gives its lines, circles
    // and labels what they share.
    svg += title() + "<rect width=\"960\" height=\"640\" fill=\"white\"/>\n"
                     "<g stroke=\"#2166ac\" stroke-opacity=\"0.75\">\n";
    velmor::link_list by_k;
    velmor::links_in_order(pu, by_k);
    for (int k = 0; k < velmor::link_count; ++k)
        svg += line(*by_k[k]);
    return svg + "</g>\n<g stroke=\"#1b2631\" stroke-width=\"1.5\">\n" +
           circles() + "</g>\n<g fill=\"#000000\">\n" + units() + headings() +
           "</g>\n</svg>\n";
}

} // namespace velmor_tools
