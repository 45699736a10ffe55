// SPDX-License-Identifier: MIT
// The engine's state put as the process starts it (network.hpp).
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <type_traits>

#include "learning/learning.hpp"
#include "network/network.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

namespace
{

// Every link lies in the in-list of one unit, 6 to 15.
void free_network()
{
    if (pu[first_input] == nullptr)
        return;
    for (std::int16_t id = first_hidden; id < bias_uid; ++id)
        for (link* l = pu[id]->inlinks; l != nullptr;) {
            link* next = l->next_inlink;
            std::free(l);
            l = next;
        }
    for (unit*& u : pu) {
        std::free(u);
        u = nullptr;
    }
}

// The general edition puts velmor's story back in the place of a
// problem's; the fixed one has only the Recognize answers to clear.
void take_own_story_back()
{
#ifdef VELMOR_GENERAL_EDITION
    take_own_story();
#else
    input_pat[recognition_row].fill(0.0);
#endif
}

// The fixed edition fixes the learning settings (they are const there);
// the general one, whose lab runs change them, sets them back.
template <typename Setting> void set_back(Setting& setting, double value)
{
    if constexpr (!std::is_const_v<Setting>)
        setting = value;
}

} // namespace

void start_afresh()
{
    free_network();
    generator_state = generator_start;
    pattern = 0;
    std::fill(std::begin(pattern_err), std::end(pattern_err), 0.0);
    iterations = start_iterations;
    testval = start_threshold;
    decided = 0;
    take_own_story_back();
    set_back(learning_rate, own_learning_rate);
    set_back(momentum, own_momentum);
}

} // namespace VELMOR_EDITION
} // namespace velmor
