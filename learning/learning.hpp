// SPDX-License-Identifier: MIT
// The learning engine: the forward pass and one back-propagation iteration
// (the generalized delta rule with momentum) on the network of network.hpp.
//
// Every sum walks a link list from its head, so the order of summation is
// the list order that construction leaves; each quantity named below is
// stored as a double at the point the comment gives, never fused.
#pragma once

#include <cstdint>

#include "network/network.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{

// Forward pass.
void init_input_units(unit_table pu, std::int16_t pattern);
void propagate(unit_table pu);
void out_f(unit* pu_ptr, unit_table pu);

// Training cycle position (0 Wolf, 1 Grandma, 2 Woodcutter) of the next
// iteration, and the last recorded error of each pattern.
extern std::int16_t pattern;
extern double pattern_err[training_patterns];

// One training iteration on pattern `pattern`; records its error first when
// save_error is nonzero, then moves the cycle on.
void bp_learn(unit_table pu, std::int16_t save_error);
double pattern_error(std::int16_t pat_num, unit_table pu);
void bp_adjust_weights(std::int16_t pat_num, unit_table pu);
void delta_f_out(unit_table pu, std::int16_t uid, std::int16_t pat_num);
void delta_f_hid(unit_table pu, std::int16_t uid, std::int16_t pat_num);

} // namespace velmor
