// SPDX-License-Identifier: MIT
// The reading of no problem, all zero. It stands in a source of its own, so
// that a reading starts as a copy of it by memcpy, a function that velmor
// imports already, and never by one that clears memory, which it does not.
#include "scenario/problem.hpp"

namespace velmor
{

extern const problem_reading unread_problem = {};

} // namespace velmor
