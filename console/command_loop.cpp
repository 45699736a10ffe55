// SPDX-License-Identifier: MIT
// The banner and the command cycle.
#include <cstdio>

#include "console/console.hpp"
#include "console/platform/platform.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

void print_header()
{
    put_text("\n\tVELMOR -- Back Propagation Learning Rule Neural Net "
             "Simulator\n");
    put_text(learner_banner);
}

// Only the first byte decides: "learn\n" gives 'l', while an empty line gives '\n' and a reply
// with a leading space gives ' ', neither of which is a command.
std::optional<char> get_command(const char* s)
{
    char command[reply_capacity];
    if (!reply_line(s, command))
        return std::nullopt;
    return command[0];
}

namespace
{

// Quit itself ends with a non-zero status, so a caller must tell 1 from 2 and cannot take non-zero
// for failure.
constexpr int quit_status = 1;
constexpr int read_failure_status = 2;

// Quit and the end of the input are the normal ends of a dialogue.
int end_status()
{
    return input_failed() ? read_failure_status : quit_status;
}

// The modes as the watch asks for them: velmor's own, unwatched, or told
// to a watch.
bool learn_mode(unit_table pu, unwatched)
{
    return learn(pu);
}

bool learn_mode(unit_table pu, const dialogue_watch& watch)
{
    return learn(pu, watch);
}

bool recognize_mode(unit_table pu, unwatched)
{
    return recognize(pu);
}

bool recognize_mode(unit_table pu, const dialogue_watch& watch)
{
    return recognize(pu, watch);
}

// The type of the watch picks the learn_mode and recognize_mode overloads at compile time, so the
// unwatched cycle tests for no watch as it runs.
template <typename Watch> int watched_cycle(unit_table pu, const Watch& watch)
{
    for (;;) {
        // Reset before every command, not only before Recognize, so no command starts from the
        // threshold or decision an earlier one left. A watch must therefore read them in
        // recognition_done.
        testval = start_threshold;
        decided = 0;
        const std::optional<char> ch =
            get_command("\nEnter Command (Learn, Recognize, Quit) => ");
        if (!ch)
            return end_status();
        switch (*ch) {
        case 'L':
        case 'l':
            put_text("\n\tLEARN MODE\n\n");
            // False means the input ended inside the mode; another prompt could get no answer
            // either, so the cycle stops here.
            if (!learn_mode(pu, watch))
                return end_status();
            break;
        case 'R':
        case 'r':
            put_text("\n\tRECOGNIZE MODE\n\n");
            if (!recognize_mode(pu, watch))
                return end_status();
            break;
        case 'Q':
        case 'q':
            return quit_status;
        default:
            // Standard error bypasses the output buffer, but the prompt was flushed before the
            // reply was read, so the message still follows it.
            std::fputs("Invalid Command\n", stderr);
        }
    }
}

template <typename Watch> int watched_dialogue(const Watch& watch)
{
    // Must come before the banner: it empties the output buffer and finds out whether text goes
    // out at once.
    open_console(standard_input);
    print_header();
    create_processing_units(pu);
    create_in_out_links(pu);
    const int status = watched_cycle(pu, watch);
    // A write that fails here ends the process with status 2; left to the flush at exit, it would
    // keep the status of the dialogue.
    flush_output();
    return status;
}

} // namespace

// Expects the console to be open and the network built; run_dialogue does both before it enters
// the same cycle.
int command_cycle(unit_table pu)
{
    return watched_cycle(pu, unwatched{});
}

int command_cycle(unit_table pu, const dialogue_watch& watch)
{
    return watched_cycle(pu, watch);
}

int run_dialogue()
{
    return watched_dialogue(unwatched{});
}

int run_dialogue(const dialogue_watch& watch)
{
    return watched_dialogue(watch);
}

} // namespace VELMOR_EDITION
} // namespace velmor
