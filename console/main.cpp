// SPDX-License-Identifier: MIT
// velmor: answers --help and --version, or builds the network and runs the
// dialogue until Quit or the end of standard input.
#include <cstdlib>

#include "console/console.hpp"
#include "console/platform.hpp"

int main(int argc, char** argv)
{
    if (const auto status = velmor::answer_options(argc, argv))
        return *status;
    velmor::open_console(velmor::standard_input);
    velmor::print_header();
    velmor::create_processing_units(velmor::pu);
    velmor::create_in_out_links(velmor::pu);
    const int status = velmor::command_cycle(velmor::pu);
    velmor::flush_output();
    std::exit(status);
}
