// SPDX-License-Identifier: MIT
// One training iteration and one forward pass on the network as built.
#include <benchmark/benchmark.h>

#include "learning/learning.hpp"
#include "network/network.hpp"

namespace velmor
{
namespace
{

// The network of a fresh process, built once for all the runs: training
// moves the weights on, but every iteration does the same work.
void build_network_once()
{
    static const bool built = [] {
        create_processing_units(pu);
        create_in_out_links(pu);
        return true;
    }();
    benchmark::DoNotOptimize(built);
}

void bp_learn_iteration(benchmark::State& state)
{
    build_network_once();
    for (auto _ : state) {
        bp_learn(pu, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(bp_learn_iteration);

void propagate_pass(benchmark::State& state)
{
    build_network_once();
    init_input_units(pu, 0);
    for (auto _ : state) {
        propagate(pu);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(propagate_pass);

} // namespace
} // namespace velmor
