// SPDX-License-Identifier: MIT
// The console dialogue: the banner, the command cycle, the Reply line behind
// every prompt, and the Learn and Recognize modes.
//
// Standard input is read through one 512-byte buffer of our own, refilled by
// one read at a time. Each reply holds at most reply_capacity - 1 (511)
// bytes, the newline included when it fits, then a zero byte. From a file or
// a pipe each line is a reply, and the rest of a longer line is the next
// one. At a terminal, where a read delivers at most one line, the bytes
// already taken into the buffer but not consumed are thrown away before each
// reply: the rest of a long line, up to the 512 bytes of its read, is
// dropped. What the terminal itself still holds is read as usual, so the
// part of a long typed line beyond those 512 bytes answers the next prompt.
//
// End of input (or a failed read) before the first byte of a reply ends the
// dialogue: the Reply line returns false and every caller returns at once,
// up to the command cycle, which gives the exit status. Output that cannot
// be written ends the process at once, with status 2.
#pragma once

#include <cstddef>
#include <optional>

#include "network/network.hpp"
#include "scenario/scenario.hpp"

namespace velmor
{
inline namespace VELMOR_EDITION
{

inline constexpr std::size_t reply_capacity = 512;
// The Learn report names a pattern whose recorded error is above this.
inline constexpr double error_threshold = 0.01;

// Binds the dialogue to input_fd and standard output; checks once whether
// each is a terminal. Call before anything is written.
void open_console(int input_fd);

// Writes the prompt, discards unconsumed terminal input, flushes standard
// output and reads one reply into `reply`. False at end of input and when
// the read failed.
bool reply_line(const char* prompt, char (&reply)[reply_capacity]);
// True once a read of the input has failed (not merely ended).
bool input_failed();

// Standard output, held in a buffer of our own and written only through the
// seam, which waits while the output cannot take more: at a terminal each
// text goes out at once, otherwise when the buffer is flushed (at every
// prompt, each progress dot and the end of the dialogue) or full. Output
// that cannot be written ends the process with a message and status 2.
void open_output();
// Called with status 2 in the place of std::exit once output cannot be
// written and the message is out; none in velmor. The fuzz target puts its
// own here, which leaves the dialogue for its next input and must not
// return: should it return, std::exit follows.
using leave_call = void (*)(int status);
extern leave_call leave_after_output_failure;
void put_text(const char* text);
// put_text of the printf-formatted text, up to reply_capacity - 1 bytes.
[[gnu::format(printf, 1, 2)]] void put_formatted(const char* format, ...);
void flush_output();

// What watches the dialogue: told before and after each training iteration
// of a Learn (after it once its weights have changed), and at the end of
// each Recognize, before the next command resets the threshold. Before an
// iteration it is told whether velmor writes right after it (`shown`: a dot
// comes next, or the Learn ends), the one moment at which a page that
// drives velmor can look at what the iteration left. The web page's view of
// the engine watches so; velmor itself runs unwatched, and there the calls
// are no code at all.
struct dialogue_watch {
    void (*iteration_starting)(bool shown);
    void (*iteration_done)();
    void (*recognition_done)();
};
struct unwatched {
    static void iteration_starting(bool)
    {
    }
    static void iteration_done()
    {
    }
    static void recognition_done()
    {
    }
};

void print_header();
// The first byte of the command reply; none at end of input.
std::optional<char> get_command(const char* s);
// Runs commands until Quit or end of input; returns the exit status.
int command_cycle(unit_table pu);
int command_cycle(unit_table pu, const dialogue_watch& watch);
// The whole dialogue on standard input and output, as velmor runs it: the
// banner, the network, the command cycle, the last output. Returns the exit
// status.
int run_dialogue();
int run_dialogue(const dialogue_watch& watch);

// The modes return false when the input ended inside them.
bool learn(unit_table pu);
bool learn(unit_table pu, const dialogue_watch& watch);
bool recognize(unit_table pu);
bool recognize(unit_table pu, const dialogue_watch& watch);
void print_behaviour(unit_table pu);

// Answers --help and --version, if the arguments hold one of them before a
// "--", and returns the exit status; none when the dialogue should start:
// on the problem of the file that the last "--problem FILE" names, put in
// `problem_path`, or on velmor's story when there is none (problem_path is
// left as it was). A --problem with no file after it is refused with a
// message and the status of a refused problem.
std::optional<int> answer_options(int argc, const char* const* argv,
                                  const char*& problem_path);

} // namespace VELMOR_EDITION
} // namespace velmor
