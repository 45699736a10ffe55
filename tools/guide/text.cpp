// SPDX-License-Identifier: MIT
// How the guide's figures are written.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scenario/scenario.hpp"
#include "tools/guide/figures.hpp"

namespace velmor_tools
{

// Turns the numbers, lists and rows the guide shows into text, and ends the program with status 1
// when a figure and the text disagree. The formatters give strings that callers store in a figures
// map, and fill_in then puts these in place of the @name@ marks. The expect functions let a run go
// on only while the worked values and the stated claims hold. Unit and link lookups read the
// engine's global units, so they need a built network.
std::string fixed(double value)
{
    char text[64];
    if (value == 0.0)
        return "0"; // also -0, a product with a zero output
    const double size = std::fabs(value);
    // Whole sizes below a million lose their decimals: 3.0 gives "3" but 0.25 gives "0.250000".
    if (size == std::floor(size) && size < 1e6)
        std::snprintf(text, sizeof text, "%.0f", size);
    else
        std::snprintf(text, sizeof text, "%.6f", size);
    return (value < 0 ? "\xe2\x88\x92" : "") + std::string(text); // U+2212
}

// Keeps six significant digits and drops trailing zeros, so 0.001 stays "0.001" while 1000000
// becomes "1e+06".
std::string plain(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string whole(long value)
{
    return std::to_string(value);
}

std::string learnt_text(int count)
{
    return count == 0 ? "not learnt" : whole(count);
}

std::string join(const std::vector<std::string>& items)
{
    std::string text;
    // The first item is tested before the last, so a single item gets no " and "; three give "a, b
    // and c", none an empty string.
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i == 0                  ? ""
                 : i + 1 == items.size() ? " and "
                                         : ", ") +
                items[i];
    return text;
}

std::string table(const std::vector<std::string>& header, const rows& cells)
{
    std::string text;
    std::string rule;
    for (const std::string& cell : header) {
        text += "| " + cell + " ";
        rule += "|---";
    }
    text += "|\n" + rule + "|\n";
    for (const std::vector<std::string>& row : cells) {
        for (const std::string& cell : row)
            text += "| " + cell + " ";
        text += "|\n";
    }
    // Drops the final newline, which is there even without rows.
    text.pop_back();
    return text;
}

void expect_same(double worked, double engine, const std::string& what)
{
    if (same_bits(worked, engine))
        return;
    // 17 significant digits tell any two different doubles apart.
    std::fprintf(stderr,
                 "guide_figures: %s worked out as the guide shows is %.17g, "
                 "the engine has %.17g\n",
                 what.c_str(), worked, engine);
    std::exit(1);
}

void expect_claim(bool holds, const std::string& claim)
{
    if (holds)
        return;
    std::fprintf(stderr,
                 "guide_figures: the guide says that %s, and the engine's "
                 "figures no longer bear it out; change the text of "
                 "docs/guide.md.in\n",
                 claim.c_str());
    std::exit(1);
}

// Never returns null, so callers use the result unchecked.
velmor::link* find_link(std::int16_t from, std::int16_t to)
{
    for (velmor::link* l = velmor::pu[to]->inlinks; l; l = l->next_inlink)
        if (l->from_unit == from)
            return l;
    std::fprintf(stderr, "guide_figures: no link from %d to %d\n", from, to);
    std::exit(1);
}

std::string unit_name(std::int16_t uid)
{
    const velmor::unit* u = velmor::pu[uid];
    if (std::strcmp(u->label, "input") == 0) {
        std::string question = velmor::p[uid - velmor::first_input];
        // The question must hold a character other than a tab, or back() would meet an empty
        // string.
        while (question.back() == '\t')
            question.pop_back();
        return question;
    }
    if (std::strcmp(u->label, "output") == 0)
        return velmor::behaviour[uid - velmor::first_output];
    if (std::strcmp(u->label, "hidden") == 0)
        return std::string("h").append(whole(uid - velmor::first_hidden + 1));
    return u->label;
}

std::string unit_cell(std::int16_t uid)
{
    if (uid < velmor::first_hidden || uid >= velmor::first_output)
        return whole(uid);
    return unit_name(uid) + " (" + whole(uid) + ")";
}

std::string fill_in(const std::string& text, const figures& f)
{
    std::string filled;
    std::map<std::string, bool> used;
    std::size_t at = 0;
    for (std::size_t open; (open = text.find('@', at)) != std::string::npos;) {
        const std::size_t close = text.find('@', open + 1);
        // A last @ without a partner stays in the text as it is.
        if (close == std::string::npos)
            break;
        const std::string name = text.substr(open + 1, close - open - 1);
        const auto figure = f.find(name);
        if (figure == f.end()) {
            std::fprintf(stderr, "guide_figures: no figure @%s@\n",
                         name.c_str());
            std::exit(1);
        }
        filled += text.substr(at, open - at) + figure->second;
        used[name] = true;
        // Resumes after the closing mark, so an inserted figure is not searched for marks itself.
        // In "a @x@ b" the marks are at 2 and 4, and the search goes on from 5.
        at = close + 1;
    }
    filled += text.substr(at);
    // A name never marked reads as false here, since the map's [] adds a missing entry as false.
    for (const auto& [name, figure] : f)
        if (!used[name]) {
            std::fprintf(stderr, "guide_figures: the text does not use @%s@\n",
                         name.c_str());
            std::exit(1);
        }
    return filled;
}

} // namespace velmor_tools
