// SPDX-License-Identifier: MIT
// The engine's view of a training iteration: what it started from, kept
// before it ran, and its working, formed afterwards from that and from what
// the iteration left in the network, with the terms of learning/learning.hpp
// that the passes themselves use. The page's view (window.velmor
// .iteration()), its lab's engine and the native tools all link this one
// library.
//
// Links are numbered k = 0..48 in the network's one order (links_in_order,
// network/network.hpp). A figure that a unit or link does not have is a
// quiet NaN.
#pragma once

#include <cstdint>

#include "network/network.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

// What an iteration starts from and what it alone leaves: a Recognize
// after it sets the outputs again, and the next iteration the rest. A
// record may be taken whole of some iterations and of the others only
// counted (record_count): its weights, changes and outputs are then those
// of the last taken whole, which work_out needs to be the last one run.
struct iteration_record {
    link_list links = {};     // by k, once the first iteration starts; a record
                              // is of one network: a new network, a new record
    std::uint64_t number = 0; // 1 for the first iteration; 0 before it
    std::int16_t pattern = 0; // 0 Wolf, 1 Grandma, 2 Woodcutter
    double error = 0.0;       // the pattern's error in its forward pass
    double weight_before[link_capacity]; // by k, as the iteration began
    double change_before[link_capacity]; // by k, the last change before it
    double output[unit_capacity];        // by id, as its forward pass set them
};

// A sum as it is formed: each term, and the sum once the term is added.
struct running_sum {
    double term[link_capacity];
    double sum[link_capacity];
};

// The working of the iteration that the record holds, with the deltas,
// changes and weights that it left in the network.
struct iteration_working {
    double net[unit_capacity];        // units 6..15: the sum of net_terms
    running_sum net_terms;            // by k: output(from) * weight before
    double difference[unit_capacity]; // units 9..15: t - o
    double complement[unit_capacity]; // units 6..15: 1 - o
    double square[unit_capacity];     // units 9..15: (t - o)^2
    double square_sum[unit_capacity]; // units 9..15: the error's sum so far
    running_sum error_terms; // by k, from units 6..8: delta(to) * weight before
    int out_link[unit_capacity][unit_capacity]; // by id, k along its out-list;
                                                // -1 after the last
    double gradient_part[link_capacity];
    double momentum_part[link_capacity];
};

// Before an iteration: the weights and changes it starts from.
void record_start(iteration_record& record, unit_table pu);
// After it: its number, pattern and error.
void record_count(iteration_record& record, unit_table pu,
                  std::int16_t presented);
// After it: its number, pattern, outputs and error.
void record_end(iteration_record& record, unit_table pu,
                std::int16_t presented);

// The working of the recorded iteration, while the network still holds the
// deltas, changes and weights that it left.
void work_out(const iteration_record& record, unit_table pu,
              iteration_working& working);

} // namespace VELMOR_EDITION
} // namespace velmor
