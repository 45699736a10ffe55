// SPDX-License-Identifier: MIT
// Standard output over a scripted system write: a write that takes part of
// the bytes is followed by one for the rest, one that a signal interrupts or
// that finds the output not ready is made again, and a failure ends the
// writing with errno saying why; text longer than the output buffer leaves
// whole and in order.
#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/console.hpp"
#include "console/platform/platform.hpp"

namespace velmor
{
namespace
{

// One system write: it takes at most `most` bytes, or fails with `error`.
struct write_step {
    long most;
    int error;
};

std::vector<write_step> script;
std::size_t writes_made;
std::string taken;

// Writes beyond the script take all they are given.
long scripted_write(int fd, const char* bytes, std::size_t size)
{
    EXPECT_EQ(fd, standard_output);
    const write_step step = writes_made < script.size()
                                ? script[writes_made]
                                : write_step{static_cast<long>(size), 0};
    ++writes_made;
    if (step.error != 0) {
        errno = step.error;
        return -1;
    }
    const std::size_t n = std::min(size, static_cast<std::size_t>(step.most));
    taken.append(bytes, n);
    return static_cast<long>(n);
}

struct write_case {
    const char* name;
    std::vector<write_step> script;
    bool written;      // what write_output returns
    const char* taken; // what the system took, in order
    int error;         // errno when not written
};

void PrintTo(const write_case& c, std::ostream* out)
{
    *out << c.name;
}

class scripted_output : public testing::Test
{
  protected:
    void SetUp() override
    {
        system_write = scripted_write;
        writes_made = 0;
        taken.clear();
    }
    void TearDown() override
    {
        system_write = real_write;
    }

  private:
    write_call real_write = system_write;
};

class WriteOutput : public scripted_output,
                    public testing::WithParamInterface<write_case>
{
};

TEST_P(WriteOutput, TakesEveryByteOnceOrSaysWhy)
{
    script = GetParam().script;
    const std::string text = "dialogue";
    errno = 0;
    EXPECT_EQ(write_output(text.data(), text.size()), GetParam().written);
    EXPECT_EQ(taken, GetParam().taken);
    if (!GetParam().written) {
        EXPECT_EQ(errno, GetParam().error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writes, WriteOutput,
    testing::Values(
        write_case{"Whole", {}, true, "dialogue", 0},
        write_case{"InParts", {{3, 0}, {1, 0}}, true, "dialogue", 0},
        write_case{"Interrupted", {{-1, EINTR}}, true, "dialogue", 0},
        write_case{"NotReadyThenInterruptedInParts",
                   {{-1, EAGAIN}, {2, 0}, {-1, EINTR}, {-1, EAGAIN}},
                   true,
                   "dialogue",
                   0},
        write_case{
            "FailsAfterAPart", {{3, 0}, {-1, ENOSPC}}, false, "dia", ENOSPC},
        write_case{"TakesNothing", {{0, 0}}, false, "", EIO}),
    [](const auto& info) { return std::string(info.param.name); });

// Far more than the buffer holds between two flushes: it fills, goes out
// and fills again.
TEST_F(scripted_output, LongTextLeavesWholeAndInOrder)
{
    script = {};
    std::string text;
    for (int k = 0; text.size() < 10000; ++k)
        text += std::to_string(k) + ' ';
    open_output();
    put_text("[");
    put_text(text.c_str());
    put_text("]");
    flush_output();
    EXPECT_EQ(taken, "[" + text + "]");
}

} // namespace
} // namespace velmor
