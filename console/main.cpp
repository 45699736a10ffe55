// SPDX-License-Identifier: MIT
// velmor: answers --help and --version, or runs the dialogue until Quit or
// the end of standard input.
#include <cstdlib>

#include "console/console.hpp"

int main(int argc, char** argv)
{
    if (const auto status = velmor::answer_options(argc, argv))
        return *status;
    std::exit(velmor::run_dialogue());
}
