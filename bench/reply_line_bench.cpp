// SPDX-License-Identifier: MIT
// Reading one reply through the Reply line from input held in memory.
#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <unistd.h>

#include "console/console.hpp"

namespace velmor
{
namespace
{

// A memory file of many short replies; once the Reply line has read them
// all, the file is rewound and the console opened on it again.
int reply_file()
{
    const int fd = memfd_create("replies", 0);
    const char reply[] = "learn\n";
    for (int k = 0; k < 10000; ++k)
        if (write(fd, reply, sizeof reply - 1) < 0)
            return -1;
    return fd;
}

void reply_line_read(benchmark::State& state)
{
    const int fd = reply_file();
    if (fd < 0) {
        state.SkipWithError("cannot fill the memory file");
        return;
    }
    lseek(fd, 0, SEEK_SET);
    open_console(fd);
    char reply[reply_capacity];
    for (auto _ : state) {
        // An empty prompt: the flush of standard output still takes place.
        if (!reply_line("", reply)) {
            state.PauseTiming();
            lseek(fd, 0, SEEK_SET);
            open_console(fd);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(reply);
    }
    close(fd);
}
BENCHMARK(reply_line_read);

} // namespace
} // namespace velmor
