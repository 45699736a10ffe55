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

#include <array>
#include <cstdint>

#include "scenario/edition.hpp"
#include "scenario/problem.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

// The tables below, and the shape of network.hpp: fixed to velmor's story
// in the fixed edition, a problem's in the general one (edition.hpp,
// problem.hpp), which take_problem sets and start_afresh puts back to
// velmor's story. Each table has room for the largest problem there; what
// a problem uses is its first rows and columns.
#ifdef VELMOR_GENERAL_EDITION
#define VELMOR_SCENARIO_TABLE VELMOR_ENGINE_STATE
extern VELMOR_ENGINE_STATE int training_patterns;
extern VELMOR_ENGINE_STATE int test_patterns;
extern VELMOR_ENGINE_STATE std::int16_t recognition_row;
extern VELMOR_ENGINE_STATE int feature_count;
extern VELMOR_ENGINE_STATE int behaviour_count;
inline constexpr int training_capacity = most_patterns;
inline constexpr int row_capacity = most_patterns + most_tests + 1;
inline constexpr int feature_capacity = most_questions;
inline constexpr int behaviour_capacity = most_behaviours;
#else
#define VELMOR_SCENARIO_TABLE const
inline constexpr int training_patterns = 3;
inline constexpr int test_patterns = 0;
inline constexpr std::int16_t recognition_row = 3;
inline constexpr int feature_count = 6;
inline constexpr int behaviour_count = 7;
inline constexpr int training_capacity = training_patterns;
inline constexpr int row_capacity = 4;
inline constexpr int feature_capacity = feature_count;
inline constexpr int behaviour_capacity = behaviour_count;
#endif

template <int columns>
using pattern_table = std::array<std::array<double, columns>, row_capacity>;
template <int count> using text_list = std::array<const char*, count>;

// velmor's story, as velmor runs it: the tables below start so, and in the
// general edition take_own_story puts them back so. Each is given by a
// function, so that no copy of it is kept beside the table that it fills.
constexpr pattern_table<feature_capacity> own_answers()
{
    return {{
        {1.0, 1.0, 1.0, 0.0, 0.0, 0.0}, // Wolf
        {0.0, 1.0, 0.0, 1.0, 1.0, 0.0}, // Grandma
        {1.0, 0.0, 0.0, 1.0, 0.0, 1.0}, // Woodcutter
    }};
}
constexpr pattern_table<behaviour_capacity> own_targets()
{
    return {{
        {0.9, 0.9, 0.9, 0.1, 0.1, 0.1, 0.1}, // Wolf
        {0.1, 0.1, 0.1, 0.9, 0.9, 0.9, 0.1}, // Grandma
        {0.1, 0.1, 0.1, 0.9, 0.1, 0.9, 0.9}, // Woodcutter
    }};
}
// "Kindly?" carries a tab so that its "(y/n)" lines up with the others.
constexpr text_list<feature_capacity> own_questions()
{
    return {
        "Big Ears?", "Big Eyes?", "Big Teeth?",
        "Kindly?\t", "Wrinkled?", "Handsome?",
    };
}
constexpr text_list<behaviour_capacity> own_behaviours()
{
    return {
        "Screams",
        "Runs Away",
        "Looks for Woodcutter",
        "Approaches",
        "Kisses on Cheek",
        "Offers Food",
        "Flirts with Woodcutter",
    };
}
constexpr text_list<row_capacity> own_names()
{
    return {"Wolf", "Grandma", "Woodcutter"};
}
constexpr text_list<row_capacity> own_characters()
{
    return {"the Wolf", "Grandma", "Mr. Woodcutter"};
}
inline constexpr const char* own_banner =
    "\t\t for the tabula rasa Little Red Riding Hood example.\n\n";
inline constexpr const char* own_answers_head = "\nLittle Red Riding Hood: \n";
inline constexpr const char* own_advice = "Perhaps, Little Red Riding Hood ";

// What a table of texts starts with: velmor's story, but in the one general
// engine of --problem, whose dialogue take_problem shapes before it starts:
// there every text starts empty, so that velmor's own start has no
// addresses of texts to set.
template <typename Texts>
constexpr Texts at_start([[maybe_unused]] const Texts& own)
{
#ifdef VELMOR_GENERAL
    return {};
#else
    return own;
#endif
}

// The features, 1 for yes and 0 for no: the inputs of each pattern, the
// training patterns first, then the test patterns, and in the row after
// them (recognition_row) the answers of the latest Recognize.
extern VELMOR_ENGINE_STATE pattern_table<feature_capacity> input_pat;
// The targets, row by row as input_pat: the output each pattern should
// give for each behaviour.
extern VELMOR_SCENARIO_TABLE pattern_table<behaviour_capacity> target_pat;
// The questions that Recognize asks, one per input unit: "Big Ears?" ...
extern VELMOR_SCENARIO_TABLE text_list<feature_capacity> p;
// The behaviours, one per output unit: "Screams" ... "Flirts with
// Woodcutter".
extern VELMOR_SCENARIO_TABLE text_list<behaviour_capacity> behaviour;

// How the dialogue names each pattern, by row: in the Learn report's error
// line ("Error for Wolf pattern") and in the sentence after it ("I don't
// know the Wolf very well.").
#ifdef VELMOR_GENERAL_EDITION
extern VELMOR_ENGINE_STATE text_list<row_capacity> pattern_name;
extern VELMOR_ENGINE_STATE text_list<row_capacity> pattern_character;
#else
inline constexpr text_list<row_capacity> pattern_name = own_names();
inline constexpr text_list<row_capacity> pattern_character = own_characters();
#endif

// The dialogue's texts that name the learner: the banner's second line,
// the head of Recognize's answer, and the start of the Learn report's
// advice.
#ifdef VELMOR_GENERAL_EDITION
extern VELMOR_ENGINE_STATE const char* learner_banner;
extern VELMOR_ENGINE_STATE const char* learner_answers;
extern VELMOR_ENGINE_STATE const char* learner_advice;
#else
inline constexpr const char* learner_banner = own_banner;
inline constexpr const char* learner_answers = own_answers_head;
inline constexpr const char* learner_advice = own_advice;
#endif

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

// The learning rate, 0.2, and the momentum, 0.9: fixed, but in the general
// edition, whose lab runs set them before they train.
inline constexpr double own_learning_rate = 0.2;
inline constexpr double own_momentum = 0.9;
#ifdef VELMOR_GENERAL_EDITION
using learning_setting = double;
#else
using learning_setting = const double;
#endif
extern VELMOR_ENGINE_STATE learning_setting learning_rate;
extern VELMOR_ENGINE_STATE learning_setting momentum;

#ifdef VELMOR_GENERAL_EDITION
// Sets the shape of the network, the tables and the texts above to the
// problem's; start_afresh puts velmor's story back. The tables point at
// the problem's texts, so `task` must outlive every use of them. It takes
// the problem as given: read_problem's checks come first.
void take_problem(const problem& task);
void take_own_story();
#endif

} // namespace VELMOR_EDITION
} // namespace velmor
