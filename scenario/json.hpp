// SPDX-License-Identifier: MIT
// A small JSON reader for problem files, which builds no tree and needs no
// heap: check() reads the whole text once and says where and why it is not
// JSON; then a cursor walks the checked text, value by value, so that the
// problem reader takes each one straight into its record.
//
// The text must be UTF-8 (a byte order mark at its start is skipped).
// Numbers follow JSON's own grammar: decimal, an optional minus, no leading
// zeros, digits after '.' and 'e'; no hex, no '+', no NaN or Infinity.
// Texts take the escapes \" \\ \/ \b \f \n \r \t and \uXXXX, a surrogate
// pair of two \u escapes making one character, and hold UTF-8. Arrays and
// objects nest at most most_json_depth deep, and nothing but white space
// may follow the top value.
#pragma once

#include <cstddef>
#include <string_view>

#include "scenario/problem.hpp"

namespace velmor::json
{

inline constexpr int most_json_depth = 16;

// One line written into a zero-filled buffer of most_refusal_bytes: a part
// that does not fit is cut at the end of a character, and once one is cut
// the line takes nothing more, so that it stays zero-ended.
struct message {
    char* text;       // the buffer
    std::size_t size; // the bytes written, most_refusal_bytes - 1 at most
    bool cut = false; // whether a part did not fit

    message& operator<<(std::string_view part);
    message& operator<<(std::size_t number);
};

// A character as messages name it: "U+000A".
struct code_point {
    char32_t character;
};
message& operator<<(message& line, code_point named);

// A text's characters, in UTF-8: the first kept_text_bytes of them, which
// hold more than the longest text of a problem and the end of a character
// after it, and the count of all.
inline constexpr std::size_t kept_text_bytes = 64;
struct text {
    char kept[kept_text_bytes]; // the first bytes of the characters
    std::size_t size;           // the count of all bytes, kept or not

    std::string_view shown() const
    {
        return {kept, size < kept_text_bytes ? size : kept_text_bytes};
    }
};

// Whether the text is JSON; when not, the refusal says why: "line 3: ...".
bool check(std::string_view text, message& refusal);

enum class kind { null, truth, number, text, array, object };

// A position in a text that check() took. Where a cursor stands at a
// value, the white space before it is passed and `line` is the value's.
struct cursor {
    std::string_view text;
    std::size_t at;
    int line; // the line of the position, from 1
};

cursor top_value(std::string_view checked);
kind kind_at(const cursor& value);
// The value as it is written, for a number, true, false or null: "0.90".
std::string_view word_at(const cursor& value);
double number_at(const cursor& value);
void read_text(cursor& value, text& characters);
// Past the value at the cursor.
void skip(cursor& value);

// At an array or an object: past its opening bracket.
void enter(cursor& list);
// After enter() or an item: to the next item, or past the closing bracket
// and false when there is none.
bool next_item(cursor& list);
// At a field of an object: its name, then the cursor at its value.
void read_name(cursor& field, text& name);

} // namespace velmor::json
