// SPDX-License-Identifier: MIT
// The network model: unit and link records, their constructors, the unit
// table and the construction of the fixed network with its initial weights.
//
// Layout of the network (unit ids index the unit table `pu`):
//
//   ids  0..5   input units    output loaded from a pattern row
//   ids  6..8   hidden units   out_f, delta_f_hid; in-links from 5..0, 16
//   ids  9..15  output units   out_f, delta_f_out; in-links from 8..6, 16
//   id   16     bias unit      output 1.0 for the life of the process
//
// Every link lies in two singly linked lists at once: the in-list of its
// destination (through next_inlink) and the out-list of its source (through
// next_outlink). A new link goes to the front of both, so each list holds its
// links in the reverse of their creation order; that order is the order of
// every sum in the forward and backward passes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scenario/scenario.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

struct unit;
struct link;

// The shape: velmor's in the fixed edition, a problem's in the general
// one, where take_problem (scenario.hpp) sets it: the inputs, the hidden
// units and the outputs in turn from id 0, then the bias. The tables have
// room for the largest problem there.
inline constexpr std::int16_t first_input = 0;
#ifdef VELMOR_GENERAL_EDITION
extern VELMOR_ENGINE_STATE std::int16_t first_hidden;
extern VELMOR_ENGINE_STATE std::int16_t first_output;
extern VELMOR_ENGINE_STATE std::int16_t bias_uid;
extern VELMOR_ENGINE_STATE std::int16_t unit_count;
extern VELMOR_ENGINE_STATE int link_count;
inline constexpr int unit_capacity =
    most_questions + most_hidden + most_behaviours + 1;
inline constexpr int link_capacity =
    most_hidden * (most_questions + 1) + most_behaviours * (most_hidden + 1);
#else
inline constexpr std::int16_t first_hidden = 6;
inline constexpr std::int16_t first_output = 9;
inline constexpr std::int16_t bias_uid = 16;
inline constexpr std::int16_t unit_count = 17;
inline constexpr int link_count = 49;
inline constexpr int unit_capacity = unit_count;
inline constexpr int link_capacity = link_count;
#endif

// The unit table: one record per unit id, filled once at start-up. Every
// function that works on the network takes it as `pu`.
using unit_table = unit* const*;

// Sets pu_ptr->output from its in-links.
using out_operation = void (*)(unit* pu_ptr, unit_table pu);
// Sets the delta of unit uid. Hidden units ignore pat_num: their delta
// comes from the deltas downstream, not from a target row.
using delta_operation = void (*)(unit_table pu, std::int16_t uid,
                                 std::int16_t pat_num);

struct unit {
    std::int16_t uid;             // the unit's id, 0..16, its index in pu
    const char* label;            // "input", "hidden", "output" or "bias"
    double output;                // the unit's output, 0..1
    out_operation unit_out_f;     // out_f on hidden and output units
    double delta;                 // the unit's delta, set by unit_delta_f
    delta_operation unit_delta_f; // delta_f_hid or delta_f_out
    link* inlinks;                // head of the in-list, or null
    link* outlinks;               // head of the out-list, or null
};

struct link {
    const char* label;      // a tag; every link here has none
    double weight;          // the link's weight
    double data;            // the link's last change of weight, 0 at start:
                            // its momentum part carries into the next
    std::int16_t from_unit; // source unit id
    std::int16_t to_unit;   // destination unit id
    link* next_inlink;      // next link into to_unit, or null
    link* next_outlink;     // next link out of from_unit, or null
};

// The process's unit table, filled by create_processing_units: pu[uid] is
// the record of unit uid (input units 0..5, hidden h1..h3 = 6..8, output
// units 9..15, the bias 16).
extern VELMOR_ENGINE_STATE unit* pu[unit_capacity];

// Where the constructors get the zero-filled storage of each record: null
// when there is none left. By default calloc; the records are kept for the
// life of the process.
using zero_allocator = void* (*)(std::size_t count, std::size_t size);
extern zero_allocator allocate_zeroed;

// Constructors. On exhausted storage each writes its message to standard
// error and ends the process with status 1.
unit* create_unit(std::int16_t uid, const char* label, double output,
                  out_operation out_f, double delta, delta_operation delta_f);
link* create_link(link* start_inlist, std::int16_t to_uid, link* start_outlist,
                  std::int16_t from_uid, const char* label, double wt,
                  double data);

// The generator of the initial weights: one 32-bit state, generator_start
// at process start, advanced only by the 49 draws of construction.
inline constexpr std::uint32_t generator_start = 1;
extern VELMOR_ENGINE_STATE std::uint32_t generator_state;
std::int16_t rand();
double myrandom();

// Construction, once at start-up: the 17 units, then the 49 links.
void create_processing_units(unit** pu);
void create_in_out_links(unit_table pu);

// The one order in which every list of all the links numbers them, k =
// 0..48: the in-links of units 6..15, unit after unit, each unit's in the
// order its net input sums them. links_in_order fills `by_k` with them.
using link_list = const link* [link_capacity];
void links_in_order(unit_table pu, link_list& by_k);
// The k of link `l` in that order, or -1 when it is none of them.
int link_number(const link_list& by_k, const link* l);

// Puts every global of the engine as the process starts it: no network in
// pu (the records of the one it held, which the default allocator gave,
// are freed), the generator at generator_start, the Wolf next, no error
// recorded, velmor's iteration count, threshold and learning settings, and
// no Recognize answers. A process that trains more than one network from
// the start (the lab, the tools, the tests) calls it before building each.
void start_afresh();

} // namespace VELMOR_EDITION
} // namespace velmor
