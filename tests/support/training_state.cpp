// SPDX-License-Identifier: MIT
#include "training_state.hpp"

#include <cstddef>

#include "learning/learning.hpp"

namespace velmor
{

namespace
{

// Calls visit(kept field, live field) for every field of training_state:
// saving and restoring go through this one list, so neither can miss one.
template <typename State, typename Visit>
void each_field(State& kept, Visit visit)
{
    // Every link is in exactly one in-list, so walking the in-lists of all
    // units visits each link once, in the same order every time.
    std::size_t i = 0;
    for (std::int16_t id = 0; id < unit_count; ++id)
        for (link* l = pu[id]->inlinks; l != nullptr; l = l->next_inlink) {
            visit(kept.weight[i], l->weight);
            visit(kept.data[i], l->data);
            ++i;
        }
    for (std::int16_t id = 0; id < unit_count; ++id) {
        visit(kept.output[id], pu[id]->output);
        visit(kept.delta[id], pu[id]->delta);
        visit(kept.out_operations[id], pu[id]->unit_out_f);
        visit(kept.delta_operations[id], pu[id]->unit_delta_f);
    }
    visit(kept.pattern, pattern);
    for (int k = 0; k < training_patterns; ++k)
        visit(kept.pattern_err[k], pattern_err[k]);
    visit(kept.iterations, iterations);
    for (int j = 0; j < feature_count; ++j)
        visit(kept.recognition_row[j], input_pat[recognition_row][j]);
    visit(kept.testval, testval);
    visit(kept.decided, decided);
    visit(kept.generator_state, generator_state);
}

} // namespace

training_state save_training_state()
{
    training_state saved{};
    each_field(saved, [](auto& kept, const auto& live) { kept = live; });
    return saved;
}

void restore_training_state(const training_state& saved)
{
    each_field(saved, [](const auto& kept, auto& live) { live = kept; });
}

} // namespace velmor
