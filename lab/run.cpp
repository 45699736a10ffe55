// SPDX-License-Identifier: MIT
// A run of the lab: velmor's start and training with other settings.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "console/console.hpp"
#include "lab/lab.hpp"
#include "learning/learning.hpp"
#include "network/network.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{

// With every error recorded, pattern_err holds after each iteration the
// errors of the last three, one for each pattern: what the report of a
// Learn that ended there reads.
static bool all_learnt()
{
    return std::all_of(std::begin(pattern_err), std::end(pattern_err),
                       [](double error) { return error <= error_threshold; });
}

// Frees the records of the network that pu holds, if any, which the
// default allocator (calloc) gave: each run builds a network of its own,
// and a process may make many runs. Every link lies in the in-list of one
// unit, 6 to 15.
static void free_network()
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

int run_lab(const lab_settings& settings, int iterations,
            const lab_watch& watch)
{
    learning_rate = settings.rate;
    momentum = settings.momentum;
    generator_state = settings.start;
    pattern = 0;
    for (double& error : pattern_err)
        error = 0.0;
    free_network();
    create_processing_units(pu);
    create_in_out_links(pu);
    int learnt_at = 0;
    for (int n = 1; n <= iterations; ++n) {
        const std::int16_t presented = pattern;
        watch.starting();
        bp_learn(pu, 1);
        watch.done(pattern_err[presented]);
        if (learnt_at == 0 && n >= training_patterns && all_learnt())
            learnt_at = n;
    }
    return learnt_at;
}

} // namespace velmor
