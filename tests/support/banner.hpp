// SPDX-License-Identifier: MIT
// What velmor writes first in every dialogue: the banner, then the command
// prompt, for the tests that read its output from a pipe or a terminal.
#pragma once

#include <string>

namespace velmor_test
{

inline const std::string banner =
    "\n\tVELMOR -- Back Propagation Learning Rule Neural Net Simulator\n"
    "\t\t for the tabula rasa Little Red Riding Hood example.\n\n";
inline const std::string command_prompt =
    "\nEnter Command (Learn, Recognize, Quit) => ";

} // namespace velmor_test
