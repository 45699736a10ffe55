// SPDX-License-Identifier: MIT
// The two builds of the engine: velmor's own and the lab's.
#pragma once

// Marks each global of the engine's state, in this header, network.hpp and
// learning.hpp: one per process in velmor, one per thread in the lab's
// build (VELMOR_LAB), whose sweeps (lab/sweep.hpp) train a network on each
// of several threads at once, each from a fresh start of its own. Every
// one starts from a constant, and says so (constinit): code in another
// source then reads it directly, not through the wrapper function that a
// thread_local of another source with a dynamic start would need.
//
// The two builds are two editions of the engine, each in an inline
// namespace of its own within velmor (velmor::fixed, velmor::general), so
// that one program can hold both: velmor runs its own story on the fixed
// one, and the problem of --problem on the general one.
#ifdef VELMOR_LAB
#define VELMOR_ENGINE_STATE thread_local constinit
#define VELMOR_EDITION general
#else
#define VELMOR_ENGINE_STATE
#define VELMOR_EDITION fixed
#endif
