// SPDX-License-Identifier: MIT
// libFuzzer target over the problem reader: any bytes as a problem file's
// text. The reader must end with exactly one of a problem within every
// limit of scenario/problem.hpp, every unused text and number of it zero,
// or a refusal of one line that names its line, with the record all zero;
// anything else aborts, as does any fault the sanitizers see.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "scenario/problem.hpp"

namespace
{

using velmor::problem;
using velmor::problem_pattern;
using velmor::problem_text;

bool all_zero(std::span<const char> bytes)
{
    return std::ranges::all_of(bytes, [](char byte) { return byte == 0; });
}

// A used text: 1 to most_text_bytes bytes, then zeros to its end; an
// unused one: all zeros.
bool text_fits(const problem_text& text, bool used)
{
    const std::size_t size = std::strlen(text);
    return (used ? size >= 1 && size <= velmor::most_text_bytes : size == 0) &&
           all_zero(std::span(text).subspan(size));
}

template <std::size_t room>
bool texts_fit(const problem_text (&texts)[room], int count)
{
    for (std::size_t k = 0; k < room; ++k)
        if (!text_fits(texts[k], k < static_cast<std::size_t>(count)))
            return false;
    return true;
}

// The first `count` numbers each within [least, most], whole when
// `whole`; the rest zero.
template <std::size_t room>
bool numbers_fit(const double (&numbers)[room], int count, bool whole)
{
    for (std::size_t k = 0; k < room; ++k) {
        const double number = numbers[k];
        const bool used = k < static_cast<std::size_t>(count);
        if (used ? number < 0 || number > 1 ||
                       (whole && number != 0 && number != 1)
                 : number != 0)
            return false;
    }
    return true;
}

bool within(int count, int least, int most)
{
    return count >= least && count <= most;
}

template <std::size_t room>
bool patterns_fit(const problem& taken, const problem_pattern (&patterns)[room],
                  int count)
{
    for (std::size_t k = 0; k < room; ++k) {
        const problem_pattern& pattern = patterns[k];
        const bool used = k < static_cast<std::size_t>(count);
        if (!text_fits(pattern.name, used) ||
            !text_fits(pattern.called, used) ||
            !numbers_fit(pattern.answers, used ? taken.question_count : 0,
                         true) ||
            !numbers_fit(pattern.targets, used ? taken.behaviour_count : 0,
                         false))
            return false;
    }
    return true;
}

bool problem_fits(const problem& taken)
{
    return within(taken.question_count, 1, velmor::most_questions) &&
           within(taken.behaviour_count, 1, velmor::most_behaviours) &&
           within(taken.hidden, 1, velmor::most_hidden) &&
           within(taken.pattern_count, 1, velmor::most_patterns) &&
           within(taken.test_count, 0, velmor::most_tests) &&
           text_fits(taken.learner, true) &&
           texts_fit(taken.questions, taken.question_count) &&
           texts_fit(taken.behaviours, taken.behaviour_count) &&
           patterns_fit(taken, taken.patterns, taken.pattern_count) &&
           patterns_fit(taken, taken.tests, taken.test_count);
}

bool is_unread(const problem& task)
{
    return task.question_count == 0 && task.behaviour_count == 0 &&
           task.hidden == 0 && task.pattern_count == 0 &&
           task.test_count == 0 && text_fits(task.learner, false) &&
           texts_fit(task.questions, 0) && texts_fit(task.behaviours, 0) &&
           patterns_fit(task, task.patterns, 0) &&
           patterns_fit(task, task.tests, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes,
                                      std::size_t size)
{
    const velmor::problem_reading reading = velmor::read_problem(
        std::string_view(reinterpret_cast<const char*>(bytes), size));
    const std::string_view refusal = reading.refusal;
    const bool ended =
        refusal.size() < velmor::most_refusal_bytes &&
        all_zero(std::span(reading.refusal).subspan(refusal.size()));
    const bool refused = refusal.starts_with("line ") &&
                         refusal.find('\n') == std::string_view::npos;
    if (!ended ||
        (reading.taken ? !refusal.empty() || !problem_fits(reading.task)
                       : !refused || !is_unread(reading.task)))
        std::abort();
    return 0;
}
