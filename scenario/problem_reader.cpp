// SPDX-License-Identifier: MIT
// The problem reader: a problem file's JSON, field by field into the record
// of scenario/problem.hpp, stopping at the first fault.
#include "scenario/json.hpp"
#include "scenario/problem.hpp"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>

namespace velmor
{
namespace
{

using json::kind;
using json::value;

// The character at the position when the dialogue cannot print it: U+0000
// to U+001F but the tab, U+007F, and U+0080 to U+009F (0xC2 0x80 to 0xC2
// 0x9F in UTF-8).
std::optional<char32_t> control_at(std::string_view text, std::size_t at)
{
    const auto byte = static_cast<unsigned char>(text[at]);
    if ((byte < 0x20 && byte != '\t') || byte == 0x7F)
        return byte;
    if (byte == 0xC2 && at + 1 < text.size() &&
        static_cast<unsigned char>(text[at + 1]) < 0xA0)
        return static_cast<unsigned char>(text[at + 1]);
    return std::nullopt;
}

std::optional<char32_t> first_control(std::string_view text)
{
    for (std::size_t at = 0; at < text.size(); ++at)
        if (const std::optional<char32_t> control = control_at(text, at))
            return control;
    return std::nullopt;
}

// A text as a message quotes it: control characters as JSON writes them
// ("\u000A"), and cut after most_text_bytes, at the end of a character.
std::string quoted(std::string_view text)
{
    std::string shown = "\"";
    std::size_t at = 0;
    while (at < text.size() && at < most_text_bytes) {
        if (const std::optional<char32_t> control = control_at(text, at)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X",
                          static_cast<unsigned>(*control));
            shown += escape;
            at += *control < 0x80 ? 1 : 2;
        } else {
            shown += text[at++];
        }
    }
    while (at < text.size() && (text[at] & 0xC0) == 0x80)
        shown += text[at++];
    return shown + (at < text.size() ? "...\"" : "\"");
}

// The value, as the end of a message says what was met.
std::string described(const value& met)
{
    switch (met.type) {
    case kind::null:
        return "null";
    case kind::truth:
        return met.truth ? "true" : "false";
    case kind::number:
        return met.text;
    case kind::text:
        return quoted(met.text);
    case kind::array:
        return "an array";
    case kind::object:
        return "an object";
    }
    return {};
}

// The reading under way: what it has refused, once it has.
struct taking {
    std::string refusal;

