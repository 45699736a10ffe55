// SPDX-License-Identifier: MIT
// The network and the globals as the program has them right after start-up,
// whatever earlier tests in the same process did to them.
#pragma once

namespace velmor
{

// Puts the engine to a fresh start and builds the network as start-up does.
void restore_fresh_network();

} // namespace velmor
