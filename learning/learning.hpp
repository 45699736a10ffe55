// SPDX-License-Identifier: MIT
// The learning engine: the forward pass and one back-propagation iteration
// (the generalized delta rule with momentum) on the network of network.hpp.
//
// Every sum walks a link list from its head, so the order of summation is
// the list order that construction leaves. Each quantity named in the
// comments below is stored as a double where its formula stands, products
// grouped from the left as written, and never fused with the next operation:
// that fixes every result to the last bit.
#pragma once

#include <cmath>
#include <cstdint>

#include "network/network.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

// The terms of the formulas below, each formed where the passes form it
// and nowhere else: the web page's view of an iteration forms its figures
// with the same functions.

// One term of a net input: output(from) * weight.
inline double net_term(double source_output, double weight)
{
    return source_output * weight;
}
// A unit's output for its net input: 1 / (exp(-sum) + 1).
inline double logistic(double sum)
{
    return 1.0 / (std::exp(-sum) + 1.0);
}
// An output unit's t - o, and the 1 - o of any unit.
inline double difference(double target, double o)
{
    return target - o;
}
inline double complement(double o)
{
    return 1.0 - o;
}
// One term of a pattern's error: (t - o) * (t - o).
inline double square(double difference)
{
    return difference * difference;
}
// An output unit's delta: o * (t - o) * (1 - o).
inline double output_delta(double o, double target)
{
    return o * difference(target, o) * complement(o);
}
// One term of a hidden unit's error_sum: delta(to) * weight.
inline double error_term(double delta_to, double weight)
{
    return delta_to * weight;
}
// A hidden unit's delta: o * (1 - o) * error_sum.
inline double hidden_delta(double o, double error_sum)
{
    return o * complement(o) * error_sum;
}
// A link's change: the gradient part delta(to) * learning_rate *
// output(from), plus the momentum part, its last change * momentum.
inline double gradient_part(double delta_to, double source_output)
{
    return delta_to * learning_rate * source_output;
}
inline double momentum_part(double last_change)
{
    return last_change * momentum;
}

// Forward pass.
// output of input unit j = input_pat[pattern][j].
void init_input_units(unit_table pu, std::int16_t pattern);
// out_f on the hidden units 6..8, then on the output units 9..15.
void propagate(unit_table pu);
// Along the in-list: sum = output(from) * weight + sum, from sum = 0;
// then output = 1 / (exp(-sum) + 1).
void out_f(unit* pu_ptr, unit_table pu);

// The pattern that the next iteration presents: the training cycle goes
// 0 Wolf, 1 Grandma, 2 Woodcutter, then starts again.
extern VELMOR_ENGINE_STATE std::int16_t pattern;
// The recorded error of each pattern: what the last iteration that recorded
// one for it measured, before that iteration's weight change; 0 until then.
// The Learn report names each pattern whose recorded error is above 0.01.
extern VELMOR_ENGINE_STATE double pattern_err[training_capacity];

// One training iteration on pattern `pattern`; records its error first when
// save_error is nonzero, then moves the cycle on.
void bp_learn(unit_table pu, std::int16_t save_error);
// Over the output units 9..15: temp = target - output,
// sum = temp * temp + sum, from sum = 0; the error is sum / 2.
double pattern_error(std::int16_t pat_num, unit_table pu);
// The deltas of units 9..15, then of 6..8; then, along the in-lists of
// units 9..15, then 6..8, each link changes:
//   temp1 = delta(to) * learning_rate * output(from)
//   temp2 = data * momentum          (data: the link's last change)
//   data = temp1 + temp2, weight = weight + data.
void bp_adjust_weights(std::int16_t pat_num, unit_table pu);
// temp1 = target - o, temp2 = 1 - o, delta = o * temp1 * temp2, where o is
// the unit's output.
void delta_f_out(unit_table pu, std::int16_t uid, std::int16_t pat_num);
// Along the out-list: error_sum = delta(to) * weight + error_sum, from
// error_sum = 0; then delta = o * (1 - o) * error_sum.
void delta_f_hid(unit_table pu, std::int16_t uid, std::int16_t pat_num);

} // namespace VELMOR_EDITION
} // namespace velmor
