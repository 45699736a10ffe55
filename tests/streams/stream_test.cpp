// SPDX-License-Identifier: MIT
// velmor with standard input closed, a directory or non-blocking, and with
// standard output non-blocking, a full device, a closed descriptor or a pipe
// whose reader has gone. A stream that fails ends the dialogue at once with
// one message and status 2; the CPU time that the kernel accounts to the
// process shows that it waits instead of spinning.
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "banner.hpp"
#include "velmor_process.hpp"

namespace velmor_test
{
namespace
{

using namespace std::chrono_literals;

const std::string banner_and_prompt = banner + command_prompt;

void open_as(const char* path, int flags, int target)
{
    const int fd = open(path, flags);
    dup2(fd, target);
    close(fd);
}

// The test writes into pipes whose reader, velmor, may have ended.
class streams : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::signal(SIGPIPE, SIG_IGN);
    }
};

TEST_F(streams, closed_input_is_one_message)
{
    const finished_run run = run_velmor([] { close(STDIN_FILENO); });
    EXPECT_EQ(run.output, banner_and_prompt);
    EXPECT_EQ(run.errors,
              "velmor: cannot read standard input: Bad file descriptor\n");
    EXPECT_EQ(run.status, 2);
}

TEST_F(streams, directory_as_input_is_one_message)
{
    const finished_run run =
        run_velmor([] { open_as("/", O_RDONLY | O_DIRECTORY, STDIN_FILENO); });
    EXPECT_EQ(run.output, banner_and_prompt);
    EXPECT_EQ(run.errors,
              "velmor: cannot read standard input: Is a directory\n");
    EXPECT_EQ(run.status, 2);
}

// An input set non-blocking has no data until the writer sends it: velmor
// waits for each reply, however late, and the dialogue is the usual one.
TEST_F(streams, non_blocking_input_waits_for_a_late_reply)
{
    const finished_run run = run_with_late_replies(
        exec_velmor, [] { fcntl(STDIN_FILENO, F_SETFL, O_NONBLOCK); },
        {"l\n", "5\n", "q\n"}, 300ms);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("\nLearning . Done\n\n"), std::string::npos);
    EXPECT_LT(run.cpu_seconds, 0.25);
}

// Standard input holding `replies`, all written before velmor starts.
void replies_as_input(const std::string& replies)
{
    int in[2];
    if (pipe(in) != 0 || write(in[1], replies.data(), replies.size()) !=
                             static_cast<ssize_t>(replies.size()))
        _exit(126);
    dup2(in[0], STDIN_FILENO);
    close(in[0]);
    close(in[1]);
}

// Standard output a pipe that another process sharing it has set
// non-blocking, whose reader pauses for 2 s, as a pager does, while 40 long
// Learn commands write more than the pipe holds: velmor waits for the reader
// without spinning, and the whole dialogue arrives as it does through a
// pipe that blocks.
TEST_F(streams, non_blocking_output_waits_for_a_reader_that_pauses)
{
    std::string replies;
    for (int k = 0; k < 40; ++k)
        replies += "l\n32767\n";
    replies += "q\n";
    const finished_run blocking =
        run_velmor([&] { replies_as_input(replies); });
    const finished_run paused = run_velmor(
        [&] {
            replies_as_input(replies);
            fcntl(STDOUT_FILENO, F_SETFL, O_NONBLOCK);
        },
        [] { std::this_thread::sleep_for(2s); });
    ASSERT_EQ(blocking.status, 1);
    EXPECT_GT(blocking.output.size(), 2 * 65536U);
    EXPECT_EQ(paused.errors, "");
    EXPECT_EQ(paused.status, 1);
    EXPECT_TRUE(paused.output == blocking.output)
        << paused.output.size() << " bytes arrived of "
        << blocking.output.size();
    // A writer that tried again at once, instead of waiting, would spin
    // through the reader's pause.
    EXPECT_LT(paused.cpu_seconds, 1.5 * blocking.cpu_seconds + 0.5);
}

// Output that cannot be written, while the input stays open and has nothing
// to read: velmor must not wait for a reply nobody can see the prompt of.
struct unwritable_output {
    const char* name;
    void (*set_output)();
    const char* reason;
};

void PrintTo(const unwritable_output& output, std::ostream* out)
{
    *out << output.name;
}

void full_device()
{
    open_as("/dev/full", O_WRONLY, STDOUT_FILENO);
}

void closed()
{
    close(STDOUT_FILENO);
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

TEST_P(output_cannot_be_written, ends_at_once_with_one_message)
{
    std::signal(SIGPIPE, SIG_IGN);
    int in[2];
    ASSERT_EQ(pipe(in), 0);
    const auto set_output = GetParam().set_output;
    const auto started = std::chrono::steady_clock::now();
    const finished_run run = run_velmor([&] {
        dup2(in[0], STDIN_FILENO);
        close(in[0]);
        close(in[1]);
        set_output();
    });
    const auto elapsed = std::chrono::steady_clock::now() - started;
    close(in[0]);
    close(in[1]);
    EXPECT_EQ(run.errors,
              std::string("velmor: cannot write standard output: ") +
                  GetParam().reason + "\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_LT(elapsed, 5s);
}

INSTANTIATE_TEST_SUITE_P(
    streams, output_cannot_be_written,
    ::testing::Values(
        unwritable_output{"full_device", full_device,
                          "No space left on device"},
        unwritable_output{"closed", closed, "Bad file descriptor"},
        unwritable_output{"reader_gone", reader_gone, "Broken pipe"}),
    [](const auto& info) { return std::string(info.param.name); });

// An endless stream of Learn commands into a reader that takes 300 bytes
// and goes: velmor ends within a second of the reader's going, and with it
// the feeding, whose writes then find no reader.
TEST_F(streams, endless_input_into_a_reader_that_goes)
{
    int in[2];
    int out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    std::size_t taken = 0;
    std::chrono::steady_clock::time_point reader_gone_at;
    const finished_run run = run_velmor(
        [&] {
            dup2(in[0], STDIN_FILENO);
            dup2(out[1], STDOUT_FILENO);
            for (int fd : {in[0], in[1], out[0], out[1]})
                close(fd);
        },
        [&] {
            close(in[0]);
            close(out[1]);
            std::thread feeder([&] {
                while (write(in[1], "l\n", 2) == 2) {
                }
                close(in[1]);
            });
            char bytes[300];
            ssize_t n = 0;
            while (taken < sizeof bytes &&
                   (n = read(out[0], bytes, sizeof bytes - taken)) > 0)
                taken += static_cast<std::size_t>(n);
            close(out[0]);
            reader_gone_at = std::chrono::steady_clock::now();
            feeder.join();
        });
    const auto after_reader_gone =
        std::chrono::steady_clock::now() - reader_gone_at;
    EXPECT_EQ(taken, 300U);
    EXPECT_EQ(run.errors,
              "velmor: cannot write standard output: Broken pipe\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_LT(after_reader_gone, 1s);
}

} // namespace
} // namespace velmor_test
