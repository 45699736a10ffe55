// SPDX-License-Identifier: MIT
// The record of the training: each iteration's pattern and error, the
// Wolf's error just after it, and what its gradient parts alone would have
// made of the error of the pattern it presented.
#include <span>

#include "learning/learning.hpp"
#include "scenario/scenario.hpp"
#include "tools/guide/figures.hpp"

namespace velmor_tools
{

using velmor::pu;

void take(link_values& weights, link_values& changes)
{
    for (const velmor::unit* u : std::span(pu, velmor::unit_count))
        for (const velmor::link* l = u->inlinks; l; l = l->next_inlink) {
            weights[{l->from_unit, l->to_unit}] = l->weight;
            changes[{l->from_unit, l->to_unit}] = l->data;
        }
}

double error_now(std::int16_t pattern)
{
    velmor::init_input_units(pu, pattern);
    velmor::propagate(pu);
    return velmor::pattern_error(pattern, pu);
}

namespace
{

// The error of `presented` with every weight at its value before the
// iteration plus its gradient part, temp1 = delta × rate × output of the
// source as the iteration formed it; the weights are then put back. The
// units must still hold the iteration's outputs and deltas.
double error_by_gradient_parts(std::int16_t presented,
                               const link_values& weights,
                               const link_values& changes)
{
    link_values moved;
    for (const velmor::unit* u : std::span(pu, velmor::unit_count))
        for (velmor::link* l = u->inlinks; l; l = l->next_inlink) {
            const std::pair<std::int16_t, std::int16_t> ends{l->from_unit,
                                                             l->to_unit};
            const double temp1 = pu[l->to_unit]->delta * velmor::learning_rate *
                                 pu[l->from_unit]->output;
            expect_same(temp1 + changes.at(ends) * velmor::momentum, l->data,
                        "the change of link " + whole(l->from_unit) + " to " +
                            whole(l->to_unit));
            moved[ends] = weights.at(ends) + temp1;
        }
    link_values after;
    link_values unused;
    take(after, unused);
    for (velmor::unit* u : std::span(pu, velmor::unit_count))
        for (velmor::link* l = u->inlinks; l; l = l->next_inlink)
            l->weight = moved.at({l->from_unit, l->to_unit});
    const double error = error_now(presented);
    for (velmor::unit* u : std::span(pu, velmor::unit_count))
        for (velmor::link* l = u->inlinks; l; l = l->next_inlink)
            l->weight = after.at({l->from_unit, l->to_unit});
    return error;
}

} // namespace

void record_iteration(training_record& r, std::int16_t presented,
                      const link_values& weights, const link_values& changes)
{
    r.pattern.push_back(presented);
    r.error.push_back(velmor::pattern_err[presented]);
    r.gradient_only.push_back(
        error_by_gradient_parts(presented, weights, changes));
    r.wolf_after.push_back(error_now(wolf));
}

void train_until(training_record& r, std::size_t iterations)
{
    while (r.error.size() < iterations) {
        link_values weights;
        link_values changes;
        take(weights, changes);
        const std::int16_t presented = velmor::pattern;
        velmor::bp_learn(pu, 1);
        record_iteration(r, presented, weights, changes);
    }
}

} // namespace velmor_tools
