// SPDX-License-Identifier: MIT
// libFuzzer target over the problem reader: any bytes as a problem file's
// text. The reader must end with exactly one of a problem within every
// limit of scenario/problem.hpp or a refusal of one line that names its
// line; anything else aborts, as does any fault the sanitizers see.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scenario/problem.hpp"

namespace
{

using velmor::problem;
using velmor::problem_pattern;

bool within(std::size_t count, std::size_t least, int most)
{
    return count >= least && count <= static_cast<std::size_t>(most);
}

bool pattern_fits(const problem& taken, const problem_pattern& pattern)
{
    if (pattern.answers.size() != taken.questions.size() ||
        pattern.targets.size() != taken.behaviours.size() ||
        pattern.name.empty() || pattern.called.empty())
        return false;
    return std::ranges::all_of(
               pattern.answers,
               [](double answer) { return answer == 0 || answer == 1; }) &&
           std::ranges::all_of(pattern.targets, [](double target) {
               return target >= 0 && target <= 1;
           });
}

bool problem_fits(const problem& taken)
{
    if (!within(taken.questions.size(), 1, velmor::most_questions) ||
        !within(taken.behaviours.size(), 1, velmor::most_behaviours) ||
        taken.hidden < 1 || taken.hidden > velmor::most_hidden ||
        !within(taken.patterns.size(), 1, velmor::most_patterns) ||
        !within(taken.tests.size(), 0, velmor::most_tests))
        return false;
    for (const auto* list : {&taken.patterns, &taken.tests})
        for (const problem_pattern& pattern : *list)
            if (!pattern_fits(taken, pattern))
                return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes,
                                      std::size_t size)
{
    const velmor::problem_reading reading = velmor::read_problem(
        std::string_view(reinterpret_cast<const char*>(bytes), size));
    const std::string_view refusal = reading.refusal;
    const bool refused = refusal.starts_with("line ") &&
                         refusal.find('\n') == std::string_view::npos;
    if (reading.taken ? !refusal.empty() || !problem_fits(*reading.taken)
                      : !refused)
        std::abort();
    return 0;
}
