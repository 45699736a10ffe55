// SPDX-License-Identifier: MIT
// The Recognize mode: ask the six questions, run the answers through the
// network, print the behaviours above the threshold.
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

template <typename Watch>
bool recognize_watched(unit_table pu, const Watch& watch)
{
    char tempstr[reply_capacity];
    for (int i = 0; i < feature_count; ++i) {
        char prompt[most_text_bytes + 16];
        std::snprintf(prompt, sizeof prompt, "%s\t(y/n) ", p[i]);
        if (!reply_line(prompt, tempstr))
            return false;
        const bool yes = tempstr[0] == 'Y' || tempstr[0] == 'y';
        input_pat[recognition_row][i] = yes ? 1.0 : 0.0;
    }
    init_input_units(pu, recognition_row);
    propagate(pu);
    put_text(learner_answers);
    print_behaviour(pu);
    watch.recognition_done();
    return true;
}

} // namespace

bool recognize(unit_table pu)
{
    return recognize_watched(pu, unwatched{});
}

bool recognize(unit_table pu, const dialogue_watch& watch)
{
    return recognize_watched(pu, watch);
}

// Lowers the threshold by repeated subtraction, one "?" per step, until a
// scan finds a behaviour; every output lies in 0..1, so at most 80 steps.
void print_behaviour(unit_table pu)
{
    for (;;) {
        for (std::int16_t id = first_output; id < bias_uid; ++id) {
            const std::int16_t count =
                static_cast<std::int16_t>(id - first_output);
            if (pu[id]->output > testval) {
                put_formatted("\n%s ", behaviour[count]);
                decided = 1;
            }
        }
        if (decided != 0)
            return;
        testval = testval - threshold_step;
        put_text("?");
    }
}

} // namespace VELMOR_EDITION
} // namespace velmor
