// SPDX-License-Identifier: MIT
// velmor: answers --help and --version, or runs the dialogue until Quit or
// the end of standard input, on velmor's story or on the problem of
// --problem.
#include <cstdlib>

#include "console/console.hpp"
#include "console/problem_dialogue.hpp"

int main(int argc, char** argv)
{
    const char* problem_path = nullptr;
    if (const auto status = velmor::answer_options(argc, argv, problem_path))
        return *status;
    if (problem_path != nullptr)
        std::exit(velmor::run_problem_dialogue(problem_path));
    std::exit(velmor::run_dialogue());
}
