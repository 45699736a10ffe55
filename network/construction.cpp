// SPDX-License-Identifier: MIT
// Construction of the fixed network and the generator of its initial weights.
#include "learning/learning.hpp"
#include "network/network.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

VELMOR_ENGINE_STATE std::uint32_t generator_state = generator_start;

std::int16_t rand()
{
    generator_state = generator_state * 22695477U + 1U;
    return static_cast<std::int16_t>((generator_state >> 16) & 0x7FFFU);
}

// The divisors 32727 and 32737 (not 32767) are part of the sequence of
// initial weights: every training result depends on them.
double myrandom()
{
    const int m = rand() % 32727;
    return static_cast<double>(m) / 32737.0;
}

void create_processing_units(unit** pu)
{
    for (std::int16_t id = first_input; id < first_hidden; ++id)
        pu[id] = create_unit(id, "input", 0.0, nullptr, 0.0, nullptr);
    for (std::int16_t id = first_hidden; id < first_output; ++id)
        pu[id] = create_unit(id, "hidden", 0.0, out_f, 0.0, delta_f_hid);
    for (std::int16_t id = first_output; id < bias_uid; ++id)
        pu[id] = create_unit(id, "output", 0.0, out_f, 0.0, delta_f_out);
    pu[bias_uid] = create_unit(bias_uid, "bias", 1.0, nullptr, 0.0, nullptr);
}

// Draws the weight, then puts the new link at the front of both lists.
static void connect(unit_table pu, std::int16_t from, std::int16_t to)
{
    const double wt = myrandom();
    link* l = create_link(pu[to]->inlinks, to, pu[from]->outlinks, from,
                          nullptr, wt, 0.0);
    pu[to]->inlinks = l;
    pu[from]->outlinks = l;
}

// Each destination gets its bias link first, so the bias link ends up last
// in every in-list and is added last in every net input.
static void connect_layer(unit_table pu, std::int16_t first_to,
                          std::int16_t end_to, std::int16_t first_from,
                          std::int16_t end_from)
{
    for (std::int16_t to = first_to; to < end_to; ++to) {
        connect(pu, bias_uid, to);
        for (std::int16_t from = first_from; from < end_from; ++from)
            connect(pu, from, to);
    }
}

void create_in_out_links(unit_table pu)
{
    connect_layer(pu, first_hidden, first_output, first_input, first_hidden);
    connect_layer(pu, first_output, bias_uid, first_hidden, first_output);
}

} // namespace VELMOR_EDITION
} // namespace velmor
