// SPDX-License-Identifier: MIT
// The native engine's state in the form the web page's view gives it
// (window.velmor in web/bridge/engine_view.js), for the page's tests to
// compare to the bit. Every double is written as the 16 hex digits of its
// bits.
//
//   engine_state STATE_FILE    runs velmor's dialogue on standard input and
//                              output, then writes to STATE_FILE, as JSON,
//                              what network(), scenario(), training() and
//                              recognition() give; the last of them where
//                              the last Recognize stopped, when no Learn
//                              came after it;
//   engine_state --errors N    writes the error of each of the first N
//                              training iterations of a fresh network, one
//                              line each, as errors() gives them;
//   engine_state --iteration N writes, as JSON, iteration N of a fresh
//                              network (1 the first) as iteration() gives
//                              it, each figure that a unit or link does
//                              not have as null;
//   engine_state --lab RATE MOMENTUM START N
//                              writes, as JSON, what the page's lab gives
//                              for a run of N iterations with those
//                              settings (window.velmor.lab.run): the errors,
//                              learntAt and the network in network()'s form,
//                              and with --problem its testErrors, iteration
//                              after iteration, each iteration's tests in
//                              turn, and its outputs, each training
//                              pattern's in a forward pass of the network
//                              at the end;
//   engine_state --lab-time RATE MOMENTUM START N
//                              runs the same run with its errors kept in
//                              memory, as the page's lab keeps them, and
//                              writes the milliseconds it took, for
//                              tests/web/problem_speed.mjs.
//
// Each of them runs on velmor's story, or on the problem of a problem file
// given first: engine_state --problem FILE ...
//
// Only training moves the weights: a Recognize and the prompts between the
// Learn commands touch nothing that the next iteration reads, so the
// iterations of all the Learn commands of a dialogue are those of one run of
// as many iterations.
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "console/console.hpp"
#include "lab/lab.hpp"
#include "learning/learning.hpp"
#include "network/network.hpp"
#include "scenario/problem.hpp"
#include "scenario/scenario.hpp"
#include "view/iteration_record.hpp"

