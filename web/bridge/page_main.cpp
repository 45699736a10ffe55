// SPDX-License-Identifier: MIT
// velmor in the web page: the dialogue, with the page's view of the engine
// watching it.
#include <cstdlib>

#include "console/console.hpp"
#include "web/bridge/engine_view.hpp"

int main()
{
    std::exit(velmor::run_dialogue(velmor::view_watch));
}
