// SPDX-License-Identifier: MIT
#include "velmor_process.hpp"

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velmor_test
{

namespace
{

// Stops at end of file, which a pipe reports only once every copy of its write end is closed, and
// closes fd itself, so the caller must not.
std::string read_all(int fd)
{
    std::string text;
    char bytes[4096];
    ssize_t n;
    while ((n = read(fd, bytes, sizeof bytes)) > 0)
        text.append(bytes, static_cast<std::size_t>(n));
    close(fd);
    return text;
}

double seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) +
           static_cast<double>(time.tv_usec) / 1e6;
}

} // namespace

void exec_velmor()
{
    std::signal(SIGPIPE, SIG_DFL);
    execl(VELMOR_EXECUTABLE, VELMOR_EXECUTABLE, static_cast<char*>(nullptr));
    // Reached only when execl fails. Unlike exit, _exit neither runs exit handlers nor flushes
    // stdio buffers copied from the test process.
    _exit(127);
}

finished_run run_child(const std::function<void()>& program,
                       const std::function<void()>& set_streams,
                       const std::function<void()>& while_running)
{
    int out[2];
    int err[2];
    if (pipe(out) != 0 || pipe(err) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        for (int fd : {out[0], out[1], err[0], err[1]})
            close(fd);
        // Runs after the pipes are in place, so it can redirect a stream again or copy one that is
        // already a pipe.
        set_streams();
        program();
        _exit(127);
    }
    // While the test held a write end open, read_all would wait forever, even after the child had
    // ended.
    close(out[1]);
    close(err[1]);
    if (while_running)
        while_running();
    finished_run run{};
    run.output = read_all(out[0]);
    run.errors = read_all(err[0]);
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this child alone, where getrusage would add up all children
    // waited for. A child ended by SIGPIPE, signal 13, gets status 141.
    wait4(child, &status, 0, &usage);
    run.status =
        WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.cpu_seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return run;
}

finished_run run_velmor(const std::function<void()>& set_streams,
                        const std::function<void()>& while_running)
{
    return run_child(exec_velmor, set_streams, while_running);
}

finished_run run_with_late_replies(const std::function<void()>& program,
                                   const std::function<void()>& set_input,
                                   const std::vector<std::string>& replies,
                                   std::chrono::milliseconds delay)
{
    int in[2];
    if (pipe(in) != 0)
        throw std::runtime_error("pipe failed");
    return run_child(
        program,
        [&] {
            dup2(in[0], STDIN_FILENO);
            close(in[0]);
            // A child that kept this write end would never see end of input.
            close(in[1]);
            set_input();
        },
        [&] {
            close(in[0]);
            // A write fails once the child has ended; the run shows why.
            for (const std::string& reply : replies) {
                // The pause comes before each reply, the first included: three replies at 50 ms
                // are all written after 150 ms at the earliest.
                std::this_thread::sleep_for(delay);
                if (write(in[1], reply.data(), reply.size()) !=
                    static_cast<ssize_t>(reply.size()))
                    break;
            }
            close(in[1]);
        });
}

} // namespace velmor_test
