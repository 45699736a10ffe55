// SPDX-License-Identifier: MIT
// The web page's view of the engine (engine_view.cpp), as the dialogue and
// the lab's runs tell it of their training and recognition.
#pragma once

#include "console/console.hpp"

namespace velmor
{

// Puts the view as a fresh instance holds it: no iteration recorded, no
// Recognize, and no network's links kept, so that a new network gets a new
// record (iteration_record.hpp).
void view_start_afresh();
// Before and after each training iteration (after it once its weights have
// changed): the view records the iteration and its error.
void view_iteration_starting();
void view_iteration_done();
// At the end of each Recognize: where it left the threshold and what it
// printed.
void view_recognition_done();

// The three, as the dialogue takes them.
extern const dialogue_watch view_watch;

} // namespace velmor
