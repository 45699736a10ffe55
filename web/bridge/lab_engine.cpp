// SPDX-License-Identifier: MIT
// The lab's engine: velmor's learning code built a second time, from its lab
// twins (VELMOR_LAB), into lab_engine.wasm, which runs in the page's worker
// (lab_worker.js) apart from velmor. A worker keeps one instance for all
// its runs: each run puts the engine (run_lab) and the view to a fresh
// start, so that it starts as velmor does: no record, the Wolf next, the
// generator at its start. Beside these functions the module has the
// engine view's (engine_view.cpp), through which the worker reads the
// run's errors and network as the page reads velmor's.
#include <cstdint>
#include <emscripten.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "lab/lab.hpp"
#include "network/network.hpp"
#include "scenario/problem.hpp"
#include "scenario/scenario.hpp"
#include "web/bridge/engine_view.hpp"

namespace
{

// The problem that runs train, none for velmor's story; the reason the
// last problem offered was refused; the test patterns' errors of the last
// run, iteration after iteration, each iteration's tests in turn.
std::optional<velmor::problem> taken;
std::string refusal;
std::vector<double> test_errors;

// The engine shaped as runs will find it, so that the view reads the
// problem's questions, behaviours and names before the first run.
void shape_engine()
{
    velmor::start_afresh();
    if (taken)
        velmor::take_problem(*taken);
}

} // namespace

extern "C" {

// velmor's own settings, which every run starts from before it sets its
// own (start_afresh).
EMSCRIPTEN_KEEPALIVE double velmor_lab_rate()
{
    return velmor::own_learning_rate;
}

EMSCRIPTEN_KEEPALIVE double velmor_lab_momentum()
{
    return velmor::own_momentum;
}

EMSCRIPTEN_KEEPALIVE unsigned velmor_lab_start()
{
    return velmor::generator_start;
}

// The most iterations that one Learn command runs: its count is velmor's
// iteration count, a 16-bit integer.
EMSCRIPTEN_KEEPALIVE int velmor_lab_most_iterations()
{
    return std::numeric_limits<decltype(velmor::iterations)>::max();
}

// Trains a fresh network with the settings given, into a fresh record of
// the view, telling it of each iteration as velmor's Learn does, so that
// its record holds each error as the page's does; returns the run's learnt
// count, 0 when no count up to `iterations` learns every training pattern
// (run_lab).
// The lab reads a run's errors and network, never an iteration's working,
// so no iteration is taken whole.
EMSCRIPTEN_KEEPALIVE int velmor_lab_run(double rate, double momentum,
                                        unsigned start, int iterations)
{
    velmor::view_start_afresh();
    // One allocation for the whole run, of the problem's test patterns,
    // which shape_engine has set.
    test_errors.clear();
    test_errors.reserve(static_cast<std::size_t>(iterations) *
                        static_cast<std::size_t>(velmor::test_patterns));
    const velmor::problem* task = taken ? &*taken : nullptr;
    return velmor::run_lab(
        {rate, momentum, start, task}, iterations,
        {[] { velmor::view_iteration_starting(false); },
         [](double) { velmor::view_iteration_done(); },
         [](int, double error) { test_errors.push_back(error); }});
}

// Takes the problem of the JSON text for every later run, and gives "";
// or gives the reason it is refused, one line, and keeps the problem that
// was taken before.
EMSCRIPTEN_KEEPALIVE const char* velmor_lab_take_problem(const char* json)
{
    velmor::problem_reading reading = velmor::read_problem(json);
    refusal = reading.refusal;
    if (reading.taken) {
        taken = reading.task;
        shape_engine();
    }
    return refusal.c_str();
}

// velmor's story again, for every later run.
EMSCRIPTEN_KEEPALIVE void velmor_lab_take_story()
{
    taken.reset();
    shape_engine();
}

// The test patterns of the problem, and their errors in the last run: the
// error of test t at iteration i (from 0) at i * count + t.
EMSCRIPTEN_KEEPALIVE int velmor_lab_test_count()
{
    return velmor::test_patterns;
}

EMSCRIPTEN_KEEPALIVE const double* velmor_lab_test_errors()
{
    return test_errors.data();
}

// The forward pass of training pattern `row` (0 to P - 1) on the network as
// the last run left it, as a Recognize's pass is made: the view's unit
// outputs are then that pass's. The worker asks for it once the run's
// network has been read, so the run's figures are its last iteration's.
EMSCRIPTEN_KEEPALIVE void velmor_lab_pass(int row)
{
    velmor::pass_forward(static_cast<std::int16_t>(row));
}

// Trains a fresh network as velmor_lab_run does, for a cell of a sweep,
// which keeps only the learnt count and the patterns' final errors
// (velmor_view_pattern_error): nothing watches its iterations, and the
// view is left with no record, as a fresh instance holds it.
EMSCRIPTEN_KEEPALIVE int velmor_lab_cell(double rate, double momentum,
                                         unsigned start, int iterations)
{
    velmor::view_start_afresh();
    return velmor::run_lab({rate, momentum, start, taken ? &*taken : nullptr},
                           iterations);
}

} // extern "C"
