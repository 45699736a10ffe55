// SPDX-License-Identifier: MIT
// The two record constructors and the storage they draw from.
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "network/network.hpp"

namespace velmor
{

unit* pu[unit_count];

namespace
{

// The 17 units and 49 links of the network fit in one block of static,
// hence zero-filled, storage: start-up asks the heap for nothing, and the
// records the passes walk lie side by side. Records asked for once the
// block is used up, by any construction after the first, come from calloc.
constexpr std::size_t record_alignment = alignof(std::max_align_t);
alignas(record_alignment) unsigned char record_block[unit_count * sizeof(unit) +
                                                     link_count * sizeof(link)];
std::size_t record_block_used = 0;

void* block_or_calloc(std::size_t count, std::size_t size)
{
    const std::size_t bytes = (count * size + record_alignment - 1) /
                              record_alignment * record_alignment;
    if (bytes > sizeof record_block - record_block_used)
        return std::calloc(count, size);
    void* record = record_block + record_block_used;
    record_block_used += bytes;
    return record;
}

} // namespace

zero_allocator allocate_zeroed = block_or_calloc;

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

} // namespace velmor
