// SPDX-License-Identifier: MIT
// The web page's view of the engine: the record of every training
// iteration's error, the last iteration's working, and the exported
// functions through which the page (web/engine_view.js) reads the network,
// the records and the scenario tables. They only read: the dialogue and the
// training are the same with the view open or closed.
#include <cstdint>
#include <emscripten.h>

#include "console/console.hpp"
#include "learning/learning.hpp"
#include "network/network.hpp"
#include "scenario/scenario.hpp"
#include "view/iteration_record.hpp"
#include "web/bridge/engine_view.hpp"

namespace velmor
{

namespace
{

// The record of errors, oldest first. The first kept_whole iterations of
// the page are all kept; after them a tail of tail_capacity entries keeps
// every `tail_stride`-th iteration. When the tail is full, every other
// entry of it goes and the stride doubles, so the record's memory stays
// the same however long the page trains. Entry kept_whole + j holds the
// error of iteration kept_whole + j * tail_stride.
constexpr std::uint32_t kept_whole = 1U << 20;
constexpr std::uint32_t tail_capacity = 1U << 16;
double recorded[kept_whole + tail_capacity];
std::uint32_t recorded_count = 0;
std::uint32_t tail_stride = 1;
// The last training iteration run in the page (its number the count of
// iterations so far), and its working, formed when the page asks. The page
// looks only while velmor writes or waits, so the record is taken whole
// only of an iteration after which it writes; of the others it is counted.
iteration_record last_iteration;
iteration_working last_working;
bool taking_whole = false;
// Whether the units hold the forward pass of a Recognize that came after
// the last iteration, rather than that iteration's.
bool outputs_from_recognition = false;

void halve_the_tail()
{
    for (std::uint32_t j = 1; j < tail_capacity / 2; ++j)
        recorded[kept_whole + j] = recorded[kept_whole + 2 * j];
    recorded_count = kept_whole + tail_capacity / 2;
    tail_stride *= 2;
}

bool is_recorded(std::uint64_t iteration)
{
    return iteration < kept_whole ||
           (iteration - kept_whole) % tail_stride == 0;
}

// The Recognize commands ended so far; where the last left the threshold,
// whether it wrote a behaviour, how many times it lowered the threshold
// (one "?" each), and the behaviours it wrote, in the order written; before
// the first, what the engine holds.
unsigned recognitions = 0;
double recognized_threshold = 0.0;
std::int16_t recognized_decided = 0;
int recognized_marks = 0;
int printed_count = 0;
int printed[behaviour_capacity];

// The "?" marks that brought the threshold from start_threshold to
// testval: print_behaviour lowers it by repeated subtraction, and so does
// this count, step for step to the same bits.
int lowerings()
{
    int count = 0;
    for (double threshold = start_threshold; threshold > testval;
         threshold = threshold - threshold_step)
        ++count;
    return count;
}

// Link k of the network's one order.
const link* link_at(int k)
{
    link_list by_k;
    links_in_order(pu, by_k);
    return by_k[k];
}

} // namespace

void view_start_afresh()
{
    recorded_count = 0;
    tail_stride = 1;
    last_iteration = {};
    taking_whole = false;
    outputs_from_recognition = false;
    recognitions = 0;
    recognized_threshold = 0.0;
    recognized_decided = 0;
    recognized_marks = 0;
    printed_count = 0;
}

void view_iteration_starting(bool shown)
{
    taking_whole = shown;
    if (shown)
        record_start(last_iteration, pu);
}

// bp_adjust_weights leaves every unit's output as the iteration's forward
// pass set it, so the error measured now is the one of that pass, before
// the weights changed, for the pattern that the cycle has just left.
void view_iteration_done()
{
    const auto presented = static_cast<std::int16_t>(
        pattern == 0 ? training_patterns - 1 : pattern - 1);
    const std::uint64_t iterations_before = last_iteration.number;
    if (taking_whole)
        record_end(last_iteration, pu, presented);
    else
        record_count(last_iteration, pu, presented);
    outputs_from_recognition = false;
    if (is_recorded(iterations_before)) {
        if (recorded_count == kept_whole + tail_capacity)
            halve_the_tail();
        recorded[recorded_count++] = last_iteration.error;
    }
}

// print_behaviour's last scan wrote each behaviour whose output is above
// the threshold where it stopped, and the scans before it wrote none.
void view_recognition_done()
{
    outputs_from_recognition = true;
    ++recognitions;
    recognized_threshold = testval;
    recognized_decided = decided;
    recognized_marks = lowerings();
    printed_count = 0;
    for (std::int16_t id = first_output; id < bias_uid; ++id)
        if (pu[id]->output > testval)
            printed[printed_count++] = id - first_output;
}

const dialogue_watch view_watch = {view_iteration_starting, view_iteration_done,
                                   view_recognition_done};

} // namespace velmor

