// SPDX-License-Identifier: MIT
// The figures of the learner's guide (docs/guide.md), each under the name by
// which the guide's text, docs/guide.md.in, asks for it as @name@. All come
// from velmor's own engine: one network built as velmor builds it, trained
// as a Learn command trains it, read at each step. Where the guide shows a
// formula, the figures are worked out again in the engine's order and must
// equal the engine's own to the last bit, or the program fails.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "network/network.hpp"

namespace velmor_tools
{

using figures = std::map<std::string, std::string>;

// Six digits after the point, as velmor's reports print; a whole number
// (an input, a target of 0 or 1) plainly. A negative figure has the minus
// sign of the guide's text, U+2212, not a hyphen.
std::string fixed(double value);
std::string whole(long value);
// A value of the scenario's tables and settings as it is written there:
// 0.9, 0.2, 1.
std::string plain(double value);
// "a, b and c".
std::string join(const std::vector<std::string>& items);
// A Markdown table.
std::string table(const std::vector<std::string>& header,
                  const std::vector<std::vector<std::string>>& rows);
// Ends the program when the guide's working differs from the engine's.
void expect_same(double worked, double engine, const std::string& what);
// Ends the program when something that the guide's words say of the
// engine's figures no longer holds: `claim` says it as the guide does.
void expect_claim(bool holds, const std::string& claim);

// The link from unit `from` to unit `to`, found along the in-list of `to`.
velmor::link* find_link(std::int16_t from, std::int16_t to);
// A unit's name in the guide: its question, its behaviour or its layer.
std::string unit_name(std::int16_t uid);

// In the order in which they train the network, from a fresh start:
void add_network(figures& f);             // the units and links as built
void add_training_set(figures& f);        // the scenario's two tables
void add_first_iterations(figures& f);    // iterations 1 and 2, worked through
void add_learn_and_recognize(figures& f); // the rest of two Learn commands
// Runs of the lab from fresh networks, which leave the engine with other
// settings and another network: last.
void add_experiments(figures& f);

// The picture of the network as built: units and their in-lists.
std::string network_svg();

// The guide: `text` with every @name@ replaced by its figure; fails on a
// name without a figure, or a figure that the text does not use.
std::string fill_in(const std::string& text, const figures& f);

} // namespace velmor_tools
