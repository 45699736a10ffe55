// SPDX-License-Identifier: MIT
// The tables of the built-in example, and the default settings.
#include "scenario/scenario.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

VELMOR_ENGINE_STATE pattern_table<feature_capacity> input_pat = own_answers();
VELMOR_SCENARIO_TABLE pattern_table<behaviour_capacity> target_pat =
    own_targets();
VELMOR_SCENARIO_TABLE text_list<feature_capacity> p = at_start(own_questions());
VELMOR_SCENARIO_TABLE text_list<behaviour_capacity> behaviour =
    at_start(own_behaviours());

VELMOR_ENGINE_STATE std::int16_t iterations = start_iterations;
VELMOR_ENGINE_STATE learning_setting learning_rate = own_learning_rate;
VELMOR_ENGINE_STATE learning_setting momentum = own_momentum;
VELMOR_ENGINE_STATE double testval = start_threshold;
VELMOR_ENGINE_STATE std::int16_t decided = 0;

} // namespace VELMOR_EDITION
} // namespace velmor
