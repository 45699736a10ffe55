// SPDX-License-Identifier: MIT
// The record of an iteration and its working (iteration_record.hpp).
#include "view/iteration_record.hpp"

#include <limits>

#include "learning/learning.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

namespace
{

constexpr double none = std::numeric_limits<double>::quiet_NaN();

// Each unit's net input, term by term along its in-list, from the weights
// the iteration began with.
void work_forward(const iteration_record& record, const link_list& order,
                  iteration_working& working)
{
    for (int k = 0; k < link_count; ++k) {
        const link* l = order[k];
        const bool first = k == 0 || order[k - 1]->to_unit != l->to_unit;
        const double sum = first ? 0.0 : working.net_terms.sum[k - 1];
        working.net_terms.term[k] =
            net_term(record.output[l->from_unit], record.weight_before[k]);
        working.net_terms.sum[k] = working.net_terms.term[k] + sum;
        working.net[l->to_unit] = working.net_terms.sum[k];
    }
}

// The error's terms, and the 1 - o of every unit that has a delta.
void work_error(const iteration_record& record, iteration_working& working)
{
    double sum = 0.0;
    for (std::int16_t id = first_output; id < bias_uid; ++id) {
        working.difference[id] = difference(
            target_pat[record.pattern][id - first_output], record.output[id]);
        working.square[id] = square(working.difference[id]);
        sum = working.square[id] + sum;
        working.square_sum[id] = sum;
    }
    for (std::int16_t id = first_hidden; id < bias_uid; ++id)
        working.complement[id] = complement(record.output[id]);
}

// Each hidden unit's error_sum, term by term along its out-list, from the
// weights the iteration began with.
void work_backward(const iteration_record& record, unit_table pu,
                   const link_list& order, iteration_working& working)
{
    for (std::int16_t id = 0; id < unit_count; ++id) {
        int at = 0;
        double sum = 0.0;
        for (const link* l = pu[id]->outlinks; l != nullptr;
             l = l->next_outlink) {
            const int k = link_number(order, l);
            working.out_link[id][at++] = k;
            if (id < first_hidden || id >= first_output)
                continue;
            working.error_terms.term[k] =
                error_term(pu[l->to_unit]->delta, record.weight_before[k]);
            sum = working.error_terms.term[k] + sum;
            working.error_terms.sum[k] = sum;
        }
        while (at < unit_count)
            working.out_link[id][at++] = -1;
    }
}

} // namespace

// The links stay where construction put them, so their order is found
// once; the copy then reads them without walking the lists.
void record_start(iteration_record& record, unit_table pu)
{
    if (record.links[0] == nullptr)
        links_in_order(pu, record.links);
    for (int k = 0; k < link_count; ++k) {
        record.weight_before[k] = record.links[k]->weight;
        record.change_before[k] = record.links[k]->data;
    }
}

void record_count(iteration_record& record, unit_table pu,
                  std::int16_t presented)
{
    ++record.number;
    record.pattern = presented;
    record.error = pattern_error(presented, pu);
}

void record_end(iteration_record& record, unit_table pu, std::int16_t presented)
{
    record_count(record, pu, presented);
    for (std::int16_t id = 0; id < unit_count; ++id)
        record.output[id] = pu[id]->output;
}

void work_out(const iteration_record& record, unit_table pu,
              iteration_working& working)
{
    for (std::int16_t id = 0; id < unit_count; ++id)
        working.net[id] = working.difference[id] = working.complement[id] =
            working.square[id] = working.square_sum[id] = none;
    for (int k = 0; k < link_count; ++k)
        working.error_terms.term[k] = working.error_terms.sum[k] = none;
    const auto& order = record.links;
    work_forward(record, order, working);
    work_error(record, working);
    work_backward(record, pu, order, working);
    for (int k = 0; k < link_count; ++k) {
        working.gradient_part[k] = gradient_part(
            pu[order[k]->to_unit]->delta, record.output[order[k]->from_unit]);
        working.momentum_part[k] = momentum_part(record.change_before[k]);
    }
}

} // namespace VELMOR_EDITION
} // namespace velmor
