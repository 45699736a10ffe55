// SPDX-License-Identifier: MIT
// Standard output of the test process sent into a pipe for a while, so that
// a test can read what the dialogue wrote and then assert with the usual
// output back in place.
#pragma once

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace velmor
{

class stdout_capture
{
  public:
    stdout_capture()
    {
        int ends[2];
        if (pipe(ends) != 0)
            return;
        std::fflush(stdout);
        saved = dup(STDOUT_FILENO);
        dup2(ends[1], STDOUT_FILENO);
        close(ends[1]);
        reader = ends[0];
        fcntl(reader, F_SETFL, O_NONBLOCK);
    }
    ~stdout_capture()
    {
        finish();
    }
    stdout_capture(const stdout_capture&) = delete;
    stdout_capture& operator=(const stdout_capture&) = delete;

    // What has reached standard output so far; stdio's buffer is not
    // flushed, so only what the program itself has sent out counts.
    const std::string& drain()
    {
        char chunk[4096];
        ssize_t n;
        while (reader >= 0 && (n = read(reader, chunk, sizeof chunk)) > 0)
            text.append(chunk, static_cast<std::size_t>(n));
        return text;
    }

    // Flushes, puts standard output back and returns all that was written.
    std::string finish()
    {
        if (saved >= 0) {
            std::fflush(stdout);
            drain();
            dup2(saved, STDOUT_FILENO);
            close(saved);
            close(reader);
            saved = reader = -1;
        }
        return text;
    }

  private:
    int saved = -1;
    int reader = -1;
    std::string text;
};

// Standard input of the dialogue: a pipe holding `replies`.
inline int replies_from(const std::string& replies)
{
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    const ssize_t written = write(ends[1], replies.data(), replies.size());
    close(ends[1]);
    return written == static_cast<ssize_t>(replies.size()) ? ends[0] : -1;
}

} // namespace velmor
