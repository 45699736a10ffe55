// SPDX-License-Identifier: MIT
// The lab: velmor's training from a fresh network with a learning rate, a
// momentum and a start of the weight generator of the learner's choosing.
// It is built only from the engine's lab twins (VELMOR_LAB,
// scenario/scenario.hpp), where the rate and the momentum are settable; with
// velmor's own settings a run is, to the bit, velmor's training.
#pragma once

#include <cstdint>

#include "scenario/edition.hpp"
#include "scenario/problem.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

struct lab_settings {
    double rate;         // learning_rate of the run
    double momentum;     // momentum of the run
    std::uint32_t start; // generator_state before the first weight is drawn
    // What the network learns: velmor's story when null, else a problem
    // that has passed the reader's checks (scenario/problem.hpp).
    const problem* task = nullptr;
};

// What watches a run: `starting` is called before each iteration, `done`
// after it with the error of the pattern that it presented, measured in its
// forward pass before its weights changed. `tested`, when there is one, is
// told before each iteration the error of each test pattern in turn, with
// the weights as they stand then; a run without it measures none.
struct lab_watch {
    void (*starting)();
    void (*done)(double error);
    void (*tested)(int test, double error) = nullptr;
};

// Puts the engine to a fresh start (start_afresh), takes the problem of
// `settings`, sets its rate, momentum and generator state, builds a fresh
// network into the unit table pu, and trains it for `iterations`
// iterations from the first pattern on, recording every error. Returns the
// least count n >= P, the number of training patterns, after which a Learn
// of n iterations would find every pattern learnt (the errors of the last
// P iterations up to n all at most the Learn report's threshold), or 0
// when no n up to `iterations` does.
int run_lab(const lab_settings& settings, int iterations,
            const lab_watch& watch);
// The same run with nothing watching it, as a sweep's cells are run.
int run_lab(const lab_settings& settings, int iterations);

// The forward pass of pattern row `row` (training patterns first, then the
// tests) on the network as it stands, as a Recognize's pass is made: every
// unit's output is then that pass's, and no weight changes.
void pass_forward(std::int16_t row);

} // namespace VELMOR_EDITION
} // namespace velmor
