// SPDX-License-Identifier: MIT
// velmor with standard input closed or a directory, and with standard output
// a full device or a pipe whose reader has gone. Each run must end with
// status 1; the CPU time that the kernel accounts to the process shows that
// it waits for input instead of spinning.
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "velmor_process.hpp"

namespace velmor_test
{
namespace
{

using namespace std::chrono_literals;

const std::string banner_and_prompt =
    "\n\tVELMOR -- Back Propagation Learning Rule Neural Net Simulator\n"
    "\t\t for the tabula rasa Little Red Riding Hood example.\n\n"
    "\nEnter Command (Learn, Recognize, Quit) => ";

void open_as(const char* path, int flags, int target)
{
    const int fd = open(path, flags);
    dup2(fd, target);
    close(fd);
}

TEST(streams, closed_input_is_one_message)
{
    const finished_run run = run_velmor([] { close(STDIN_FILENO); });
    EXPECT_EQ(run.output, banner_and_prompt);
    EXPECT_EQ(run.errors,
              "velmor: cannot read standard input: Bad file descriptor\n");
    EXPECT_EQ(run.status, 1);
}

TEST(streams, directory_as_input_is_one_message)
{
    const finished_run run =
        run_velmor([] { open_as("/", O_RDONLY | O_DIRECTORY, STDIN_FILENO); });
    EXPECT_EQ(run.output, banner_and_prompt);
    EXPECT_EQ(run.errors,
              "velmor: cannot read standard input: Is a directory\n");
    EXPECT_EQ(run.status, 1);
}

// A session whose output cannot be written: a Learn, a Recognize and an
// invalid command, typed slowly through a pipe that stays open and idle for
// a while before it closes.
struct unwritable_output {
    const char* name;
    void (*set_output)();
};

void PrintTo(const unwritable_output& output, std::ostream* out)
{
    *out << output.name;
}

void full_device()
{
    open_as("/dev/full", O_WRONLY, STDOUT_FILENO);
}

void reader_gone()
{
    int gone[2];
    if (pipe(gone) != 0)
        _exit(126);
    close(gone[0]);
    dup2(gone[1], STDOUT_FILENO);
    close(gone[1]);
}

class output_cannot_be_written
    : public ::testing::TestWithParam<unwritable_output>
{
};

TEST_P(output_cannot_be_written, ends_when_input_ends_without_spinning)
{
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    const auto set_output = GetParam().set_output;
    const auto started = std::chrono::steady_clock::now();
    const finished_run run = run_velmor(
        [&] {
            dup2(in[0], STDIN_FILENO);
            close(in[0]);
            close(in[1]);
            set_output();
        },
        [&] {
            close(in[0]);
            const std::string session = "l\n\nr\ny\ny\ny\nn\nn\nn\nx\n";
            for (char key : session) {
                ASSERT_EQ(write(in[1], &key, 1), 1);
                std::this_thread::sleep_for(2ms);
            }
            std::this_thread::sleep_for(500ms);
            close(in[1]);
        });
    const auto elapsed = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(run.errors, "Invalid Command\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_LT(run.cpu_seconds, 0.25);
    EXPECT_LT(elapsed, 5s);
}

INSTANTIATE_TEST_SUITE_P(
    streams, output_cannot_be_written,
    ::testing::Values(unwritable_output{"full_device", full_device},
                      unwritable_output{"reader_gone", reader_gone}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velmor_test
