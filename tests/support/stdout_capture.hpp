// SPDX-License-Identifier: MIT
// Standard output of the test process sent into a file for a while, so that
// a test can read what the dialogue wrote and then assert with the usual
// output back in place; and replies for the dialogue from a file. Files, not
// pipes: reading what has arrived so far never blocks, and they work alike
// on every system the tests run on.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "console/console.hpp"

namespace velmor
{

// A file of the temporary folder that no other test process uses.
inline std::string temporary_file(const char* purpose)
{
    static int made = 0;
    const std::string name = std::string("velmor_") + purpose + "_" +
                             std::to_string(getpid()) + "_" +
                             std::to_string(++made);
    return (std::filesystem::temp_directory_path() / name).string();
}

class stdout_capture
{
  public:
    stdout_capture() : path(temporary_file("stdout"))
    {
        // Binary, so that the bytes read are those the dialogue wrote.
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            return;
        std::fflush(stdout);
        flush_output();
        saved = dup(STDOUT_FILENO);
        dup2(fileno(file), STDOUT_FILENO);
        std::fclose(file);
        reader = std::fopen(path.c_str(), "rb");
    }
    ~stdout_capture()
    {
        finish();
    }
    stdout_capture(const stdout_capture&) = delete;
    stdout_capture& operator=(const stdout_capture&) = delete;

    // What has reached standard output so far; the dialogue's buffer is not
    // flushed, so only what the program itself has sent out counts.
    const std::string& drain()
    {
        if (reader == nullptr)
            return text;
        // A seek to where the reader stands forgets the end of the file
        // that the last drain met (the stream's and, on Windows, the
        // descriptor's), so that what has been written since is read.
        std::fseek(reader, 0, SEEK_CUR);
        char chunk[4096];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, reader)) > 0)
            text.append(chunk, n);
        return text;
    }

    // Flushes, puts standard output back and returns all that was written.
    std::string finish()
    {
        if (saved >= 0) {
            flush_output();
            drain();
            dup2(saved, STDOUT_FILENO);
            close(saved);
            saved = -1;
        }
        if (reader != nullptr) {
            std::fclose(reader);
            reader = nullptr;
            std::remove(path.c_str());
        }
        return text;
    }

  private:
    std::string path;
    int saved = -1;
    std::FILE* reader = nullptr;
    std::string text;
};

// Standard input of the dialogue: a file holding `replies`, open for
// reading while the object lives.
class replies_file
{
  public:
    explicit replies_file(const std::string& replies)
        : path(temporary_file("replies"))
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            return;
        const bool written = std::fwrite(replies.data(), 1, replies.size(),
                                         file) == replies.size();
        if (std::fclose(file) == 0 && written)
            reader = std::fopen(path.c_str(), "rb");
    }
    ~replies_file()
    {
        if (reader != nullptr)
            std::fclose(reader);
        std::remove(path.c_str());
    }
    replies_file(const replies_file&) = delete;
    replies_file& operator=(const replies_file&) = delete;

    // The descriptor to read the replies from; -1 when the file could not
    // be made.
    int fd() const
    {
        return reader != nullptr ? fileno(reader) : -1;
    }

  private:
    std::string path;
    std::FILE* reader = nullptr;
};

} // namespace velmor
