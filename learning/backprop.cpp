// SPDX-License-Identifier: MIT
// One back-propagation iteration: forward pass, optional error record, all
// deltas, then every weight change with its momentum part.
#include "learning/learning.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

VELMOR_ENGINE_STATE std::int16_t pattern = 0;
VELMOR_ENGINE_STATE double pattern_err[training_capacity] = {};

void bp_learn(unit_table pu, std::int16_t save_error)
{
    init_input_units(pu, pattern);
    propagate(pu);
    // Taken before any weight moves: the error of the network as it stood
    // when the iteration began.
    if (save_error != 0)
        pattern_err[pattern] = pattern_error(pattern, pu);
    bp_adjust_weights(pattern, pu);
    pattern = static_cast<std::int16_t>(
        pattern < training_patterns - 1 ? pattern + 1 : 0);
}

double pattern_error(std::int16_t pat_num, unit_table pu)
{
    double sum = 0.0;
    for (std::int16_t i = first_output; i < bias_uid; ++i) {
        const double temp =
            difference(target_pat[pat_num][i - first_output], pu[i]->output);
        sum = square(temp) + sum;
    }
    return sum / 2.0;
}

// Changes every link into unit i by its share of the unit's delta, plus the
// momentum part of the link's previous change. Every hidden and output unit
// has in-links, so the walk starts without testing for an empty list.
static void adjust_in_links(unit_table pu, std::int16_t i)
{
    const double delta = pu[i]->delta;
    link* l = pu[i]->inlinks;
    do {
        const double temp1 = gradient_part(delta, pu[l->from_unit]->output);
        const double temp2 = momentum_part(l->data);
        l->data = temp1 + temp2;
        l->weight = l->weight + l->data;
    } while ((l = l->next_inlink) != nullptr);
}

// All deltas come before any weight changes, so the hidden deltas see the
// weights as they were when the iteration began. The loops over the units
// are unrolled: the unit ids of each layer are fixed, seven output units and
// three hidden ones, so the steps are laid out unit by unit.
void bp_adjust_weights(std::int16_t pat_num, unit_table pu)
{
#pragma GCC unroll 7
    for (std::int16_t i = first_output; i < bias_uid; ++i)
        pu[i]->unit_delta_f(pu, i, pat_num);
#pragma GCC unroll 3
    for (std::int16_t i = first_hidden; i < first_output; ++i)
        pu[i]->unit_delta_f(pu, i, pat_num);
#pragma GCC unroll 7
    for (std::int16_t i = first_output; i < bias_uid; ++i)
        adjust_in_links(pu, i);
#pragma GCC unroll 3
    for (std::int16_t i = first_hidden; i < first_output; ++i)
        adjust_in_links(pu, i);
}

void delta_f_out(unit_table pu, std::int16_t uid, std::int16_t pat_num)
{
    const double* targets = target_pat[pat_num].data();
    unit* u = pu[uid];
    u->delta = output_delta(u->output, targets[uid - first_output]);
}

// A hidden unit feeds every output unit, so its out-list is never empty.
void delta_f_hid(unit_table pu, std::int16_t uid, std::int16_t /*pat_num*/)
{
    unit* u = pu[uid];
    const double o = u->output;
    double error_sum = 0.0;
    const link* l = u->outlinks;
    do
        error_sum = error_term(pu[l->to_unit]->delta, l->weight) + error_sum;
    while ((l = l->next_outlink) != nullptr);
    u->delta = hidden_delta(o, error_sum);
}

} // namespace VELMOR_EDITION
} // namespace velmor
