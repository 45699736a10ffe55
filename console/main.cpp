// SPDX-License-Identifier: MIT
// velmor: builds the network, then runs the dialogue until Quit or the end
// of standard input. Command-line arguments are ignored.
#include <cstdlib>
#include <unistd.h>

#include "console/console.hpp"

int main()
{
    velmor::open_console(STDIN_FILENO);
    velmor::print_header();
    velmor::create_processing_units(velmor::pu);
    velmor::create_in_out_links(velmor::pu);
    std::exit(velmor::command_cycle(velmor::pu));
}