namespace
{

using velmor::pu;

// The problem of --problem, none for velmor's story; the engine keeps
// pointers to its texts for the life of the process.
std::optional<velmor::problem> problem_taken;
std::vector<double> test_errors;

unsigned long long bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

// Writes `count` figures of `figure` as a JSON array of hex strings.
template <typename Figure>
void write_hex_array(std::FILE* to, int count, Figure figure)
{
    std::fputc('[', to);
    for (int i = 0; i < count; ++i)
        std::fprintf(to, "%s\"%016llx\"", i == 0 ? "" : ",", bits(figure(i)));
    std::fputc(']', to);
}

// A JSON string: quotes, backslashes and control bytes (the tab after
// "Kindly?") escaped.
void write_text(std::FILE* to, const char* text)
{
    std::fputc('"', to);
    for (; *text != '\0'; ++text) {
        const auto byte = static_cast<unsigned char>(*text);
        if (byte < 0x20 || byte == '"' || byte == '\\')
            std::fprintf(to, "\\u%04x", byte);
        else
            std::fputc(byte, to);
    }
    std::fputc('"', to);
}

void write_text_array(std::FILE* to, const char* const* texts, int count)
{
    std::fputc('[', to);
    for (int i = 0; i < count; ++i) {
        std::fputs(i == 0 ? "" : ",", to);
        write_text(to, texts[i]);
    }
    std::fputc(']', to);
}

void write_network(std::FILE* to)
{
    std::fputs("{\"units\":[", to);
    for (std::int16_t id = 0; id < velmor::unit_count; ++id)
        std::fprintf(
            to, "%s{\"id\":%d,\"output\":\"%016llx\",\"delta\":\"%016llx\"}",
            id == 0 ? "" : ",", id, bits(pu[id]->output), bits(pu[id]->delta));
    std::fputs("],\"links\":[", to);
    velmor::link_list by_k;
    velmor::links_in_order(pu, by_k);
    for (int k = 0; k < velmor::link_count; ++k) {
        const velmor::link* l = by_k[k];
        std::fprintf(to,
                     "%s{\"from\":%d,\"to\":%d,\"weight\":\"%016llx\","
                     "\"change\":\"%016llx\"}",
                     k == 0 ? "" : ",", l->from_unit, l->to_unit,
                     bits(l->weight), bits(l->data));
    }
    std::fputs("],\"patternErrors\":", to);
    write_hex_array(to, velmor::training_patterns,
                    [](int k) { return velmor::pattern_err[k]; });
    std::fputc('}', to);
}

void write_scenario(std::FILE* to)
{
    std::fputs("{\"features\":", to);
    write_text_array(to, velmor::p.data(), velmor::feature_count);
    std::fputs(",\"behaviours\":", to);
    write_text_array(to, velmor::behaviour.data(), velmor::behaviour_count);
    std::fputs(",\"inputs\":[", to);
    for (int row = 0; row < velmor::training_patterns; ++row) {
        std::fputs(row == 0 ? "" : ",", to);
        write_hex_array(to, velmor::feature_count,
                        [row](int j) { return velmor::input_pat[row][j]; });
    }
    std::fputs("],\"targets\":[", to);
    for (int row = 0; row < velmor::training_patterns; ++row) {
        std::fputs(row == 0 ? "" : ",", to);
        write_hex_array(to, velmor::behaviour_count,
                        [row](int c) { return velmor::target_pat[row][c]; });
    }
    std::fputs("]}", to);
}

int write_state(const char* path)
{
    std::FILE* to = std::fopen(path, "w");
    if (to == nullptr) {
        std::perror(path);
        return 1;
    }
    std::fputs("{\"network\":", to);
    write_network(to);
    std::fputs(",\"scenario\":", to);
    write_scenario(to);
    std::fprintf(to, ",\"training\":{\"nextPattern\":%d,\"iterations\":%d}",
                 velmor::pattern, velmor::iterations);
    std::fprintf(to,
                 ",\"recognition\":{\"threshold\":\"%016llx\",\"decided\":%d,"
                 "\"answers\":",
                 bits(velmor::testval), velmor::decided);
    write_hex_array(to, velmor::feature_count, [](int j) {
        return velmor::input_pat[velmor::recognition_row][j];
    });
    std::fputs("}}\n", to);
    return std::fclose(to) == 0 ? 0 : 1;
}

// The command cycle resets the threshold before each prompt, which the
// page's view does not show: Recognize the last answers again, on the
// network as the dialogue left it, to see where the threshold stops.
void recognize_again()
{
    velmor::init_input_units(pu, velmor::recognition_row);
    velmor::propagate(pu);
    // Under the head of Recognize's answer, which names the learner.
    velmor::put_text(velmor::learner_answers);
    velmor::print_behaviour(pu);
    velmor::flush_output();
}

// Each iteration records the error of the pattern it presents before its
// weights change, as the last three of a Learn command do.
void write_errors(long count)
{
    velmor::create_processing_units(pu);
    velmor::create_in_out_links(pu);
    for (long i = 0; i < count; ++i) {
        const std::int16_t presented = velmor::pattern;
        velmor::bp_learn(pu, 1);
        std::printf("%016llx\n", bits(velmor::pattern_err[presented]));
    }
}

// A JSON member `"name":` and the figure in hex, or null for a NaN.
void write_figure(const char* name, double value)
{
    if (std::isnan(value))
        std::printf(",\"%s\":null", name);
    else
        std::printf(",\"%s\":\"%016llx\"", name, bits(value));
}

void write_iteration(long number)
{
    velmor::create_processing_units(pu);
    velmor::create_in_out_links(pu);
    velmor::iteration_record record;
    for (long i = 0; i < number; ++i) {
        const std::int16_t presented = velmor::pattern;
        velmor::record_start(record, pu);
        velmor::bp_learn(pu, 0);
        velmor::record_end(record, pu, presented);
    }
    static velmor::iteration_working working;
    velmor::work_out(record, pu, working);
    std::printf(
        "{\"number\":%llu,\"pattern\":%d,\"error\":\"%016llx\",\"units\":[",
        static_cast<unsigned long long>(record.number), record.pattern,
        bits(record.error));
    for (std::int16_t id = 0; id < velmor::unit_count; ++id) {
        std::printf("%s{\"id\":%d", id == 0 ? "" : ",", id);
        write_figure("net", working.net[id]);
        write_figure("output", record.output[id]);
        write_figure("delta", pu[id]->delta);
        write_figure("difference", working.difference[id]);
        write_figure("complement", working.complement[id]);
        write_figure("square", working.square[id]);
        write_figure("squareSum", working.square_sum[id]);
        std::fputs(",\"outLinks\":[", stdout);
        for (int at = 0; working.out_link[id][at] >= 0; ++at)
            std::printf("%s%d", at == 0 ? "" : ",", working.out_link[id][at]);
        std::fputs("]}", stdout);
    }
    std::fputs("],\"links\":[", stdout);
    for (int k = 0; k < velmor::link_count; ++k) {
        const velmor::link* l = record.links[k];
        std::printf("%s{\"from\":%d,\"to\":%d", k == 0 ? "" : ",", l->from_unit,
                    l->to_unit);
        write_figure("weightBefore", record.weight_before[k]);
        write_figure("netTerm", working.net_terms.term[k]);
        write_figure("netSum", working.net_terms.sum[k]);
        write_figure("errorTerm", working.error_terms.term[k]);
        write_figure("errorSum", working.error_terms.sum[k]);
        write_figure("gradientPart", working.gradient_part[k]);
        write_figure("momentumPart", working.momentum_part[k]);
        write_figure("change", l->data);
        write_figure("weightAfter", l->weight);
        std::fputc('}', stdout);
    }
    std::fputs("]}\n", stdout);
}

void write_lab_error(double error)
{
    static const char* separator = "";
    std::printf("%s\"%016llx\"", separator, bits(error));
    separator = ",";
}

// A lab run asked for on the command line: its settings and iterations.
struct lab_asked {
    velmor::lab_settings settings;
    int iterations;
};

// The settings of a lab run as the page's lab reads them: decimal numbers,
// each to the double nearest to it, and a start from 1 to 2^32 - 1; none,
// with the reason on standard error, when they are not.
std::optional<lab_asked> read_lab_settings(char** settings)
{
    char* end[4];
    const double rate = std::strtod(settings[0], &end[0]);
    const double momentum = std::strtod(settings[1], &end[1]);
    const unsigned long long start = std::strtoull(settings[2], &end[2], 10);
    const long iterations = std::strtol(settings[3], &end[3], 10);
    for (int k = 0; k < 4; ++k)
        if (end[k] == settings[k] || *end[k] != '\0') {
            std::fprintf(stderr, "engine_state: not a number: %s\n",
                         settings[k]);
            return std::nullopt;
        }
    if (start < 1 || start > UINT32_MAX || iterations < 1 ||
        iterations > INT32_MAX) {
        std::fputs("engine_state: the start is 1 to 2^32 - 1, the count "
                   "at least 1\n",
                   stderr);
        return std::nullopt;
    }
    return lab_asked{{rate, momentum, static_cast<std::uint32_t>(start),
                      problem_taken ? &*problem_taken : nullptr},
                     static_cast<int>(iterations)};
}

// Each training pattern's outputs in a forward pass of the network as the
// run left it, as the page's lab gives them.
void write_trained_outputs()
{
    std::fputs(",\"outputs\":[", stdout);
    for (int row = 0; row < velmor::training_patterns; ++row) {
        velmor::pass_forward(static_cast<std::int16_t>(row));
        std::fputs(row == 0 ? "" : ",", stdout);
        write_hex_array(stdout, velmor::behaviour_count, [](int c) {
            return pu[velmor::first_output + c]->output;
        });
    }
    std::fputc(']', stdout);
}

int write_lab_run(char** settings)
{
    const std::optional<lab_asked> lab = read_lab_settings(settings);
    if (!lab)
        return 2;
    std::fputs("{\"errors\":[", stdout);
    const int learnt_at = velmor::run_lab(
        lab->settings, lab->iterations,
        {[] {}, write_lab_error,
         [](int, double error) { test_errors.push_back(error); }});
    if (learnt_at == 0)
        std::fputs("],\"learntAt\":null,\"network\":", stdout);
    else
        std::printf("],\"learntAt\":%d,\"network\":", learnt_at);
    write_network(stdout);
    if (lab->settings.task != nullptr) {
        std::fputs(",\"testErrors\":", stdout);
        write_hex_array(stdout, static_cast<int>(test_errors.size()),
                        [](int i) { return test_errors[i]; });
        write_trained_outputs();
    }
    std::fputs("}\n", stdout);
    return 0;
}

// The run of --lab with its errors and its test errors kept in memory, as
// the page's lab keeps them, rather than written: writes the milliseconds
// of the run alone, for a benchmark of the page's run against this one.
int time_lab_run(char** settings)
{
    const std::optional<lab_asked> lab = read_lab_settings(settings);
    if (!lab)
        return 2;
    static std::vector<double> errors;
    const auto began = std::chrono::steady_clock::now();
    const auto count = static_cast<std::size_t>(lab->iterations);
    errors.reserve(count);
    test_errors.reserve(count *
                        static_cast<std::size_t>(velmor::test_patterns));
    velmor::run_lab(lab->settings, lab->iterations,
                    {[] {}, [](double error) { errors.push_back(error); },
                     [](int, double error) { test_errors.push_back(error); }});
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - began;
    std::printf("%.3f\n", took.count());
    return 0;
}

// Takes the problem of the file for the rest of the process; false, with
// the reason on standard error, when it is refused.
bool take_problem_file(const char* path)
{
    velmor::problem_reading reading = velmor::read_problem_file(path);
    if (!reading.taken) {
        std::fprintf(stderr, "engine_state: %s: %s\n", path, reading.refusal);
        return false;
    }
    problem_taken = reading.task;
    velmor::take_problem(*problem_taken);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--problem") == 0) {
        if (!take_problem_file(argv[2]))
            return 2;
        argv[2] = argv[0];
        argc -= 2;
        argv += 2;
    }
    if (argc == 6 && std::strcmp(argv[1], "--lab") == 0)
        return write_lab_run(argv + 2);
    if (argc == 6 && std::strcmp(argv[1], "--lab-time") == 0)
        return time_lab_run(argv + 2);
    if (argc == 3 && std::strcmp(argv[1], "--errors") == 0) {
        write_errors(std::strtol(argv[2], nullptr, 10));
        return 0;
    }
    const bool iteration =
        argc == 3 && std::strcmp(argv[1], "--iteration") == 0;
    if (iteration && std::strtol(argv[2], nullptr, 10) >= 1) {
        write_iteration(std::strtol(argv[2], nullptr, 10));
        return 0;
    }
    if (argc != 2 || iteration) {
        std::fputs("usage: engine_state STATE_FILE < replies\n"
                   "       engine_state --errors N\n"
                   "       engine_state --iteration N\n"
                   "       engine_state --lab RATE MOMENTUM START N\n"
                   "       engine_state --lab-time RATE MOMENTUM START N\n"
                   "       engine_state --problem FILE ARGUMENTS...\n",
                   stderr);
        return 2;
    }
    velmor::run_dialogue();
    recognize_again();
    return write_state(argv[1]);
}
