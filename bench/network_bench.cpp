// SPDX-License-Identifier: MIT
// Construction of the network: the 17 units and the 49 links with their
// initial weights, as at start-up.
#include <benchmark/benchmark.h>

#include <cstddef>

#include "network/network.hpp"

namespace velmor
{
namespace
{

// The program keeps its records for the life of the process; the runs here
// draw theirs from one zero-filled block, the same again for each run, so
// that they neither pay for the heap nor grow it. It is not wiped in between
// (that would cost more than the run): the constructors set every field of
// every record.
alignas(std::max_align_t) unsigned char block[unit_count * sizeof(unit) +
                                              link_count * sizeof(link)];
std::size_t block_used;

void* from_block(std::size_t count, std::size_t size)
{
    void* record = block + block_used;
    block_used += count * size;
    return record;
}

void network_construction(benchmark::State& state)
{
    const zero_allocator usual = allocate_zeroed;
    allocate_zeroed = from_block;
    for (auto _ : state) {
        block_used = 0;
        generator_state = generator_start;
        create_processing_units(pu);
        create_in_out_links(pu);
        benchmark::ClobberMemory();
    }
    allocate_zeroed = usual;
}
BENCHMARK(network_construction);

} // namespace
} // namespace velmor
