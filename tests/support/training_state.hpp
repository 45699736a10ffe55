// SPDX-License-Identifier: MIT
// Everything that a dialogue or a test can change in the built network and
// in the program's globals, saved and put back in one piece, so that a test
// or a fuzz input starts from the saved state whatever ran before it in the
// same process. A new piece of state goes into training_state and into the
// one list of fields in training_state.cpp, and so into every user.
#pragma once

#include <array>
#include <cstdint>

#include "network/network.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{

struct training_state {
    // Per link, in the order of the in-lists of units 0 to 16.
    std::array<double, link_count> weight;
    std::array<double, link_count> data;
    // Per unit id; a test may replace a unit's operations.
    std::array<double, unit_count> output;
    std::array<double, unit_count> delta;
    std::array<out_operation, unit_count> out_operations;
    std::array<delta_operation, unit_count> delta_operations;
    // The globals of learning, recognition and the weight generator.
    std::int16_t pattern;
    std::array<double, training_patterns> pattern_err;
    std::int16_t iterations;
    std::array<double, feature_count> recognition_row;
    double testval;
    std::int16_t decided;
    std::uint32_t generator_state;
};

// The state of the network in pu and of the globals.
training_state save_training_state();
// Puts `saved` back into the network in pu, the one it was saved from.
void restore_training_state(const training_state& saved);

} // namespace velmor
