// SPDX-License-Identifier: MIT
// The forward pass: load a pattern row, then compute every hidden and output
// activation as the logistic function of its net input.
#include "learning/learning.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

void init_input_units(unit_table pu, std::int16_t pattern)
{
    for (std::int16_t id = first_input; id < first_hidden; ++id)
        pu[id]->output = input_pat[pattern][id];
}

// Hidden units first, so that every hidden output is final before an output
// unit reads it. Unrolled, like the loops of bp_adjust_weights.
void propagate(unit_table pu)
{
#pragma GCC unroll 10
    for (std::int16_t id = first_hidden; id < bias_uid; ++id)
        pu[id]->unit_out_f(pu[id], pu);
}

// The in-list of a unit that carries out_f holds its bias link at least, so
// the walk starts without testing for an empty list.
void out_f(unit* pu_ptr, unit_table pu)
{
    double sum = 0.0;
    const link* l = pu_ptr->inlinks;
    do
        sum = net_term(pu[l->from_unit]->output, l->weight) + sum;
    while ((l = l->next_inlink) != nullptr);
    pu_ptr->output = logistic(sum);
}

} // namespace VELMOR_EDITION
} // namespace velmor
