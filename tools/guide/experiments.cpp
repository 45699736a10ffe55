// SPDX-License-Identifier: MIT
// The experiments of the guide's lab section: runs of the lab's engine
// (lab/lab.hpp) from a fresh network with other learning rates, momenta and
// starts of the weight generator, as the page's lab runs them, and the
// count after which a Learn of that many iterations finds all three
// patterns learnt.
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "console/console.hpp"

#include "lab/lab.hpp"
#include "scenario/scenario.hpp"
#include "tools/guide/figures.hpp"

namespace velmor_tools
{

namespace
{

// The most iterations of one Learn command, and of one run of the lab.
constexpr int most_iterations =
    std::numeric_limits<decltype(velmor::iterations)>::max();

// velmor's own settings: what the engine holds before the first run.
const velmor::lab_settings own{velmor::learning_rate, velmor::momentum,
                               velmor::generator_state};

// The errors of the last run, by iteration.
std::vector<double> errors;

// The learnt count of a run of the most iterations; 0 when none learns.
int learnt_at(const velmor::lab_settings& settings)
{
    errors.clear();
    return velmor::run_lab(
        settings, most_iterations,
        {[] {}, [](double error) { errors.push_back(error); }});
}

std::string learnt_text(int count)
{
    return count == 0 ? "not learnt" : whole(count);
}

// The starts 1 to `starts`: the fastest and the slowest of them, and
// whether all learn.
void add_many_starts(figures& f, std::uint32_t starts, int velmor_count)
{
    int fastest = most_iterations;
    int slowest = 0;
    for (std::uint32_t start = 1; start <= starts; ++start) {
        velmor::lab_settings settings = own;
        settings.start = start;
        const int count = learnt_at(settings);
        expect_claim(count != 0, "every start from 1 to " + whole(starts) +
                                     " learns all three");
        fastest = std::min(fastest, count);
        slowest = std::max(slowest, count);
    }
    expect_claim(fastest < velmor_count && velmor_count < slowest,
                 "velmor's own start is neither the fastest nor the slowest");
    f["lab_many_starts"] = whole(starts);
    f["lab_fastest_start"] = whole(fastest);
    f["lab_slowest_start"] = whole(slowest);
}

} // namespace

void add_experiments(figures& f)
{
    const int velmor_count = learnt_at(own);
    const int no_momentum = learnt_at({own.rate, 0.0, own.start});
    const double ten_times = 10 * own.rate;
    const int ten_times_rate = learnt_at({ten_times, own.momentum, own.start});
    const int ten_times_no_momentum = learnt_at({ten_times, 0.0, own.start});
    const double small = own.rate / 4;
    const int small_rate = learnt_at({small, own.momentum, own.start});
    const double too_large = 50 * own.rate;
    const int too_large_rate = learnt_at({too_large, own.momentum, own.start});
    std::vector<std::string> too_large_errors;
    for (auto error = errors.end() - velmor::training_patterns;
         error != errors.end(); ++error)
        too_large_errors.push_back(fixed(*error));
    expect_claim(*std::min_element(errors.end() - velmor::training_patterns,
                                   errors.end()) > 10 * velmor::error_threshold,
                 "a rate fifty times larger ends with every error over ten "
                 "times the limit");

    expect_claim(velmor_count > velmor::iterations,
                 "one Learn of the default count is not quite enough");
    expect_claim(no_momentum > 8 * velmor_count &&
                     no_momentum < 12 * velmor_count,
                 "without momentum velmor needs about ten times as many");
    expect_claim(ten_times_rate < velmor_count &&
                     ten_times_rate > velmor_count * 4 / 5,
                 "a rate ten times larger saves less than a fifth");
    expect_claim(std::abs(ten_times_no_momentum - velmor_count) <
                     velmor_count / 5,
                 "a rate ten times larger without momentum learns about as "
                 "soon as velmor");
    expect_claim(small_rate > 3 * velmor_count,
                 "a rate four times smaller needs over three times as many");
    expect_claim(too_large_rate == 0,
                 "a rate fifty times larger learns nothing in a run");

    f["lab_velmor_learnt"] = whole(velmor_count);
    f["lab_no_momentum_learnt"] = whole(no_momentum);
    f["lab_no_momentum_times"] =
        whole(std::lround(static_cast<double>(no_momentum) / velmor_count));
    f["lab_momentum_gain"] = plain(1.0 / (1.0 - own.momentum));
    f["lab_ten_times_rate"] = plain(ten_times);
    f["lab_ten_times_learnt"] = whole(ten_times_rate);
    f["lab_ten_times_no_momentum_learnt"] = whole(ten_times_no_momentum);
    f["lab_small_rate"] = plain(small);
    f["lab_small_learnt"] = whole(small_rate);
    f["lab_too_large_rate"] = plain(too_large);
    f["lab_too_large_learnt"] = learnt_text(too_large_rate);
    f["lab_too_large_errors"] = join(too_large_errors);
    f["lab_most_iterations"] = whole(most_iterations);
    f["lab_own_start"] = whole(own.start);

    std::vector<std::vector<std::string>> rows;
    for (const std::uint32_t start : {2U, 3U, 4U}) {
        velmor::lab_settings settings = own;
        settings.start = start;
        rows.push_back({whole(start), learnt_text(learnt_at(settings))});
    }
    f["lab_starts_table"] =
        table({"start", "all three learnt after, iterations"}, rows);
    add_many_starts(f, 100, velmor_count);
}

} // namespace velmor_tools