    // "line 4: hidden must be a whole number from 1 to 8; it is 9"
    bool refuse(const value& at, const std::string& what,
                const std::string& rule, const std::string& found)
    {
        refusal = "line " + std::to_string(at.line) + ": " + what + " must " +
                  rule + "; " + found;
        return false;
    }
};

std::string item_path(const std::string& list, std::size_t index)
{
    return list + "[" + std::to_string(index) + "]";
}

std::string field_path(const std::string& object, std::string_view field)
{
    return object.empty() ? std::string(field)
                          : object + "." + std::string(field);
}

// How a message names the object at the path: the top one "the problem".
std::string object_called(const std::string& path)
{
    return path.empty() ? "the problem" : path;
}

// The object's field for each of the names it may have, null where it has
// none; an unknown field or one given twice is refused.
template <std::size_t count>
bool sort_fields(taking& reading, const value& object, const std::string& path,
                 const std::array<std::string_view, count>& names,
                 std::array<const value*, count>& fields)
{
    const std::string what = object_called(path);
    fields.fill(nullptr);
    for (std::size_t k = 0; k < object.names.size(); ++k) {
        const value& field = object.items[k];
        std::size_t which = 0;
        while (which < count && names[which] != object.names[k])
            ++which;
        if (which == count) {
            std::string known;
            for (std::string_view name : names)
                known += (known.empty() ? "" : ", ") + std::string(name);
            return reading.refuse(field, what, "have only the fields " + known,
                                  "it has " + quoted(object.names[k]));
        }
        if (fields[which])
            return reading.refuse(field, what,
                                  "have one field " + std::string(names[which]),
                                  "it has two");
        fields[which] = &field;
    }
    return true;
}

bool require(taking& reading, const value& object, const std::string& path,
             const value* field, std::string_view name)
{
    return field != nullptr ||
           reading.refuse(object, object_called(path),
                          "have the field " + std::string(name), "it has none");
}

// A learner, question, behaviour, name or called.
bool take_text(taking& reading, const value& text, const std::string& path,
               std::string& taken)
{
    const std::string rule =
        "be a text of 1 to " + std::to_string(most_text_bytes) + " bytes";
    if (text.type != kind::text)
        return reading.refuse(text, path, rule, "it is " + described(text));
    if (text.text.empty())
        return reading.refuse(text, path, rule, "it is empty");
    if (text.text.size() > most_text_bytes)
        return reading.refuse(text, path, rule,
                              "it has " + std::to_string(text.text.size()));
    if (const std::optional<char32_t> control = first_control(text.text))
        return reading.refuse(text, path, "hold no control character but a tab",
                              "it holds " + json::code_point_name(*control));
    taken = text.text;
    return true;
}

// An array of least to most items, each a `noun`: "1 to 8 questions".
bool check_count(taking& reading, const value& list, const std::string& path,
                 int least, int most, const char* noun)
{
    const std::string items =
        std::to_string(least) + " to " + std::to_string(most) + " " + noun;
    if (list.type != kind::array)
        return reading.refuse(list, path, "be an array of " + items,
                              "it is " + described(list));
    const auto held = static_cast<int>(list.items.size());
    return (held >= least && held <= most) ||
           reading.refuse(list, path, "hold " + items,
                          "it holds " + std::to_string(held));
}

// The questions or the behaviours.
bool take_texts(taking& reading, const value& list, const std::string& path,
                int most, std::vector<std::string>& taken)
{
    if (!check_count(reading, list, path, 1, most, path.c_str()))
        return false;
    taken.resize(list.items.size());
    for (std::size_t k = 0; k < taken.size(); ++k)
        if (!take_text(reading, list.items[k], item_path(path, k), taken[k]))
            return false;
    return true;
}

bool take_hidden(taking& reading, const value& hidden, int& taken)
{
    const bool whole = hidden.type == kind::number && hidden.number >= 1 &&
                       hidden.number <= most_hidden &&
                       hidden.number == static_cast<int>(hidden.number);
    if (!whole)
        return reading.refuse(hidden, "hidden",
                              "be a whole number from 1 to " +
                                  std::to_string(most_hidden),
                              "it is " + described(hidden));
    taken = static_cast<int>(hidden.number);
    return true;
}

// A pattern's answers (`answers` true: one 0 or 1 per question) or its
// targets (one number from 0 to 1 per behaviour).
bool take_values(taking& reading, const value& list, const std::string& path,
                 std::size_t count, bool answers, std::vector<double>& taken)
{
    const std::string noun = answers ? "answer" : "target";
    const std::string items =
        std::to_string(count) + " " + noun + (count == 1 ? "" : "s") +
        (answers ? ", one per question" : ", one per behaviour");
    if (list.type != kind::array)
        return reading.refuse(list, path, "be an array of " + items,
                              "it is " + described(list));
    if (list.items.size() != count)
        return reading.refuse(list, path, "hold " + items,
                              "it holds " + std::to_string(list.items.size()));
    for (std::size_t k = 0; k < count; ++k) {
        const value& item = list.items[k];
        const bool number = item.type == kind::number;
        const bool fits = answers
                              ? number && (item.number == 0 || item.number == 1)
                              : number && item.number >= 0 && item.number <= 1;
        if (!fits)
            return reading.refuse(item, item_path(path, k),
                                  answers ? "be 0 or 1"
                                          : "be a number from 0 to 1",
                                  "it is " + described(item));
        taken.push_back(item.number);
    }
    return true;
}

// The names taken so far, training patterns and tests together, each
// with its path.
using named_paths = std::vector<std::pair<std::string, std::string>>;

bool take_pattern(taking& reading, const value& pattern,
                  const std::string& path, const problem& sizes,
                  named_paths& names, problem_pattern& taken)
{
    if (pattern.type != kind::object)
        return reading.refuse(pattern, path, "be an object",
                              "it is " + described(pattern));
    static constexpr std::array<std::string_view, 4> field_names = {
        "name", "called", "answers", "targets"};
    std::array<const value*, 4> field{};
    if (!sort_fields(reading, pattern, path, field_names, field))
        return false;
    for (std::size_t k : {0U, 2U, 3U})
        if (!require(reading, pattern, path, field[k], field_names[k]))
            return false;
    const std::string name_path = field_path(path, "name");
    if (!take_text(reading, *field[0], name_path, taken.name))
        return false;
    for (const auto& [name, other] : names)
        if (name == taken.name)
            return reading.refuse(*field[0], name_path,
                                  "differ from every other pattern's name",
                                  other + " is also " + quoted(name));
    names.emplace_back(taken.name, name_path);
    taken.called = taken.name;
    return (field[1] == nullptr ||
            take_text(reading, *field[1], field_path(path, "called"),
                      taken.called)) &&
           take_values(reading, *field[2], field_path(path, "answers"),
                       sizes.questions.size(), true, taken.answers) &&
           take_values(reading, *field[3], field_path(path, "targets"),
                       sizes.behaviours.size(), false, taken.targets);
}

// The training patterns or the tests.
bool take_patterns(taking& reading, const value& list, const std::string& path,
                   int least, int most, problem& taken, named_paths& names,
                   std::vector<problem_pattern>& patterns)
{
    if (!check_count(reading, list, path, least, most, "patterns"))
        return false;
    patterns.resize(list.items.size());
    for (std::size_t k = 0; k < patterns.size(); ++k)
        if (!take_pattern(reading, list.items[k], item_path(path, k), taken,
                          names, patterns[k]))
            return false;
    return true;
}

bool take_problem(taking& reading, const value& top, problem& taken)
{
    if (top.type != kind::object)
        return reading.refuse(top, "the problem", "be an object",
                              "it is " + described(top));
    static constexpr std::array<std::string_view, 6> field_names = {
        "learner", "questions", "behaviours", "hidden", "patterns", "tests"};
    std::array<const value*, 6> field{};
    if (!sort_fields(reading, top, "", field_names, field))
        return false;
    for (std::size_t k = 0; k < 5; ++k)
        if (!require(reading, top, "", field[k], field_names[k]))
            return false;
    named_paths names;
    return take_text(reading, *field[0], "learner", taken.learner) &&
           take_texts(reading, *field[1], "questions", most_questions,
                      taken.questions) &&
           take_texts(reading, *field[2], "behaviours", most_behaviours,
                      taken.behaviours) &&
           take_hidden(reading, *field[3], taken.hidden) &&
           take_patterns(reading, *field[4], "patterns", 1, most_patterns,
                         taken, names, taken.patterns) &&
           (field[5] == nullptr ||
            take_patterns(reading, *field[5], "tests", 0, most_tests, taken,
                          names, taken.tests));
}

problem_reading refused(std::string refusal)
{
    return {std::nullopt, std::move(refusal)};
}

} // namespace

problem_reading read_problem(std::string_view text)
{
    const json::reading parsed = json::read(text);
    if (!parsed.refusal.empty())
        return refused(parsed.refusal);
    taking reading;
    problem taken;
    if (!take_problem(reading, parsed.top, taken))
        return refused(reading.refusal);
    return {std::move(taken), {}};
}

problem_reading read_problem_file(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return refused(std::string("the problem file cannot be opened: ") +
                       std::strerror(errno));
    // One byte more than a problem may hold tells a file that is too long.
    std::string text(most_problem_bytes + 1, '\0');
    text.resize(std::fread(text.data(), 1, text.size(), file));
    const int error = std::ferror(file) != 0 ? errno : 0;
    long size = -1;
    if (error == 0 && text.size() > most_problem_bytes &&
        std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    std::fclose(file);
    if (error != 0)
        return refused(std::string("the problem file cannot be read: ") +
                       std::strerror(error));
    if (text.size() > most_problem_bytes)
        return refused("a problem file must hold at most " +
                       std::to_string(most_problem_bytes) +
                       " bytes; it holds " +
                       (size < 0 ? "more" : std::to_string(size)));
    return read_problem(text);
}

} // namespace velmor
