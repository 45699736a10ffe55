// SPDX-License-Identifier: MIT
// A small JSON reader for problem files: the whole text into a tree of
// values, each with the line it starts on, or one line that says where and
// why the text is not JSON.
//
// The text must be UTF-8 (a byte order mark at its start is skipped).
// Numbers follow JSON's own grammar: decimal, an optional minus, no leading
// zeros, digits after '.' and 'e'; no hex, no '+', no NaN or Infinity.
// Texts take the escapes \" \\ \/ \b \f \n \r \t and \uXXXX, a surrogate
// pair of two \u escapes making one character, and hold UTF-8. Arrays and
// objects nest at most most_json_depth deep, and nothing but white space
// may follow the top value.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmor::json
{

inline constexpr int most_json_depth = 16;

enum class kind { null, truth, number, text, array, object };

struct value {
    kind type = kind::null;
    int line = 1;       // the line of the value's first character, from 1
    bool truth = false; // true or false, for a truth
    double number = 0;  // a number's value
    // A text's characters, in UTF-8; a number as it is written ("0.90").
    std::string text;
    std::vector<value> items;       // an array's items, an object's values
    std::vector<std::string> names; // an object's field names, one per item
};

struct reading {
    value top;           // the top value, when the text is JSON
    std::string refusal; // empty, or "line 3: ..." when it is not
};

reading read(std::string_view text);

// A character as messages name it: "U+000A".
std::string code_point_name(char32_t character);

} // namespace velmor::json
