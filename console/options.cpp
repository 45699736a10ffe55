// SPDX-License-Identifier: MIT
// The options, --help, --version and --problem FILE; every other argument
// is ignored.
#include <cstdio>
#include <cstring>

#include "console/problem_dialogue.hpp"

#include "console/console.hpp"

// Where the installed documents are. The Windows ZIP keeps them beside
// velmor.exe, the manual as text (cmake/install.cmake); elsewhere the manual
// is a manual page and the guide lies in share/doc/velmor/docs under the
// installation prefix, the folder that holds bin/velmor.
#if VELMOR_DOCUMENTS_BESIDE_PROGRAM
#define VELMOR_DOCUMENTS                                                       \
    "The manual: velmor.txt, beside velmor.exe\n"                              \
    "A guide for learners: docs\\guide.md, beside velmor.exe\n"
#else
// A macro and not a constant, because the usage text joins it to its own literals, which the
// compiler does only with adjacent string literals.
#define VELMOR_DOCUMENTS                                                       \
    "The manual: man velmor\n"                                                 \
    "A guide for learners: /usr/share/doc/velmor/docs/guide.md from the\n"     \
    "Debian package; otherwise share/doc/velmor/docs/guide.md in the folder\n" \
    "that holds bin/velmor (/usr/local after cmake --install, or the folder\n" \
    "that the portable archive makes)\n"
#endif

namespace velmor
{
inline namespace VELMOR_EDITION
{

namespace
{

constexpr const char* usage =
    "Usage: velmor [--problem FILE | --help | --version]\n"
    "Train a small back-propagation neural network at the console: Little\n"
    "Red Riding Hood learns how to react to the Wolf, Grandma and the\n"
    "Woodcutter from six yes/no features.\n"
    "\n"
    "At the prompt, the first letter of the reply is the command:\n"
    "  Learn      train the network for a number of iterations\n"
    "  Recognize  answer six yes/no questions and see how she reacts\n"
    "  Quit       end the dialogue\n"
    "\n"
    "Replies are read from standard input, one per line, so a dialogue can\n"
    "also come from a file or a pipe. Other arguments are ignored.\n"
    "\n"
    "      --problem FILE  run the dialogue on the problem of FILE, a problem\n"
    "                      file (JSON): its learner, questions, behaviours,\n"
    "                      hidden units and patterns\n"
    "      --help          display this help and exit\n"
    "      --version       output version information and exit\n"
    "\n" VELMOR_DOCUMENTS;

// VELMOR_VERSION has to expand to a string literal for the same joining.
constexpr const char* version =
    "velmor " VELMOR_VERSION "\n"
    "Copyright (c) 2026 The velmor developers\n"
    "License MIT: free to use, copy, change and distribute; no warranty.\n";

constexpr int answered_status = 0;
constexpr const char* problem_option = "--problem";

} // namespace

// Scans from left to right and stops at the first argument that settles the matter: "--help
// --problem" prints the help and returns 0, while "--problem" alone is refused. Since a later
// --help can still return a status after problem_path was set, the caller has to look at the
// status first, as main does.
std::optional<int> answer_options(int argc, const char* const* argv,
                                  const char*& problem_path)
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], problem_option) == 0) {
            // Checked before the step to the next argument, which would otherwise store the null
            // pointer that ends argv as the path.
            if (i + 1 == argc) {
                std::fputs("velmor: --problem needs a file after it\n", stderr);
                return refused_problem_status;
            }
            // The step past the file keeps it from being read as an option: "--problem --help"
            // names a file called --help, and "--problem --" one called --. The pointer goes into
            // argv itself, with no copy made, and a second --problem replaces the first.
            problem_path = argv[++i];
            continue;
        }
        // Whole arguments are compared, so "--problem=FILE" or "--hel" matches nothing, leaves
        // text null and is passed over.
        const char* text = std::strcmp(argv[i], "--help") == 0      ? usage
                           : std::strcmp(argv[i], "--version") == 0 ? version
                                                                    : nullptr;
        if (text != nullptr) {
            put_text(text);
            // In main this runs before any console is opened, so the output counts as no terminal
            // and no flush at exit is registered: without this call the text would stay in the
            // buffer and be lost.
            flush_output();
            return answered_status;
        }
    }
    // No status tells main to start a dialogue, and problem_path, null unless a --problem set it,
    // tells it which one.
    return std::nullopt;
}

} // namespace VELMOR_EDITION
} // namespace velmor
