// SPDX-License-Identifier: MIT
// The names of the three training patterns, by pattern number, as the
// documentation calls them (the scenario's tables have rows, not names).
#pragma once

#include "scenario/scenario.hpp"

namespace velmor_tools
{

inline const char* const pattern_name[velmor::training_patterns] = {
    "Wolf", "Grandma", "Woodcutter"};

} // namespace velmor_tools
