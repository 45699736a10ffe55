// SPDX-License-Identifier: MIT
#include "fresh_network.hpp"

#include "network/network.hpp"
#include "training_state.hpp"

namespace velmor
{

namespace
{

// Built as main builds it, before main, while every global still holds the
// value it has at process start.
training_state build_at_start_up()
{
    create_processing_units(pu);
    create_in_out_links(pu);
    return save_training_state();
}

const training_state after_start_up = build_at_start_up();

} // namespace

void restore_fresh_network()
{
    restore_training_state(after_start_up);
}

} // namespace velmor
