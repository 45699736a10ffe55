// SPDX-License-Identifier: MIT
// The builds of the engine: velmor's own, the lab's, and the general one
// of --problem.
#pragma once

// velmor's own build is the fixed edition: velmor's story at velmor's size,
// every table and count a constant. The general edition takes the shape
// and the tables of any problem (scenario/problem.hpp); it is built twice:
// for the lab (VELMOR_LAB), whose sweeps (lab/sweep.hpp) train a network on
// each of several threads at once, each from a fresh start of its own; and
// for velmor --problem (VELMOR_GENERAL), one engine in the process.
//
// VELMOR_ENGINE_STATE marks each global of the engine's state, in
// scenario.hpp, network.hpp and learning.hpp: one per process but in the
// lab's build, where each thread has its own. Every one starts from a
// constant, and says so (constinit): code in another source then reads it
// directly, not through the wrapper function that a thread_local of
// another source with a dynamic start would need.
//
// Each edition lives in an inline namespace of its own within velmor
// (velmor::fixed, velmor::general), so that one program can hold two:
// velmor runs its own story on the fixed one, and the problem of --problem
// on the general one.
#if defined(VELMOR_LAB) || defined(VELMOR_GENERAL)
#define VELMOR_GENERAL_EDITION 1
#define VELMOR_EDITION general
#else
#define VELMOR_EDITION fixed
#endif

#ifdef VELMOR_LAB
#define VELMOR_ENGINE_STATE thread_local constinit
#elif defined(VELMOR_GENERAL)
#define VELMOR_ENGINE_STATE constinit
#else
#define VELMOR_ENGINE_STATE
#endif
