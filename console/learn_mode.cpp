// SPDX-License-Identifier: MIT
// The Learn mode: ask for the iteration count, train, report what is not yet
// learnt well.
#include <cstdint>
#include <cstdio>

#include "console/console.hpp"
#include "learning/learning.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

namespace
{

constexpr int smallest_count = INT16_MIN;
constexpr int largest_count = INT16_MAX;
// A Learn writes a dot before its first iteration and every tenth after it.
constexpr int iterations_per_dot = 10;

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
           c == '\r';
}

// Reads an optionally signed decimal count after leading white space into
// `temp`; no digits give 0. False when the number lies outside the 16-bit
// range, however many digits it has.
bool read_count(const char* reply, std::int16_t& temp)
{
    while (is_space(*reply))
        ++reply;
    const bool negative = *reply == '-';
    if (*reply == '-' || *reply == '+')
        ++reply;
    long magnitude = 0;
    for (; *reply >= '0' && *reply <= '9'; ++reply)
        if (magnitude <= largest_count + 1)
            magnitude = magnitude * 10 + (*reply - '0');
    const long value = negative ? -magnitude : magnitude;
    if (value < smallest_count || value > largest_count)
        return false;
    temp = static_cast<std::int16_t>(value);
    return true;
}

// A non-zero count becomes the default of this and every later command.
// This and the report are inline: both Learn modes, unwatched and watched,
// take the count and report within their own code.
inline void take_count(const char* reply)
{
    std::int16_t temp = 0;
    if (!read_count(reply, temp))
        std::fprintf(stderr,
                     "velmor: iteration count out of range (%d to %d); the "
                     "count stays %d\n",
                     smallest_count, largest_count, iterations);
    else if (temp != 0)
        iterations = temp;
}

// The last iterations record their errors, one for each pattern.
template <typename Watch> void train(unit_table pu, const Watch& watch)
{
    put_text("\nLearning ");
    // Read once: the loop runs the count that the command began with.
    const std::int16_t count = iterations;
    const int first_recorded = count - training_patterns;
    for (std::int16_t i = 0; i < count; ++i) {
        // Each dot shows at once, while training goes on.
        if (i % iterations_per_dot == 0) {
            put_text(".");
            flush_output();
        }
        watch.iteration_starting((i + 1) % iterations_per_dot == 0 ||
                                 i + 1 == count);
        bp_learn(pu, i >= first_recorded ? 1 : 0);
        watch.iteration_done();
    }
    put_text(" Done\n\n");
}

// A problem's test patterns, never trained on, each measured as the
// network stands after the training; velmor's story has none.
inline void report_tests(unit_table pu)
{
    for (int t = 0; t < test_patterns; ++t) {
        const auto row = static_cast<std::int16_t>(training_patterns + t);
        init_input_units(pu, row);
        propagate(pu);
        put_formatted("Error for %s test pattern = \t%lf\n", pattern_name[row],
                      pattern_error(row, pu));
    }
}

inline void report(unit_table pu)
{
    std::int16_t smart = 1;
    for (int k = 0; k < training_patterns; ++k) {
        if (pattern_err[k] > error_threshold) {
            put_formatted("Error for %s pattern = \t%lf\n", pattern_name[k],
                          pattern_err[k]);
            smart = 0;
            put_formatted("I don't know %s very well.\n", pattern_character[k]);
        }
    }
    if (smart == 1)
        put_text("I feel pretty smart, now.\n");
    else
        put_formatted("%s%s\n", learner_advice, "should do more learning.\n");
    report_tests(pu);
}

template <typename Watch> bool learn_watched(unit_table pu, const Watch& watch)
{
    char prompt[64];
    std::snprintf(prompt, sizeof prompt,
                  "Enter # iterations (default is %d )  ", iterations);
    char tempstr[reply_capacity];
    if (!reply_line(prompt, tempstr))
        return false;
    take_count(tempstr);
    train(pu, watch);
    report(pu);
    return true;
}

} // namespace

bool learn(unit_table pu)
{
    return learn_watched(pu, unwatched{});
}

bool learn(unit_table pu, const dialogue_watch& watch)
{
    return learn_watched(pu, watch);
}

} // namespace VELMOR_EDITION
} // namespace velmor
