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
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

struct problem_pattern {
    std::string name;            // "Wolf": the Learn report's error line
    std::string called;          // "the Wolf": the report's sentence
    std::vector<double> answers; // one 0 or 1 per question
    std::vector<double> targets; // one 0..1 per behaviour
};

struct problem {
    std::string learner;                   // "Little Red Riding Hood"
    std::vector<std::string> questions;    // 1..most_questions
    std::vector<std::string> behaviours;   // 1..most_behaviours
    int hidden = 0;                        // 1..most_hidden
    std::vector<problem_pattern> patterns; // 1..most_patterns, trained
    std::vector<problem_pattern> tests;    // 0..most_tests, measured only
};

// A problem read from its JSON text (scenario/json.hpp), or why not.
struct problem_reading {
    std::optional<problem> taken; // the problem, when the text is one
    // Empty when taken; else one line, the first fault met, naming the
    // field by its path from the top, items counted from 0: "line 9:
    // patterns[2].answers must hold 6 answers, one per question; it holds 5"
    std::string refusal;
};

// The problem that the text states. Every text (learner, question,
// behaviour, name, called) holds 1 to most_text_bytes bytes and no control
// character but a tab; an answer is the number 0 or 1; a target a number
// from 0 to 1; no two patterns, training or test, share a name; no field is
// unknown or given twice. docs/problems.md says the same for teachers.
problem_reading read_problem(std::string_view text);
// The problem in the file at the path, of most_problem_bytes at most. The
// refusal does not name the path, which the caller knows.
problem_reading read_problem_file(const char* path);

} // namespace velmor
