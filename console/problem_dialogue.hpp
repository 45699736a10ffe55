// SPDX-License-Identifier: MIT
// velmor --problem FILE: the dialogue on a problem of the user's.
#pragma once

namespace velmor
{

// The exit status of a problem file that is refused, or of --problem
// without a file.
inline constexpr int refused_problem_status = 2;

// Reads the problem of the file at `path` and runs the whole dialogue on
// it, as run_dialogue runs velmor's story, on the general edition of the
// engine shaped to the problem; returns the dialogue's exit status. A file
// that is refused writes its reason to standard error and gives
// refused_problem_status, before anything else is written.
int run_problem_dialogue(const char* path);

} // namespace velmor
