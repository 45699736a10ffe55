// SPDX-License-Identifier: MIT
// The built-in example and the settings of learning and recognition.
//
// Little Red Riding Hood meets the Wolf, Grandma and the Woodcutter; each is
// one training pattern:
//
//   row k of input_pat, target_pat   pattern k: 0 Wolf, 1 Grandma,
//                                    2 Woodcutter; input_pat row 3 holds the
//                                    answers of the latest Recognize command
//   column j of input_pat, 0..5      input unit j, question p[j]
//   column c of target_pat, 0..6     output unit 9 + c, behaviour[c]
#pragma once

#include <cstdint>

// Marks each global of the engine's state, in this header, network.hpp and
// learning.hpp: one per process in velmor, one per thread in the lab's
// build (VELMOR_LAB), whose sweeps (lab/sweep.hpp) train a network on each
// of several threads at once, each from a fresh start of its own. Every
// one starts from a constant, and says so (constinit): code in another
// source then reads it directly, not through the wrapper function that a
// thread_local of another source with a dynamic start would need.
#ifdef VELMOR_LAB
#define VELMOR_ENGINE_STATE thread_local constinit
#else
#define VELMOR_ENGINE_STATE
#endif

namespace velmor
{

inline constexpr int pattern_rows = 4;
inline constexpr int training_patterns = 3;
inline constexpr int recognition_row = 3;
inline constexpr int feature_count = 6;
inline constexpr int behaviour_count = 7;

// The features, 1 for yes and 0 for no: the inputs of each pattern, and in
// the last row the answers of the latest Recognize.
extern VELMOR_ENGINE_STATE double input_pat[pattern_rows][feature_count];
// The targets: the output each pattern should give for each behaviour.
extern const double target_pat[training_patterns][behaviour_count];
// The questions that Recognize asks, one per input unit: "Big Ears?" ...
extern const char* const p[feature_count];
// The behaviours, one per output unit: "Screams" ... "Flirts with
// Woodcutter".
extern const char* const behaviour[behaviour_count];

// How the dialogue names each training pattern, by pattern number: in the
// Learn report's error line ("Error for Wolf pattern") and in the sentence
// after it ("I don't know the Wolf very well.").
inline const char* const pattern_name[training_patterns] = {"Wolf", "Grandma",
                                                            "Woodcutter"};
inline const char* const pattern_character[training_patterns] = {
    "the Wolf", "Grandma", "Mr. Woodcutter"};

// Each Recognize command starts at this threshold and lowers it by
// threshold_step while no output is above it.
inline constexpr double start_threshold = 0.8;
inline constexpr double threshold_step = 0.01;

inline constexpr std::int16_t start_iterations = 250;
// The iteration count, start_iterations at start.
extern VELMOR_ENGINE_STATE std::int16_t iterations;
// The threshold that an output must be above for Recognize to print its
// behaviour: start_threshold at the start of every command, lowered by
// threshold_step (one "?") while no output is above it.
extern VELMOR_ENGINE_STATE double testval;
// Whether the Recognize under way has printed a behaviour yet (1) or not (0):
// the threshold stops falling once it has.
extern VELMOR_ENGINE_STATE std::int16_t decided;

// The learning rate, 0.2, and the momentum, 0.9: fixed, but in the lab's
// build (VELMOR_LAB), whose runs set them before they train.
inline constexpr double own_learning_rate = 0.2;
inline constexpr double own_momentum = 0.9;
#ifdef VELMOR_LAB
using learning_setting = double;
#else
using learning_setting = const double;
#endif
extern VELMOR_ENGINE_STATE learning_setting learning_rate;
extern VELMOR_ENGINE_STATE learning_setting momentum;

} // namespace velmor
