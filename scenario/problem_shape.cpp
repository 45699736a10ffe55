// SPDX-License-Identifier: MIT
// The general edition only: the shape of the network and the tables of the
// dialogue set to a problem's (scenario.hpp), or put back to velmor's story.
#include <cstdio>
#include <cstring>

#include "network/network.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

VELMOR_ENGINE_STATE int training_patterns = 3;
VELMOR_ENGINE_STATE int test_patterns = 0;
VELMOR_ENGINE_STATE std::int16_t recognition_row = 3;
VELMOR_ENGINE_STATE int feature_count = 6;
VELMOR_ENGINE_STATE int behaviour_count = 7;
VELMOR_ENGINE_STATE std::int16_t first_hidden = 6;
VELMOR_ENGINE_STATE std::int16_t first_output = 9;
VELMOR_ENGINE_STATE std::int16_t bias_uid = 16;
VELMOR_ENGINE_STATE std::int16_t unit_count = 17;
VELMOR_ENGINE_STATE int link_count = 49;

VELMOR_ENGINE_STATE text_list<row_capacity> pattern_name =
    at_start(own_names());
VELMOR_ENGINE_STATE text_list<row_capacity> pattern_character =
    at_start(own_characters());
VELMOR_ENGINE_STATE const char* learner_banner = at_start(own_banner);
VELMOR_ENGINE_STATE const char* learner_answers = at_start(own_answers_head);
VELMOR_ENGINE_STATE const char* learner_advice = at_start(own_advice);

namespace
{

// Each of the three texts with a problem's learner in it: room for the
// longest learner and the words around it.
constexpr std::size_t learner_text_room = most_text_bytes + 48;
VELMOR_ENGINE_STATE char banner_text[learner_text_room] = {};
VELMOR_ENGINE_STATE char answers_text[learner_text_room] = {};
VELMOR_ENGINE_STATE char advice_text[learner_text_room] = {};

void take_shape(int questions, int hidden, int behaviours, int patterns,
                int tests)
{
    training_patterns = patterns;
    test_patterns = tests;
    recognition_row = static_cast<std::int16_t>(patterns + tests);
    feature_count = questions;
    behaviour_count = behaviours;
    first_hidden = static_cast<std::int16_t>(questions);
    first_output = static_cast<std::int16_t>(questions + hidden);
    bias_uid = static_cast<std::int16_t>(questions + hidden + behaviours);
    unit_count = static_cast<std::int16_t>(bias_uid + 1);
    link_count = hidden * (questions + 1) + behaviours * (hidden + 1);
}

// Row `row` of the tables from one of the problem's patterns: every column,
// those past the problem's own zero in the pattern as in the tables. The
// pattern is no part of the tables, so memcpy, which velmor calls already,
// copies it.
void take_pattern(int row, const problem_pattern& given)
{
    static_assert(sizeof given.answers == sizeof input_pat[row]);
    static_assert(sizeof given.targets == sizeof target_pat[row]);
    std::memcpy(input_pat[row].data(), given.answers, sizeof given.answers);
    std::memcpy(target_pat[row].data(), given.targets, sizeof given.targets);
    pattern_name[row] = given.name;
    pattern_character[row] = given.called;
}

} // namespace

void take_own_story()
{
    take_shape(6, 3, 7, 3, 0);
    input_pat = own_answers();
    target_pat = own_targets();
    p = own_questions();
    behaviour = own_behaviours();
    pattern_name = own_names();
    pattern_character = own_characters();
    learner_banner = own_banner;
    learner_answers = own_answers_head;
    learner_advice = own_advice;
}

void take_problem(const problem& task)
{
    const int patterns = task.pattern_count;
    const int tests = task.test_count;
    take_shape(task.question_count, task.hidden, task.behaviour_count, patterns,
               tests);
    input_pat = {};
    target_pat = {};
    p = {};
    behaviour = {};
    pattern_name = {};
    pattern_character = {};
    for (int j = 0; j < task.question_count; ++j)
        p[j] = task.questions[j];
    for (int c = 0; c < task.behaviour_count; ++c)
        behaviour[c] = task.behaviours[c];
    for (int k = 0; k < patterns; ++k)
        take_pattern(k, task.patterns[k]);
    for (int t = 0; t < tests; ++t)
        take_pattern(patterns + t, task.tests[t]);
    const char* learner = task.learner;
    std::snprintf(banner_text, sizeof banner_text,
                  "\t\t for the tabula rasa %s example.\n\n", learner);
    std::snprintf(answers_text, sizeof answers_text, "\n%s: \n", learner);
    std::snprintf(advice_text, sizeof advice_text, "Perhaps, %s ", learner);
    learner_banner = banner_text;
    learner_answers = answers_text;
    learner_advice = advice_text;
}

} // namespace VELMOR_EDITION
} // namespace velmor
