// SPDX-License-Identifier: MIT
// Every figure of a training run depends on the order of each sum and on
// where each intermediate value is rounded to a double. This recomputes
// iterations on plain arrays, with each formula written out in that order,
// and requires the program's values to be the same to the last bit.
#include <cmath>

#include <gtest/gtest.h>

#include "fresh_network.hpp"
#include "learning/learning.hpp"

namespace velmor
{
namespace
{

// Sources of each layer's net input, in the order they are summed: the
// inputs from the last to the first, the bias last.
const std::int16_t into_hidden[] = {5, 4, 3, 2, 1, 0, bias_uid};
const std::int16_t into_output[] = {8, 7, 6, bias_uid};
// The deltas downstream of a hidden unit, in the order they are summed.
const std::int16_t out_of_hidden[] = {15, 14, 13, 12, 11, 10, 9};

struct reference_network {
    double weight[unit_count][unit_count]{}; // [to][from]
    double change[unit_count][unit_count]{}; // last change, for momentum
    double output[unit_count]{};
    double delta[unit_count]{};

    template <std::size_t n>
    void compute(std::int16_t id, const std::int16_t (&sources)[n])
    {
        double sum = 0.0;
        for (std::int16_t from : sources)
            sum = (output[from] * weight[id][from]) + sum;
        output[id] = 1.0 / (std::exp(-sum) + 1.0);
    }

    double error(int k) const
    {
        double sum = 0.0;
        for (std::int16_t i = first_output; i < bias_uid; ++i) {
            const double temp = target_pat[k][i - first_output] - output[i];
            sum = (temp * temp) + sum;
        }
        return sum / 2.0;
    }

    template <std::size_t n>
    void adjust(std::int16_t id, const std::int16_t (&sources)[n])
    {
        for (std::int16_t from : sources) {
            const double temp1 = (delta[id] * learning_rate) * output[from];
            const double temp2 = change[id][from] * momentum;
            change[id][from] = temp1 + temp2;
            weight[id][from] = weight[id][from] + change[id][from];
        }
    }

    // One iteration on pattern k; returns the pattern's error before it.
    double learn(int k)
    {
        for (std::int16_t id = 0; id < first_hidden; ++id)
            output[id] = input_pat[k][id];
        output[bias_uid] = 1.0;
        for (std::int16_t id = first_hidden; id < first_output; ++id)
            compute(id, into_hidden);
        for (std::int16_t id = first_output; id < bias_uid; ++id)
            compute(id, into_output);
        const double recorded = error(k);
        for (std::int16_t id = first_output; id < bias_uid; ++id) {
            const double o = output[id];
            const double temp1 = target_pat[k][id - first_output] - o;
            const double temp2 = 1.0 - o;
            delta[id] = (o * temp1) * temp2;
        }
        for (std::int16_t id = first_hidden; id < first_output; ++id) {
            double error_sum = 0.0;
            for (std::int16_t to : out_of_hidden)
                error_sum = (delta[to] * weight[to][id]) + error_sum;
            const double o = output[id];
            delta[id] = (o * (1.0 - o)) * error_sum;
        }
        for (std::int16_t id = first_output; id < bias_uid; ++id)
            adjust(id, into_output);
        for (std::int16_t id = first_hidden; id < first_output; ++id)
            adjust(id, into_hidden);
        return recorded;
    }
};

// The program's outputs, deltas, weights and changes against the reference,
// bit for bit; the first difference is the one reported.
testing::AssertionResult same_bits(const reference_network& ref)
{
    for (std::int16_t id = first_hidden; id < bias_uid; ++id) {
        if (pu[id]->output != ref.output[id])
            return testing::AssertionFailure() << "output of unit " << id;
        if (pu[id]->delta != ref.delta[id])
            return testing::AssertionFailure() << "delta of unit " << id;
        for (const link* l = pu[id]->inlinks; l; l = l->next_inlink) {
            if (l->weight != ref.weight[id][l->from_unit] ||
                l->data != ref.change[id][l->from_unit])
                return testing::AssertionFailure()
                       << "link " << l->from_unit << " to " << id;
        }
    }
    return testing::AssertionSuccess();
}

// Long enough for a difference that grows over many iterations to show.
constexpr int compared_iterations = 1000;

TEST(ExactOrder, IterationsMatchToTheLastBit)
{
    restore_fresh_network();
    reference_network ref;
    for (std::int16_t id = 0; id < unit_count; ++id)
        for (const link* l = pu[id]->inlinks; l; l = l->next_inlink)
            ref.weight[id][l->from_unit] = l->weight;

    for (int i = 0; i < compared_iterations; ++i) {
        const int k = i % training_patterns;
        const double recorded = ref.learn(k);
        bp_learn(pu, 1);
        ASSERT_EQ(pattern_err[k], recorded) << "iteration " << i;
        ASSERT_TRUE(same_bits(ref)) << "iteration " << i;
    }
}

} // namespace
} // namespace velmor
