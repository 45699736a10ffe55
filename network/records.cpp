// SPDX-License-Identifier: MIT
// The two record constructors and the storage they draw from.
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "network/network.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

VELMOR_ENGINE_STATE unit* pu[unit_capacity];

// The records of the network are kept for the life of the process.
static void* from_heap(std::size_t count, std::size_t size)
{
    return std::calloc(count, size);
}

zero_allocator allocate_zeroed = from_heap;

// The only failure the network model detects; a partly built network is
// abandoned, and exit() still writes out the banner already buffered.
[[noreturn]] static void out_of_memory(const char* message)
{
    std::fputs(message, stderr);
    std::exit(1);
}

unit* create_unit(std::int16_t uid, const char* label, double output,
                  out_operation out_f, double delta, delta_operation delta_f)
{
    auto* u = static_cast<unit*>(allocate_zeroed(1, sizeof(unit)));
    if (u == nullptr)
        out_of_memory("create_unit: not enough memory\n");
    u->uid = uid;
    u->label = label;
    u->output = output;
    u->unit_out_f = out_f;
    u->delta = delta;
    u->unit_delta_f = delta_f;
    u->inlinks = nullptr;
    u->outlinks = nullptr;
    return u;
}

link* create_link(link* start_inlist, std::int16_t to_uid, link* start_outlist,
                  std::int16_t from_uid, const char* label, double wt,
                  double data)
{
    auto* l = static_cast<link*>(allocate_zeroed(1, sizeof(link)));
    if (l == nullptr)
        out_of_memory("create_link: not enough memory\n");
    l->next_inlink = start_inlist;
    l->to_unit = to_uid;
    l->next_outlink = start_outlist;
    l->from_unit = from_uid;
    l->label = label;
    l->weight = wt;
    l->data = data;
    return l;
}

} // namespace VELMOR_EDITION
} // namespace velmor
