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
// changed): the view counts the iteration and records its error, and of an
// iteration that the page can see (`shown`, dialogue_watch) what the
// walk-through works out.
void view_iteration_starting(bool shown);
void view_iteration_done();
// At the end of each Recognize: where it left the threshold and what it
// printed.
void view_recognition_done();

// The three, as the dialogue takes them.
extern const dialogue_watch view_watch;

} // namespace velmor
