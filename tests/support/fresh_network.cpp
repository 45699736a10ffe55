// SPDX-License-Identifier: MIT
#include "fresh_network.hpp"

#include "network/network.hpp"

namespace velmor
{

void restore_fresh_network()
{
    start_afresh();
    create_processing_units(pu);
    // Links hang on the units' own lists, so the units come first.
    create_in_out_links(pu);
}

} // namespace velmor
