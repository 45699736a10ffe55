// SPDX-License-Identifier: MIT
// Values of the built-in example and the default settings.
#include "scenario/scenario.hpp"

namespace velmor
{

VELMOR_ENGINE_STATE double input_pat[pattern_rows][feature_count] = {
    {1.0, 1.0, 1.0, 0.0, 0.0, 0.0}, // Wolf
    {0.0, 1.0, 0.0, 1.0, 1.0, 0.0}, // Grandma
    {1.0, 0.0, 0.0, 1.0, 0.0, 1.0}, // Woodcutter
    {0.0, 0.0, 0.0, 0.0, 0.0, 0.0}, // answers to the questions
};

const double target_pat[training_patterns][behaviour_count] = {
    {0.9, 0.9, 0.9, 0.1, 0.1, 0.1, 0.1}, // Wolf
    {0.1, 0.1, 0.1, 0.9, 0.9, 0.9, 0.1}, // Grandma
    {0.1, 0.1, 0.1, 0.9, 0.1, 0.9, 0.9}, // Woodcutter
};

// "Kindly?" carries a tab so that its "(y/n)" lines up with the others.
const char* const p[feature_count] = {
    "Big Ears?", "Big Eyes?", "Big Teeth?",
    "Kindly?\t", "Wrinkled?", "Handsome?",
};

const char* const behaviour[behaviour_count] = {
    "Screams",         "Runs Away",   "Looks for Woodcutter",   "Approaches",
    "Kisses on Cheek", "Offers Food", "Flirts with Woodcutter",
};

VELMOR_ENGINE_STATE std::int16_t iterations = start_iterations;
VELMOR_ENGINE_STATE learning_setting learning_rate = own_learning_rate;
VELMOR_ENGINE_STATE learning_setting momentum = own_momentum;
VELMOR_ENGINE_STATE double testval = start_threshold;
VELMOR_ENGINE_STATE std::int16_t decided = 0;

} // namespace velmor
