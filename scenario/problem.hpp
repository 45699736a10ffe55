// SPDX-License-Identifier: MIT
// A problem: the task that a network of velmor's shape learns, as data.
//
// velmor's own story is one problem (scenario/problems/velmor.json); any
// other has the same topology at another size: every input and the bias to
// every hidden unit, every hidden unit and the bias to every output unit.
// A problem file is one JSON object:
//
//   learner      who learns: "Little Red Riding Hood"; named in the banner,
//                the Recognize answer and the Learn report
//   questions    one per input unit, most_questions at most: "Big Ears?"
//   behaviours   one per output unit, most_behaviours at most: "Screams"
//   hidden       the number of hidden units, 1 to most_hidden
//   patterns     the training patterns, 1 to most_patterns, presented in
//                turn from the first; each { "name", "answers": one 0 or 1
//                per question, "targets": one number 0..1 per behaviour,
//                and optionally "called": how the Learn report's sentence
//                names it ("the Wolf"; the name by default) }
//   tests        optional, up to most_tests patterns of the same form:
//                measured at every iteration, never trained on
#pragma once

#include <cstddef>
#include <string_view>

namespace velmor
{

inline constexpr int most_questions = 8;
inline constexpr int most_behaviours = 8;
inline constexpr int most_hidden = 8;
inline constexpr int most_patterns = 16;
inline constexpr int most_tests = 16;
// The longest text, in bytes, of a name, a question, a behaviour or the
// learner: short enough for every line of the dialogue that prints one.
inline constexpr std::size_t most_text_bytes = 48;
// The largest problem file, in bytes.
inline constexpr std::size_t most_problem_bytes = std::size_t{64} * 1024;

// A text of a problem, zero-ended: a name, a question, a behaviour or the
// learner, 1 to most_text_bytes bytes.
using problem_text = char[most_text_bytes + 1];

// The record holds no pointer and needs no heap: every unused text and
// number in it is zero.
struct problem_pattern {
    problem_text name;               // "Wolf": the Learn report's error line
    problem_text called;             // "the Wolf": the report's sentence
    double answers[most_questions];  // the first question_count: 0 or 1
    double targets[most_behaviours]; // the first behaviour_count: 0..1
};

struct problem {
    problem_text learner; // "Little Red Riding Hood"
    int question_count;   // 1..most_questions
    problem_text questions[most_questions];
    int behaviour_count; // 1..most_behaviours
    problem_text behaviours[most_behaviours];
    int hidden;        // 1..most_hidden
    int pattern_count; // 1..most_patterns, trained
    problem_pattern patterns[most_patterns];
    int test_count; // 0..most_tests, measured only
    problem_pattern tests[most_tests];
};

// The room for a refusal, its zero included: a longer one is cut at the
// end of a character.
inline constexpr std::size_t most_refusal_bytes = 256;

// A problem read from its JSON text (scenario/json.hpp), or why not.
struct problem_reading {
    bool taken;   // whether the text is a problem
    problem task; // the problem, when taken; all zero when not
    // "" when taken; else one line, the first fault met, naming the field
    // by its path from the top, items counted from 0: "line 9:
    // patterns[2].answers must hold 6 answers, one per question; it holds 5"
    char refusal[most_refusal_bytes];
};

// A reading with nothing taken and no refusal, all zero: each reading
// starts as a copy of it.
extern const problem_reading unread_problem;

// The problem that the text states. Every text (learner, question,
// behaviour, name, called) holds 1 to most_text_bytes bytes and no control
// character but a tab; an answer is the number 0 or 1; a target a number
// from 0 to 1; no two patterns, training or test, share a name; no field is
// unknown or given twice. docs/problems.md says the same for teachers.
problem_reading read_problem(std::string_view text);
// The problem in the file at the path, of most_problem_bytes at most. The
// refusal does not name the path, which the caller knows. The file is read
// into one buffer of the process, so one thread at a time may call it.
problem_reading read_problem_file(const char* path);

} // namespace velmor
