// SPDX-License-Identifier: MIT
// The JSON reader: the text checked as UTF-8, then read by one recursive
// descent that stops at the first fault, which it names with its line.
#include "scenario/json.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace velmor::json
{

std::string code_point_name(char32_t character)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X",
                  static_cast<unsigned>(character));
    return name;
}

namespace
{

// The length of the UTF-8 sequence that starts `rest`, or 0 when none does:
// no overlong form, no surrogate, nothing above U+10FFFF.
std::size_t utf8_length(std::string_view rest)
{
    const auto byte = [rest](std::size_t k) {
        return static_cast<unsigned char>(rest[k]);
    };
    const unsigned lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 4;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3;
    else if (lead < 0xF0 || lead > 0xF4)
        return 0;
    low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : low;
    high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : high;
    if (rest.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((byte(k) & 0xC0) != 0x80)
            return 0;
    return length;
}

struct parse {
    std::string_view text;
    std::size_t at = 0;
    int line = 1;
    std::string refusal;
};

bool fail(parse& state, int line, const std::string& message)
{
    state.refusal = "line " + std::to_string(line) + ": " + message;
    return false;
}

// What stands at the reading position, for the end of a message.
std::string met(const parse& state)
{
    if (state.at >= state.text.size())
        return "the end of the text";
    const std::string_view rest = state.text.substr(state.at);
    const auto lead = static_cast<unsigned char>(rest[0]);
    if (lead < 0x20 || lead == 0x7F)
        return code_point_name(lead);
    // U+0080 to U+009F, the second set of control characters.
    if (lead == 0xC2 && static_cast<unsigned char>(rest[1]) < 0xA0)
        return code_point_name(static_cast<unsigned char>(rest[1]));
    std::string shown(1, '\'');
    shown.append(rest.substr(0, utf8_length(rest)));
    return shown + '\'';
}

// The byte at the reading position, or 0 at the end of the text.
char at_position(const parse& state)
{
    return state.at < state.text.size() ? state.text[state.at] : '\0';
}

void skip_space(parse& state)
{
    for (; state.at < state.text.size(); ++state.at) {
        const char c = state.text[state.at];
        if (c == '\n')
            ++state.line;
        else if (c != ' ' && c != '\t' && c != '\r')
            return;
    }
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::size_t skip_digits(std::string_view word, std::size_t at)
{
    while (at < word.size() && is_digit(word[at]))
        ++at;
    return at;
}

// Whether the word is a number in JSON's grammar.
bool is_json_number(std::string_view word)
{
    std::size_t at = word.starts_with('-') ? 1 : 0;
    if (at < word.size() && word[at] == '0')
        ++at;
    else if (at < word.size() && is_digit(word[at]))
        at = skip_digits(word, at);
    else
        return false;
    if (at < word.size() && word[at] == '.') {
        const std::size_t fraction = at + 1;
        at = skip_digits(word, fraction);
        if (at == fraction)
            return false;
    }
    if (at < word.size() && (word[at] == 'e' || word[at] == 'E')) {
        std::size_t exponent = at + 1;
        if (exponent < word.size() &&
            (word[exponent] == '+' || word[exponent] == '-'))
            ++exponent;
        at = skip_digits(word, exponent);
        if (at == exponent)
            return false;
    }
    return at == word.size();
}

// A number: the longest run of what could belong to one ("0x1F",
// "-Infinity" and "01" among them), then its grammar and its size.
bool read_number(parse& state, value& number)
{
    std::size_t end = state.at;
    while (end < state.text.size() &&
           (is_digit(state.text[end]) || is_letter(state.text[end]) ||
            state.text[end] == '.' || state.text[end] == '+' ||
            state.text[end] == '-'))
        ++end;
    number.text = state.text.substr(state.at, end - state.at);
    if (!is_json_number(number.text))
        return fail(state, state.line,
                    "a number must be decimal, with no leading zero or '+'"
                    " and digits after '.' and 'e'; it is " +
                        number.text);
    // The process stays in the C locale, whose strtod reads the '.'.
    number.number = std::strtod(number.text.c_str(), nullptr);
    if (!std::isfinite(number.number))
        return fail(state, state.line,
                    "a number must lie within about 1.8e308 of 0; it is " +
                        number.text);
    number.type = kind::number;
    state.at = end;
    return true;
}

void append_utf8(std::string& out, char32_t character)
{
    const auto put = [&out](unsigned byte) {
        out.push_back(static_cast<char>(byte));
    };
    if (character < 0x80) {
        put(character);
    } else if (character < 0x800) {
        put(0xC0 | (character >> 6));
        put(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        put(0xE0 | (character >> 12));
        put(0x80 | ((character >> 6) & 0x3F));
        put(0x80 | (character & 0x3F));
    } else {
        put(0xF0 | (character >> 18));
        put(0x80 | ((character >> 12) & 0x3F));
        put(0x80 | ((character >> 6) & 0x3F));
        put(0x80 | (character & 0x3F));
    }
}

// The four hex digits after a "\u", which stands just before the position.
bool read_hex4(parse& state, char32_t& unit)
{
    unit = 0;
    for (int k = 0; k < 4; ++k, ++state.at) {
        const char c = at_position(state);
        const int digit = is_digit(c)            ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return fail(state, state.line,
                        "\\u must be followed by four hex digits; after " +
                            std::to_string(k) + " comes " + met(state));
        unit = unit * 16 + static_cast<char32_t>(digit);
    }
    return true;
}

// A \u escape, the "\u" read: one character, or a surrogate pair of two.
bool read_unicode(parse& state, std::string& out)
{
    char32_t unit = 0;
    if (!read_hex4(state, unit))
        return false;
    if (unit >= 0xDC00 && unit <= 0xDFFF)
        return fail(state, state.line,
                    "a low surrogate must follow a high one (\\uD800 to"
                    " \\uDBFF); " +
                        code_point_name(unit) + " stands alone");
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        char32_t low = 0;
        if (state.text.substr(state.at).starts_with("\\u")) {
            state.at += 2;
            if (!read_hex4(state, low))
                return false;
        }
        if (low < 0xDC00 || low > 0xDFFF)
            return fail(state, state.line,
                        "a high surrogate must be followed by a low one"
                        " (\\uDC00 to \\uDFFF); " +
                            code_point_name(unit) + " is not");
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    append_utf8(out, unit);
    return true;
}

// An escape, the backslash read.
bool read_escape(parse& state, std::string& out)
{
    static constexpr std::string_view written = "\"\\/bfnrt";
    static constexpr std::string_view meant = "\"\\/\b\f\n\r\t";
    const char c = at_position(state);
    if (c == 'u') {
        ++state.at;
        return read_unicode(state, out);
    }
    const std::size_t which = c == 0 ? std::string_view::npos : written.find(c);
    if (which == std::string_view::npos)
        return fail(state, state.line,
                    "an escape must be \\\" \\\\ \\/ \\b \\f \\n \\r \\t"
                    " or \\u with four hex digits; after the \\ comes " +
                        met(state));
    out.push_back(meant[which]);
    ++state.at;
    return true;
}

// A text, at its opening quote.
bool read_text(parse& state, std::string& out)
{
    const int start = state.line;
    for (++state.at; state.at < state.text.size();) {
        const char c = state.text[state.at];
        if (static_cast<unsigned char>(c) < 0x20)
            return fail(state, state.line,
                        "a control character in a text must be written as"
                        " an escape (\\n, \\t, \\u0001); it is " +
                            met(state));
        ++state.at;
        if (c == '"')
            return true;
        if (c != '\\')
            out.push_back(c);
        else if (!read_escape(state, out))
            return false;
    }
    return fail(state, start,
                "a text must end with '\"'; this one runs to the end of"
                " the text");
}

constexpr std::string_view value_kinds =
    "a value must be an object, an array, a text, a number, true, false or"
    " null; it is ";

// true, false or null.
bool read_word(parse& state, value& word)
{
    std::size_t end = state.at;
    while (end < state.text.size() && is_letter(state.text[end]))
        ++end;
    const std::string_view letters =
        state.text.substr(state.at, end - state.at);
    if (letters == "true" || letters == "false")
        word.type = kind::truth;
    else if (letters != "null")
        return fail(state, state.line,
                    std::string(value_kinds) +
                        (letters.empty() ? met(state) : std::string(letters)));
    word.truth = letters == "true";
    state.at = end;
    return true;
}

bool read_value(parse& state, value& read, int depth);

// What follows an item of an array or a field of an object: a comma, which
// the position then passes, or the closing bracket, which ends the list.
bool next_in_list(parse& state, char closing, const char* item, bool& more)
{
    skip_space(state);
    const char c = at_position(state);
    if (c != ',' && c != closing)
        return fail(state, state.line,
                    std::string("',' or '") + closing + "' must follow " +
                        item + "; it is " + met(state));
    ++state.at;
    more = c == ',';
    return true;
}

bool read_array(parse& state, value& array, int depth)
{
    array.type = kind::array;
    ++state.at;
    skip_space(state);
    if (at_position(state) == ']') {
        ++state.at;
        return true;
    }
    for (bool more = true; more;) {
        array.items.emplace_back();
        if (!read_value(state, array.items.back(), depth) ||
            !next_in_list(state, ']', "an item of an array", more))
            return false;
    }
    return true;
}

bool read_field(parse& state, value& object, int depth)
{
    skip_space(state);
    if (at_position(state) != '"')
        return fail(state, state.line,
                    "a field's name, in quotes, must come here; it is " +
                        met(state));
    object.names.emplace_back();
    if (!read_text(state, object.names.back()))
        return false;
    skip_space(state);
    if (at_position(state) != ':')
        return fail(state, state.line,
                    "':' must follow a field's name; it is " + met(state));
    ++state.at;
    object.items.emplace_back();
    return read_value(state, object.items.back(), depth);
}

bool read_object(parse& state, value& object, int depth)
{
    object.type = kind::object;
    ++state.at;
    skip_space(state);
    if (at_position(state) == '}') {
        ++state.at;
        return true;
    }
    for (bool more = true; more;)
        if (!read_field(state, object, depth) ||
            !next_in_list(state, '}', "a field", more))
            return false;
    return true;
}

// A value, after any white space; `depth` arrays and objects hold it.
bool read_value(parse& state, value& read, int depth)
{
    skip_space(state);
    read.line = state.line;
    const char c = at_position(state);
    if ((c == '[' || c == '{') && depth == most_json_depth)
        return fail(state, state.line,
                    "arrays and objects must nest at most " +
                        std::to_string(most_json_depth) +
                        " deep; this one is one deeper");
    if (c == '[')
        return read_array(state, read, depth + 1);
    if (c == '{')
        return read_object(state, read, depth + 1);
    if (c == '"') {
        read.type = kind::text;
        return read_text(state, read.text);
    }
    if (c == '-' || c == '+' || is_digit(c))
        return read_number(state, read);
    return read_word(state, read);
}

// The first byte that is not part of a UTF-8 sequence, as a refusal.
std::string utf8_fault(std::string_view text)
{
    int line = 1;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_length(text.substr(at));
        if (length == 0) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X",
                          static_cast<unsigned char>(text[at]));
            return "line " + std::to_string(line) +
                   ": the text must be UTF-8; it holds the byte " + byte +
                   ", which is no part of a UTF-8 character there";
        }
        if (text[at] == '\n')
            ++line;
        at += length;
    }
    return {};
}

} // namespace

reading read(std::string_view text)
{
    reading result;
    result.refusal = utf8_fault(text);
    if (!result.refusal.empty())
        return result;
    parse state;
    state.text = text;
    if (text.starts_with("\xEF\xBB\xBF"))
        state.at = 3;
    if (read_value(state, result.top, 0)) {
        skip_space(state);
        if (state.at < text.size())
            fail(state, state.line,
                 "the text must end after its top value; it goes on with " +
                     met(state));
    }
    result.refusal = state.refusal;
    return result;
}

} // namespace velmor::json
