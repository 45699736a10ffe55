// SPDX-License-Identifier: MIT
// The JSON reader: the text checked as UTF-8, then read by one recursive
// descent that stops at the first fault, which it names with its line. On a
// checked text the same descent passes over values for the cursor, with a
// refusal that takes nothing.
#include "scenario/json.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace velmor::json
{

message& message::operator<<(std::string_view part)
{
    if (cut)
        return *this;
    const std::size_t room = most_refusal_bytes - 1 - size;
    std::size_t taken = part.size();
    if (taken > room) {
        cut = true;
        taken = room;
        while (taken > 0 &&
               (static_cast<unsigned char>(part[taken]) & 0xC0) == 0x80)
            --taken;
    }
    if (taken > 0)
        std::memcpy(text + size, part.data(), taken);
    size += taken;
    return *this;
}

message& message::operator<<(std::size_t number)
{
    char digits[24];
    std::size_t first = sizeof digits;
    do {
        digits[--first] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    return *this << std::string_view(digits + first, sizeof digits - first);
}

message& operator<<(message& line, code_point named)
{
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X",
                  static_cast<unsigned>(named.character));
    return line << std::string_view(name);
}

namespace
{

// The part of the text from `from` (at most its size) to `to`: substr
// without the check that throws, which would need the C++ runtime library.
std::string_view span_of(std::string_view text, std::size_t from,
                         std::size_t to)
{
    return {text.data() + from, (to < text.size() ? to : text.size()) - from};
}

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

// The reading position and the refusal that a fault is written to.
struct parse : cursor {
    message& refusal;
};

// The refusal of a walk over a checked text, which meets no fault.
message& unheard()
{
    static message nothing{nullptr, 0, true};
    return nothing;
}

message& fault(parse& state, int line)
{
    return state.refusal << "line " << static_cast<std::size_t>(line) << ": ";
}

// Ends the refusal with what stands at the reading position; false.
bool fails_at_what_is_met(parse& state)
{
    message& line = state.refusal;
    if (state.at >= state.text.size()) {
        line << "the end of the text";
        return false;
    }
    const std::string_view rest =
        span_of(state.text, state.at, state.text.size());
    const auto lead = static_cast<unsigned char>(rest[0]);
    if (lead < 0x20 || lead == 0x7F)
        line << code_point{lead};
    // U+0080 to U+009F, the second set of control characters.
    else if (lead == 0xC2 && static_cast<unsigned char>(rest[1]) < 0xA0)
        line << code_point{static_cast<unsigned char>(rest[1])};
    else
        line << "'" << span_of(rest, 0, utf8_length(rest)) << "'";
    return false;
}

// The byte at the reading position, or 0 at the end of the text.
char at_position(const parse& state)
{
    return state.at < state.text.size() ? state.text[state.at] : '\0';
}

void skip_space(cursor& state)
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

// The exponent after the 'e' of a number in JSON's grammar, held within a
// million either way, where every number is long past 0 or infinity.
long long exponent_of(std::string_view written)
{
    const bool negative = written.starts_with('-');
    long long exponent = 0;
    for (std::size_t at = is_digit(written[0]) ? 0 : 1; at < written.size();
         ++at)
        if (exponent < 1000000)
            exponent = exponent * 10 + (written[at] - '0');
    return negative ? -exponent : exponent;
}

// The value of a number in JSON's grammar. strtod wants a zero-ended text,
// so it reads the number written afresh as "-0.DDDe-5": its first 800
// significant digits, enough to round any number to the nearest double,
// and a last 1 in place of the rest when any of them is not 0.
double value_of(std::string_view word)
{
    constexpr std::size_t most_digits = 800;
    const bool negative = word.starts_with('-');
    char written[most_digits + 32];
    written[0] = '-';
    written[1] = '0';
    written[2] = '.';
    char* const digits = written + 3;
    std::size_t held = 0;
    long long point = 0; // 10 to this, times 0.DDD, is the number
    bool fraction = false;
    bool more = false;
    std::size_t at = negative ? 1 : 0;
    for (; at < word.size() && word[at] != 'e' && word[at] != 'E'; ++at) {
        const char c = word[at];
        if (c == '.') {
            fraction = true;
            continue;
        }
        if (held == 0 && c == '0') {
            point -= fraction ? 1 : 0;
            continue;
        }
        point += fraction ? 0 : 1;
        if (held < most_digits)
            digits[held++] = c;
        else
            more = more || c != '0';
    }
    if (held == 0)
        return negative ? -0.0 : 0.0;
    digits[held++] = more ? '1' : '0';
    if (at < word.size())
        point += exponent_of(span_of(word, at + 1, word.size()));
    std::snprintf(digits + held, sizeof written - 3 - held, "e%lld", point);
    // The process stays in the C locale, whose strtod reads the '.'.
    return std::strtod(negative ? written : written + 1, nullptr);
}

// The run of what could belong to a number at the position ("0x1F",
// "-Infinity" and "01" among them), or to true, false or null.
std::string_view word_from(const cursor& state)
{
    std::size_t end = state.at;
    while (end < state.text.size() &&
           (is_digit(state.text[end]) || is_letter(state.text[end]) ||
            state.text[end] == '.' || state.text[end] == '+' ||
            state.text[end] == '-'))
        ++end;
    return span_of(state.text, state.at, end);
}

// A number: the longest run of what could belong to one, then its grammar
// and its size.
bool read_number(parse& state)
{
    const std::string_view word = word_from(state);
    if (!is_json_number(word)) {
        fault(state, state.line)
            << "a number must be decimal, with no leading zero or '+' and"
               " digits after '.' and 'e'; it is "
            << word;
        return false;
    }
    if (!std::isfinite(value_of(word))) {
        fault(state, state.line)
            << "a number must lie within about 1.8e308 of 0; it is " << word;
        return false;
    }
    state.at += word.size();
    return true;
}

void put(text& characters, char byte)
{
    if (characters.size < kept_text_bytes)
        characters.kept[characters.size] = byte;
    ++characters.size;
}

void put_utf8(text& characters, char32_t character)
{
    const auto put_byte = [&characters](char32_t byte) {
        put(characters, static_cast<char>(byte));
    };
    if (character < 0x80) {
        put_byte(character);
    } else if (character < 0x800) {
        put_byte(0xC0 | (character >> 6));
        put_byte(0x80 | (character & 0x3F));
    } else if (character < 0x10000) {
        put_byte(0xE0 | (character >> 12));
        put_byte(0x80 | ((character >> 6) & 0x3F));
        put_byte(0x80 | (character & 0x3F));
    } else {
        put_byte(0xF0 | (character >> 18));
        put_byte(0x80 | ((character >> 12) & 0x3F));
        put_byte(0x80 | ((character >> 6) & 0x3F));
        put_byte(0x80 | (character & 0x3F));
    }
}

// The four hex digits after a "\u", which stands just before the position.
bool read_hex4(parse& state, char32_t& unit)
{
    unit = 0;
    for (std::size_t k = 0; k < 4; ++k, ++state.at) {
        const char c = at_position(state);
        const int digit = is_digit(c)            ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) {
            fault(state, state.line)
                << "\\u must be followed by four hex digits; after " << k
                << " comes ";
            return fails_at_what_is_met(state);
        }
        unit = unit * 16 + static_cast<char32_t>(digit);
    }
    return true;
}

// A \u escape, the "\u" read: one character, or a surrogate pair of two.
bool read_unicode(parse& state, text& characters)
{
    char32_t unit = 0;
    if (!read_hex4(state, unit))
        return false;
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
        fault(state, state.line)
            << "a low surrogate must follow a high one (\\uD800 to \\uDBFF); "
            << code_point{unit} << " stands alone";
        return false;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        char32_t low = 0;
        if (span_of(state.text, state.at, state.text.size())
                .starts_with("\\u")) {
            state.at += 2;
            if (!read_hex4(state, low))
                return false;
        }
        if (low < 0xDC00 || low > 0xDFFF) {
            fault(state, state.line)
                << "a high surrogate must be followed by a low one (\\uDC00"
                   " to \\uDFFF); "
                << code_point{unit} << " is not";
            return false;
        }
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    put_utf8(characters, unit);
    return true;
}

// An escape, the backslash read.
bool read_escape(parse& state, text& characters)
{
    static constexpr std::string_view written = "\"\\/bfnrt";
    static constexpr std::string_view meant = "\"\\/\b\f\n\r\t";
    const char c = at_position(state);
    if (c == 'u') {
        ++state.at;
        return read_unicode(state, characters);
    }
    std::size_t which = 0;
    while (which < written.size() && (c == 0 || written[which] != c))
        ++which;
    if (which == written.size()) {
        fault(state, state.line)
            << "an escape must be \\\" \\\\ \\/ \\b \\f \\n \\r \\t or \\u"
               " with four hex digits; after the \\ comes ";
        return fails_at_what_is_met(state);
    }
    put(characters, meant[which]);
    ++state.at;
    return true;
}

// A text, at its opening quote.
bool read_quoted(parse& state, text& characters)
{
    characters.size = 0;
    const int start = state.line;
    for (++state.at; state.at < state.text.size();) {
        const char c = state.text[state.at];
        if (static_cast<unsigned char>(c) < 0x20) {
            fault(state, state.line)
                << "a control character in a text must be written as an"
                   " escape (\\n, \\t, \\u0001); it is ";
            return fails_at_what_is_met(state);
        }
        ++state.at;
        if (c == '"')
            return true;
        if (c != '\\')
            put(characters, c);
        else if (!read_escape(state, characters))
            return false;
    }
    fault(state, start) << "a text must end with '\"'; this one runs to the"
                           " end of the text";
    return false;
}

// true, false or null.
bool read_word(parse& state)
{
    std::size_t end = state.at;
    while (end < state.text.size() && is_letter(state.text[end]))
        ++end;
    const std::string_view letters = span_of(state.text, state.at, end);
    if (letters != "true" && letters != "false" && letters != "null") {
        fault(state, state.line) << "a value must be an object, an array, a"
                                    " text, a number, true, false or null;"
                                    " it is ";
        if (letters.empty())
            return fails_at_what_is_met(state);
        state.refusal << letters;
        return false;
    }
    state.at = end;
    return true;
}

bool read_value(parse& state, int depth);

// What follows an item of an array or a field of an object: a comma, which
// the position then passes, or the closing bracket, which ends the list.
bool next_in_list(parse& state, char closing, const char* item, bool& more)
{
    skip_space(state);
    const char c = at_position(state);
    if (c != ',' && c != closing) {
        fault(state, state.line) << "',' or '" << std::string_view(&closing, 1)
                                 << "' must follow " << item << "; it is ";
        return fails_at_what_is_met(state);
    }
    ++state.at;
    more = c == ',';
    return true;
}

bool read_field(parse& state, int depth)
{
    skip_space(state);
    if (at_position(state) != '"') {
        fault(state, state.line)
            << "a field's name, in quotes, must come here; it is ";
        return fails_at_what_is_met(state);
    }
    text name;
    if (!read_quoted(state, name))
        return false;
    skip_space(state);
    if (at_position(state) != ':') {
        fault(state, state.line) << "':' must follow a field's name; it is ";
        return fails_at_what_is_met(state);
    }
    ++state.at;
    return read_value(state, depth);
}

// An array or an object, at its opening bracket.
bool read_list(parse& state, int depth)
{
    const bool object = state.text[state.at] == '{';
    const char closing = object ? '}' : ']';
    ++state.at;
    skip_space(state);
    if (at_position(state) == closing) {
        ++state.at;
        return true;
    }
    for (bool more = true; more;)
        if (!(object ? read_field(state, depth) : read_value(state, depth)) ||
            !next_in_list(state, closing,
                          object ? "a field" : "an item of an array", more))
            return false;
    return true;
}

// A value, after any white space; `depth` arrays and objects hold it.
bool read_value(parse& state, int depth)
{
    skip_space(state);
    const char c = at_position(state);
    if (c == '[' || c == '{') {
        if (depth < most_json_depth)
            return read_list(state, depth + 1);
        fault(state, state.line) << "arrays and objects must nest at most "
                                 << static_cast<std::size_t>(most_json_depth)
                                 << " deep; this one is one deeper";
        return false;
    }
    if (c == '"') {
        text characters;
        return read_quoted(state, characters);
    }
    if (c == '-' || c == '+' || is_digit(c))
        return read_number(state);
    return read_word(state);
}

// The first byte that is not part of a UTF-8 sequence, refused.
bool is_utf8(std::string_view text, message& refusal)
{
    std::size_t line = 1;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8_length(span_of(text, at, text.size()));
        if (length == 0) {
            char byte[8];
            std::snprintf(byte, sizeof byte, "0x%02X",
                          static_cast<unsigned char>(text[at]));
            refusal << "line " << line
                    << ": the text must be UTF-8; it holds the byte "
                    << std::string_view(byte)
                    << ", which is no part of a UTF-8 character there";
            return false;
        }
        if (text[at] == '\n')
            ++line;
        at += length;
    }
    return true;
}

} // namespace