// What the page calls, by the names Emscripten gives them (Module._name).
extern "C" {

// The network's shape: unit ids first_hidden, first_output and bias_uid
// begin the hidden units, the output units and the bias; the inputs come
// before them.
EMSCRIPTEN_KEEPALIVE int velmor_view_first_hidden()
{
    return velmor::first_hidden;
}

EMSCRIPTEN_KEEPALIVE int velmor_view_first_output()
{
    return velmor::first_output;
}

EMSCRIPTEN_KEEPALIVE int velmor_view_bias()
{
    return velmor::bias_uid;
}

EMSCRIPTEN_KEEPALIVE int velmor_view_unit_count()
{
    return velmor::unit_count;
}

EMSCRIPTEN_KEEPALIVE int velmor_view_link_count()
{
    return velmor::link_count;
}

EMSCRIPTEN_KEEPALIVE double velmor_view_unit_output(int id)
{
    return velmor::pu[id]->output;
}

EMSCRIPTEN_KEEPALIVE double velmor_view_unit_delta(int id)
{
    return velmor::pu[id]->delta;
}

EMSCRIPTEN_KEEPALIVE int velmor_view_link_from(int k)
{
    return velmor::link_at(k)->from_unit;
}

EMSCRIPTEN_KEEPALIVE int velmor_view_link_to(int k)
{
    return velmor::link_at(k)->to_unit;
}

EMSCRIPTEN_KEEPALIVE double velmor_view_link_weight(int k)
{
    return velmor::link_at(k)->weight;
}

EMSCRIPTEN_KEEPALIVE double velmor_view_link_change(int k)
{
    return velmor::link_at(k)->data;
}

EMSCRIPTEN_KEEPALIVE double velmor_view_pattern_error(int k)
{
    return velmor::pattern_err[k];
}

// The record: where its entries are, how many, and the spacing of the
// iterations in its tail.
EMSCRIPTEN_KEEPALIVE const double* velmor_view_errors()
{
    return velmor::recorded;
}

EMSCRIPTEN_KEEPALIVE unsigned velmor_view_error_count()
{
    return velmor::recorded_count;
}

EMSCRIPTEN_KEEPALIVE unsigned velmor_view_errors_kept_whole()
{
    return velmor::kept_whole;
}

EMSCRIPTEN_KEEPALIVE unsigned velmor_view_errors_tail_stride()
{
    return velmor::tail_stride;
}

// The scenario's tables: how many patterns, questions and behaviours, the
// row of the Recognize's answers, and their texts.
EMSCRIPTEN_KEEPALIVE int velmor_view_training_patterns()
{
    return velmor::training_patterns;
}

EMSCRIPTEN_KEEPALIVE int velmor_view_feature_count()
{
    return velmor::feature_count;
}

EMSCRIPTEN_KEEPALIVE int velmor_view_behaviour_count()
{
    return velmor::behaviour_count;
}

EMSCRIPTEN_KEEPALIVE int velmor_view_recognition_row()
{
    return velmor::recognition_row;
}

EMSCRIPTEN_KEEPALIVE const char* velmor_view_pattern_name(int k)
{
    return velmor::pattern_name[k];
}

EMSCRIPTEN_KEEPALIVE const char* velmor_view_feature(int j)
{
    return velmor::p[j];
}

EMSCRIPTEN_KEEPALIVE const char* velmor_view_behaviour(int c)
{
    return velmor::behaviour[c];
}

// Row 0..2 a training pattern, row 3 the answers of the last Recognize.
EMSCRIPTEN_KEEPALIVE double velmor_view_input(int row, int j)
{
    return velmor::input_pat[row][j];
}

EMSCRIPTEN_KEEPALIVE double velmor_view_target(int row, int c)
{
    return velmor::target_pat[row][c];
}

EMSCRIPTEN_KEEPALIVE int velmor_view_next_pattern()
{
    return velmor::pattern;
}

EMSCRIPTEN_KEEPALIVE int velmor_view_iterations()
{
    return velmor::iterations;
}

EMSCRIPTEN_KEEPALIVE double velmor_view_error_threshold()
{
    return velmor::error_threshold;
}

EMSCRIPTEN_KEEPALIVE double velmor_view_start_threshold()
{
    return velmor::start_threshold;
}

EMSCRIPTEN_KEEPALIVE double velmor_view_threshold_step()
{
    return velmor::threshold_step;
}

EMSCRIPTEN_KEEPALIVE unsigned velmor_view_recognitions()
{
    return velmor::recognitions;
}

// The command cycle resets the threshold before each prompt, so the page
// reads where the last Recognize left it from the view's record.
EMSCRIPTEN_KEEPALIVE double velmor_view_threshold()
{
    return velmor::recognitions > 0 ? velmor::recognized_threshold
                                    : velmor::testval;
}

EMSCRIPTEN_KEEPALIVE int velmor_view_decided()
{
    return velmor::recognitions > 0 ? velmor::recognized_decided
                                    : velmor::decided;
}

EMSCRIPTEN_KEEPALIVE int velmor_view_marks()
{
    return velmor::recognized_marks;
}

// Entry k of the behaviours that the last Recognize wrote (0 Screams ..
// 6 Flirts with Woodcutter), of velmor_view_printed_count().
EMSCRIPTEN_KEEPALIVE int velmor_view_printed_count()
{
    return velmor::printed_count;
}

EMSCRIPTEN_KEEPALIVE int velmor_view_printed(int k)
{
    return velmor::printed[k];
}

// Whether the units' outputs are those of a Recognize after the last
// iteration.
EMSCRIPTEN_KEEPALIVE int velmor_view_outputs_from_recognition()
{
    return velmor::outputs_from_recognition ? 1 : 0;
}

// The last iteration: its number (0 before the first), pattern and error;
// velmor_view_work_iteration forms its working, which the functions after it
// read, by unit id or link k. Its deltas, changes and new weights are those
// that the network holds (velmor_view_unit_delta, velmor_view_link_change,
// velmor_view_link_weight) until the next iteration.
EMSCRIPTEN_KEEPALIVE double velmor_view_iteration_number()
{
    return static_cast<double>(velmor::last_iteration.number);
}

EMSCRIPTEN_KEEPALIVE int velmor_view_iteration_pattern()
{
    return velmor::last_iteration.pattern;
}

EMSCRIPTEN_KEEPALIVE double velmor_view_iteration_error()
{
    return velmor::last_iteration.error;
}

EMSCRIPTEN_KEEPALIVE void velmor_view_work_iteration()
{
    velmor::work_out(velmor::last_iteration, velmor::pu, velmor::last_working);
}

EMSCRIPTEN_KEEPALIVE double velmor_view_iteration_output(int id)
{
    return velmor::last_iteration.output[id];
}

EMSCRIPTEN_KEEPALIVE double velmor_view_iteration_net(int id)
{
    return velmor::last_working.net[id];
}

EMSCRIPTEN_KEEPALIVE double velmor_view_iteration_difference(int id)
{
    return velmor::last_working.difference[id];
}

EMSCRIPTEN_KEEPALIVE double velmor_view_iteration_complement(int id)
{
    return velmor::last_working.complement[id];
}

EMSCRIPTEN_KEEPALIVE double velmor_view_iteration_square(int id)
{
    return velmor::last_working.square[id];
}

EMSCRIPTEN_KEEPALIVE double velmor_view_iteration_square_sum(int id)
{
    return velmor::last_working.square_sum[id];
}

// Link k of unit `id`'s out-list at place `at`; -1 past its last.
EMSCRIPTEN_KEEPALIVE int velmor_view_out_link(int id, int at)
{
    return velmor::last_working.out_link[id][at];
}

EMSCRIPTEN_KEEPALIVE double velmor_view_iteration_weight_before(int k)
{
    return velmor::last_iteration.weight_before[k];
}

EMSCRIPTEN_KEEPALIVE double velmor_view_iteration_net_term(int k)
{
    return velmor::last_working.net_terms.term[k];
}

EMSCRIPTEN_KEEPALIVE double velmor_view_iteration_net_sum(int k)
{
    return velmor::last_working.net_terms.sum[k];
}

EMSCRIPTEN_KEEPALIVE double velmor_view_iteration_error_term(int k)
{
    return velmor::last_working.error_terms.term[k];
}

EMSCRIPTEN_KEEPALIVE double velmor_view_iteration_error_sum(int k)
{
    return velmor::last_working.error_terms.sum[k];
}

EMSCRIPTEN_KEEPALIVE double velmor_view_iteration_gradient_part(int k)
{
    return velmor::last_working.gradient_part[k];
}

EMSCRIPTEN_KEEPALIVE double velmor_view_iteration_momentum_part(int k)
{
    return velmor::last_working.momentum_part[k];
}

} // extern "C"
