// SPDX-License-Identifier: MIT
// Writes the learner's guide and its picture of the network from velmor's
// engine: OUT_DIR/guide.md, the text of TEMPLATE with its figures filled
// in, and OUT_DIR/network.svg.
// Usage: guide_figures TEMPLATE OUT_DIR
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "network/network.hpp"
#include "tools/guide/figures.hpp"

namespace
{

// Returns whether the whole text reached the file. A path that cannot be opened fails here too,
// since the stream then stays failed through the output and the close.
bool write(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Close before testing: buffered text may be written out only now, so an earlier test could
    // miss a full disk.
    file.close();
    if (file.fail())
        std::fprintf(stderr, "guide_figures: cannot write %s\n", path.c_str());
    return !file.fail();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("Usage: guide_figures TEMPLATE OUT_DIR\n", stderr);
        return 2;
    }
    std::ifstream input(argv[1], std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(input)),
                           std::istreambuf_iterator<char>());
    // A template that cannot be opened reads as empty text, so the empty test catches it as well
    // as an empty file.
    if (input.bad() || text.empty()) {
        std::fprintf(stderr, "guide_figures: cannot read %s\n", argv[1]);
        return 1;
    }

    // Units come before the links that join them. The picture and add_network need the initial
    // weights, so both precede the runs, which train this same unit table.
    velmor::create_processing_units(velmor::pu);
    velmor::create_in_out_links(velmor::pu);
    const std::string picture = velmor_tools::network_svg();
    velmor_tools::figures f;
    velmor_tools::add_network(f);
    velmor_tools::add_training_set(f);
    velmor_tools::training_record record;
    velmor_tools::add_first_iterations(f, record);
    velmor_tools::add_learn_and_recognize(f, record);
    velmor_tools::add_later_training(f, record);
    velmor_tools::add_experiments(f);
    velmor_tools::add_map(f);
    velmor_tools::add_exclusive_or(f);
    velmor_tools::add_encoder(f);
    velmor_tools::add_parity(f);
    velmor_tools::add_test_pattern(f);

    const std::string out = argv[2];
    // If the picture fails, the guide is neither filled in nor written.
    const bool written =
        write(out + "/network.svg", picture) &&
        write(out + "/guide.md", velmor_tools::fill_in(text, f));
    return written ? 0 : 1;
}
