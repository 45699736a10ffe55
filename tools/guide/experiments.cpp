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

// The first iteration from which every error, to the six digits shown,
// is its pattern's error at the end of the last run: where the errors
// stand still. Each is compared with the next of its pattern, three
// iterations on.
std::size_t still_from()
{
    const std::size_t patterns = velmor::training_patterns;
    std::size_t i = errors.size() - patterns;
    while (i > 0 && fixed(errors[i - 1]) == fixed(errors[i - 1 + patterns]))
        --i;
    return i + 1;
}

// A rate fifty times velmor's: its first steps drive every hidden unit's
// net input so far down that its output is 0 for every character. There
// the sigmoid is flat, the hidden deltas vanish and no weight into a hidden
// unit moves again; the output units, which now see the bias alone, give
// every character the same outputs, and the errors stand still.
void add_too_large(figures& f, double rate)
{
    const int learnt = learnt_at({rate, own.momentum, own.start});
    expect_claim(learnt == 0,
                 "a rate fifty times larger learns nothing in a run");
    const std::size_t still = still_from();
    expect_claim(still <= 1000, "a rate fifty times larger has its errors "
                                "standing still within 1,000 iterations");
    const std::size_t end = errors.size();
    double least = 1.0;
    for (std::size_t t = end - velmor::training_patterns; t < end; ++t) {
        const std::size_t k = t % velmor::training_patterns;
        f[std::string("lab_too_large_") + velmor::pattern_name[k]] =
            fixed(errors[t]);
        least = std::min(least, errors[t]);
    }
    expect_claim(least > 10 * velmor::error_threshold,
                 "a rate fifty times larger ends with every error over ten "
                 "times the limit");

    std::vector<std::string> outputs;
    for (int k = 0; k < velmor::training_patterns; ++k) {
        error_now(static_cast<std::int16_t>(k));
        std::string shown;
        for (std::int16_t uid = velmor::first_hidden; uid < velmor::bias_uid;
             ++uid) {
            const double output = velmor::pu[uid]->output;
            expect_claim(uid >= velmor::first_output ||
                             fixed(output) == "0.000000",
                         "a rate fifty times larger leaves every hidden "
                         "output at 0");
            shown += fixed(output) + " ";
        }
        outputs.push_back(shown);
    }
    expect_claim(
        std::equal(outputs.begin() + 1, outputs.end(), outputs.begin()),
        "a rate fifty times larger gives every character the same "
        "outputs");
    add_hidden_outputs(f, "lab_too_large_hidden");
    f["lab_too_large_rate"] = plain(rate);
    f["lab_too_large_learnt"] = learnt_text(learnt);
    f["lab_too_large_still"] = whole(static_cast<long>(still));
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
    add_too_large(f, 50 * own.rate);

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