cursor top_value(std::string_view checked)
{
    cursor top{checked, checked.starts_with("\xEF\xBB\xBF") ? 3U : 0U, 1};
    skip_space(top);
    return top;
}

bool check(std::string_view text, message& refusal)
{
    if (!is_utf8(text, refusal))
        return false;
    parse state{top_value(text), refusal};
    if (!read_value(state, 0))
        return false;
    skip_space(state);
    if (state.at == text.size())
        return true;
    fault(state, state.line)
        << "the text must end after its top value; it goes on with ";
    return fails_at_what_is_met(state);
}

kind kind_at(const cursor& value)
{
    switch (value.text[value.at]) {
    case '[':
        return kind::array;
    case '{':
        return kind::object;
    case '"':
        return kind::text;
    case 't':
    case 'f':
        return kind::truth;
    case 'n':
        return kind::null;
    default:
        return kind::number;
    }
}

std::string_view word_at(const cursor& value)
{
    return word_from(value);
}

double number_at(const cursor& value)
{
    return value_of(word_from(value));
}

void read_text(cursor& value, text& characters)
{
    parse state{value, unheard()};
    read_quoted(state, characters);
    value = state;
}

void skip(cursor& value)
{
    parse state{value, unheard()};
    read_value(state, 0);
    value = state;
}

void enter(cursor& list)
{
    ++list.at;
}

bool next_item(cursor& list)
{
    skip_space(list);
    const char c = list.text[list.at];
    if (c == ']' || c == '}') {
        ++list.at;
        return false;
    }
    if (c == ',') {
        ++list.at;
        skip_space(list);
    }
    return true;
}

void read_name(cursor& field, text& name)
{
    read_text(field, name);
    skip_space(field);
    ++field.at;
    skip_space(field);
}

} // namespace velmor::json
