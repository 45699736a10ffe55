// SPDX-License-Identifier: MIT
// A network as the program has it right after start-up, whatever earlier
// tests in the same process did to the globals.
#pragma once

#include "learning/learning.hpp"
#include "network/network.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{

inline void build_fresh_network()
{
    generator_state = 1;
    pattern = 0;
    for (double& error : pattern_err)
        error = 0.0;
    iterations = 250;
    testval = 0.8;
    decided = 0;
    create_processing_units(pu);
    create_in_out_links(pu);
}

} // namespace velmor
