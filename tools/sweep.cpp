// SPDX-License-Identifier: MIT
// A sweep of the lab's runs over a grid of settings (lab/sweep.hpp), on
// every core, written as JSON with every double as the 16 hex digits of its
// bits, as engine_state writes them:
//
//   sweep [--rate FROM TO STEPS | --rate VALUE]
//         [--momentum FROM TO STEPS | --momentum VALUE]
//         [--start FROM TO STEPS | --start VALUE]
//         --iterations N [--threads N] [--time]
//
// A setting not given is velmor's own. The cells go to standard output in
// grid order, one a line; with --time, the wall time of the sweep and its
// cost per cell go to standard error. A sweep that cannot be run is refused
// with a plain message and status 2.
#include <algorithm>
#include <bit>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "lab/sweep.hpp"
#include "network/network.hpp"
#include "scenario/scenario.hpp"

namespace
{

constexpr int most_threads = 1024;

struct sweep_options {
    velmor::sweep_grid grid{
        {velmor::own_learning_rate, velmor::own_learning_rate, 1},
        {velmor::own_momentum, velmor::own_momentum, 1},
        {velmor::generator_start, velmor::generator_start, 1},
        0};
    int threads =
        static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    bool time = false;
};

unsigned long long bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

bool read_value(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0';
}

// A whole number in decimal digits alone; one too large to be read is
// read as the largest that can.
bool read_digits(const char* text, unsigned long long& value)
{
    if (*text < '0' || *text > '9')
        return false;
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return *end == '\0';
}

bool read_value(const char* text, std::uint32_t& value)
{
    unsigned long long read = 0;
    if (!read_digits(text, read) || read > UINT32_MAX)
        return false;
    value = static_cast<std::uint32_t>(read);
    return true;
}

// A count beyond an int's range stays beyond the sweep's, which refuses it.
bool read_value(const char* text, int& count)
{
    unsigned long long read = 0;
    if (!read_digits(text, read))
        return false;
    count = static_cast<int>(std::min<unsigned long long>(read, INT_MAX));
    return true;
}

// What read_value reads into `value`, in words.
const char* value_kind(double)
{
    return "a number";
}
const char* value_kind(int)
{
    return "a whole number";
}
const char* value_kind(std::uint32_t)
{
    return "a whole number up to 4294967295";
}

template <typename Value>
std::string read_one(const std::string& name, const char* text, Value& value)
{
    if (read_value(text, value))
        return "";
    return name + " takes " + value_kind(value) + ", not " + text;
}

// The values after an axis's option, `given` of them: VALUE, or FROM TO
// STEPS.
template <typename Value>
std::string read_axis(const std::string& name, char** values, int given,
                      velmor::sweep_axis<Value>& axis)
{
    if (given != 1 && given != 3)
        return name + " takes one value, or three: FROM TO STEPS";
    std::string wrong = read_one(name, values[0], axis.from);
    if (given == 1) {
        axis.to = axis.from;
        axis.steps = 1;
        return wrong;
    }
    for (const std::string& next : {read_one(name, values[1], axis.to),
                                    read_one(name, values[2], axis.steps)})
        if (wrong.empty())
            wrong = next;
    return wrong;
}

// Reads the option `name` and the `given` values after it; what is wrong
// with them, or "".
std::string read_option(const std::string& name, char** values, int given,
                        sweep_options& o)
{
    if (name == "--rate")
        return read_axis(name, values, given, o.grid.rate);
    if (name == "--momentum")
        return read_axis(name, values, given, o.grid.momentum);
    if (name == "--start")
        return read_axis(name, values, given, o.grid.start);
    if (name == "--iterations" || name == "--threads") {
        int& count = name == "--threads" ? o.threads : o.grid.iterations;
        return given == 1 ? read_one(name, values[0], count)
                          : name + " takes one value";
    }
    if (name == "--time") {
        o.time = true;
        return given == 0 ? "" : "--time takes no value";
    }
    return "unknown option " + name;
}

// The options from argv; what is wrong with them, or "".
std::string read_options(int argc, char** argv, sweep_options& o)
{
    bool iterations_given = false;
    for (int at = 1; at < argc;) {
        int given = 0;
        while (at + 1 + given < argc &&
               std::strncmp(argv[at + 1 + given], "--", 2) != 0)
            ++given;
        const std::string name = argv[at];
        std::string wrong = read_option(name, argv + at + 1, given, o);
        if (!wrong.empty())
            return wrong;
        iterations_given = iterations_given || name == "--iterations";
        at += 1 + given;
    }
    if (!iterations_given)
        return "give the iterations of each run: --iterations N";
    if (o.threads < 1 || o.threads > most_threads)
        return "the threads are 1 to " + std::to_string(most_threads);
    return velmor::sweep_refusal(o.grid);
}

template <typename Value> void write_setting(Value value)
{
    if constexpr (std::is_same_v<Value, double>)
        std::printf("\"%016llx\"", bits(value));
    else
        std::printf("%lu", static_cast<unsigned long>(value));
}

template <typename Value>
void write_axis(const char* name, const velmor::sweep_axis<Value>& axis)
{
    std::printf("\"%s\":{\"from\":", name);
    write_setting(axis.from);
    std::fputs(",\"to\":", stdout);
    write_setting(axis.to);
    std::printf(",\"steps\":%d},", axis.steps);
}

void write_cell(const velmor::sweep_cell& cell)
{
    std::fputs("{\"rate\":", stdout);
    write_setting(cell.settings.rate);
    std::fputs(",\"momentum\":", stdout);
    write_setting(cell.settings.momentum);
    std::fputs(",\"start\":", stdout);
    write_setting(cell.settings.start);
    if (cell.learnt_at == 0)
        std::fputs(",\"learntAt\":null,\"errors\":[", stdout);
    else
        std::printf(",\"learntAt\":%d,\"errors\":[", cell.learnt_at);
    for (int k = 0; k < velmor::training_patterns; ++k) {
        std::fputs(k == 0 ? "" : ",", stdout);
        write_setting(cell.errors[k]);
    }
    std::fputs("]}", stdout);
}

} // namespace

int main(int argc, char** argv)
{
    sweep_options o;
    const std::string wrong = read_options(argc, argv, o);
    if (!wrong.empty()) {
        std::fprintf(stderr, "sweep: %s\n", wrong.c_str());
        return 2;
    }
    const auto began = std::chrono::steady_clock::now();
    const std::vector<velmor::sweep_cell> cells =
        velmor::run_sweep(o.grid, o.threads);
    const std::chrono::duration<double> took =
        std::chrono::steady_clock::now() - began;
    std::fputc('{', stdout);
    write_axis("rate", o.grid.rate);
    write_axis("momentum", o.grid.momentum);
    write_axis("start", o.grid.start);
    std::printf("\"iterations\":%d,\"cells\":[\n", o.grid.iterations);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        write_cell(cells[c]);
        std::fputs(c + 1 < cells.size() ? ",\n" : "\n", stdout);
    }
    std::fputs("]}\n", stdout);
    const int threads = std::min(o.threads, static_cast<int>(cells.size()));
    if (o.time)
        std::fprintf(stderr,
                     "sweep: %zu cells of %d iterations on %d thread%s: "
                     "%.3f s, %.3f ms a cell\n",
                     cells.size(), o.grid.iterations, threads,
                     threads == 1 ? "" : "s", took.count(),
                     1000 * took.count() / static_cast<double>(cells.size()));
    return std::fflush(stdout) == 0 ? 0 : 1;
}
