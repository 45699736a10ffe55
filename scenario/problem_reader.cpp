// SPDX-License-Identifier: MIT
// The problem reader: a problem file's JSON checked whole, then walked
// field by field straight into the record of scenario/problem.hpp, stopping
// at the first fault. It needs no heap and nothing of the C++ runtime
// library, so that velmor links it without loading that library.
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>

#include "scenario/json.hpp"
#include "scenario/problem.hpp"

namespace velmor
{
namespace
{

using json::cursor;
using json::kind;
using json::message;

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
struct quoted {
    std::string_view kept; // the text's first bytes, most_text_bytes + 3 or
                           // more when it has as many
    std::size_t size;      // the text's whole size
};

quoted quoted_text(const json::text& characters)
{
    return {characters.shown(), characters.size};
}

bool is_continuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

message& operator<<(message& line, const quoted& shown)
{
    const std::string_view text = shown.kept;
    line << "\"";
    std::size_t at = 0;
    while (at < text.size() && at < most_text_bytes) {
        if (const std::optional<char32_t> control = control_at(text, at)) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X",
                          static_cast<unsigned>(*control));
            line << std::string_view(escape);
            at += *control < 0x80 ? 1 : 2;
            continue;
        }
        // A run of characters, each given to the line whole.
        std::size_t end = at + 1;
        while (end < text.size() && !control_at(text, end) &&
               (end < most_text_bytes || is_continuation(text[end])))
            ++end;
        line << std::string_view(text.data() + at, end - at);
        at = end;
    }
    return line << (at < shown.size ? "...\"" : "\"");
}

// The value at the cursor, as the end of a message says what was met.
struct described {
    cursor value;
};

message& operator<<(message& line, described met)
{
    switch (json::kind_at(met.value)) {
    case kind::array:
        return line << "an array";
    case kind::object:
        return line << "an object";
    case kind::text: {
        json::text characters;
        json::read_text(met.value, characters);
        return line << quoted_text(characters);
    }
    default:
        return line << json::word_at(met.value);
    }
}

// A field's path from the top, items counted from 0, as messages name it:
// "patterns[2].answers[1]"; the top object is "the problem".
struct path {
    std::string_view list;       // "patterns", "learner", "the problem"
    int index = -1;              // the item of the list, when one
    std::string_view field = {}; // that item's field, when one
    int item = -1;               // the item of that field, when one
};

constexpr path the_problem = {"the problem"};

path field_of(const path& object, std::string_view name)
{
    if (object.index < 0)
        return {name};
    return {object.list, object.index, name};
}

path item_of(const path& list, std::size_t index)
{
    const auto item = static_cast<int>(index);
    if (list.field.empty())
        return {list.list, item};
    return {list.list, list.index, list.field, item};
}

message& operator<<(message& line, const path& where)
{
    line << where.list;
    if (where.index >= 0)
        line << "[" << static_cast<std::size_t>(where.index) << "]";
    if (!where.field.empty())
        line << "." << where.field;
    if (where.item >= 0)
        line << "[" << static_cast<std::size_t>(where.item) << "]";
    return line;
}

// The reading under way: the record it fills and the refusal it writes.
struct taking {
    problem& task;
    message& refusal;

    // The refusal up to its rule, to be ended with "RULE; FOUND": "line 4:
    // hidden must be a whole number from 1 to 8; it is 9"
    message& refuse(const cursor& at, const path& what)
    {
        return refusal << "line " << static_cast<std::size_t>(at.line) << ": "
                       << what << " must ";
    }
};

bool is_name(const json::text& name, std::string_view known)
{
    if (name.size != known.size())
        return false;
    for (std::size_t k = 0; k < known.size(); ++k)
        if (name.kept[k] != known[k])
            return false;
    return true;
}

// The object's field for each of the names it may have, the cursor at its
// value, or none; an unknown field or one given twice is refused.
bool sort_fields(taking& reading, cursor object, const path& where,
                 std::span<const std::string_view> names,
                 std::span<std::optional<cursor>> fields)
{
    json::text name;
    json::enter(object);
    while (json::next_item(object)) {
        json::read_name(object, name);
        std::size_t which = 0;
        while (which < names.size() && !is_name(name, names[which]))
            ++which;
        if (which == names.size()) {
            message& line = reading.refuse(object, where)
                            << "have only the fields ";
            for (std::size_t k = 0; k < names.size(); ++k)
                line << (k > 0 ? ", " : "") << names[k];
            line << "; it has " << quoted_text(name);
            return false;
        }
        if (fields[which]) {
            reading.refuse(object, where)
                << "have one field " << names[which] << "; it has two";
            return false;
        }
        fields[which] = object;
        json::skip(object);
    }
    return true;
}

bool require(taking& reading, const cursor& object, const path& where,
             const std::optional<cursor>& field, std::string_view name)
{
    if (field)
        return true;
    reading.refuse(object, where)
        << "have the field " << name << "; it has none";
    return false;
}

// A learner, question, behaviour, name or called, into its zero-filled
// place.
bool take_text(taking& reading, cursor value, const path& where,
               problem_text& taken)
{
    const auto rule = [&]() -> message& {
        return reading.refuse(value, where)
               << "be a text of 1 to " << most_text_bytes << " bytes; ";
    };
    if (json::kind_at(value) != kind::text) {
        rule() << "it is " << described{value};
        return false;
    }
    json::text characters;
    json::read_text(value, characters);
    if (characters.size == 0) {
        rule() << "it is empty";
        return false;
    }
    if (characters.size > most_text_bytes) {
        rule() << "it has " << characters.size;
        return false;
    }
    if (const std::optional<char32_t> control =
            first_control(characters.shown())) {
        reading.refuse(value, where)
            << "hold no control character but a tab; it holds "
            << json::code_point{*control};
        return false;
    }
    std::memcpy(taken, characters.kept, characters.size);
    return true;
}

std::size_t count_items(cursor list)
{
    std::size_t count = 0;
    json::enter(list);
    for (; json::next_item(list); ++count)
        json::skip(list);
    return count;
}

// An array of least to most items, each a `noun`: "1 to 8 questions".
bool check_count(taking& reading, const cursor& list, const path& where,
                 std::size_t least, std::size_t most, std::string_view noun)
{
    if (json::kind_at(list) != kind::array) {
        reading.refuse(list, where)
            << "be an array of " << least << " to " << most << " " << noun
            << "; it is " << described{list};
        return false;
    }
    const std::size_t held = count_items(list);
    if (held >= least && held <= most)
        return true;
    reading.refuse(list, where) << "hold " << least << " to " << most << " "
                                << noun << "; it holds " << held;
    return false;
}

// The questions or the behaviours.
bool take_texts(taking& reading, cursor list, std::string_view name,
                std::span<problem_text> taken, int& count)
{
    const path where = {name};
    if (!check_count(reading, list, where, 1, taken.size(), name))
        return false;
    json::enter(list);
    for (count = 0; json::next_item(list); ++count, json::skip(list))
        if (!take_text(reading, list, item_of(where, count), taken[count]))
            return false;
    return true;
}

bool take_hidden(taking& reading, const cursor& hidden)
{
    const double number =
        json::kind_at(hidden) == kind::number ? json::number_at(hidden) : 0;
    if (number < 1 || number > most_hidden ||
        number != static_cast<int>(number)) {
        reading.refuse(hidden, {"hidden"})
            << "be a whole number from 1 to "
            << static_cast<std::size_t>(most_hidden) << "; it is "
            << described{hidden};
        return false;
    }
    reading.task.hidden = static_cast<int>(number);
    return true;
}

// A pattern's answers (`answers` true: one 0 or 1 per question) or its
// targets (one number from 0 to 1 per behaviour).
bool take_values(taking& reading, cursor list, const path& where, int count,
                 bool answers, double* taken)
{
    const auto items = [&](message& line) -> message& {
        return line << static_cast<std::size_t>(count)
                    << (answers ? " answer" : " target")
                    << (count == 1 ? "" : "s")
                    << (answers ? ", one per question" : ", one per behaviour");
    };
    if (json::kind_at(list) != kind::array) {
        items(reading.refuse(list, where) << "be an array of ")
            << "; it is " << described{list};
        return false;
    }
    const std::size_t held = count_items(list);
    if (held != static_cast<std::size_t>(count)) {
        items(reading.refuse(list, where) << "hold ") << "; it holds " << held;
        return false;
    }
    json::enter(list);
    for (std::size_t k = 0; json::next_item(list); ++k, json::skip(list)) {
        const bool number = json::kind_at(list) == kind::number;
        const double value = number ? json::number_at(list) : -1;
        const bool fits =
            answers ? value == 0 || value == 1 : value >= 0 && value <= 1;
        if (!fits) {
            reading.refuse(list, item_of(where, k))
                << (answers ? "be 0 or 1" : "be a number from 0 to 1")
                << "; it is " << described{list};
            return false;
        }
        taken[k] = value;
    }
    return true;
}

// The pattern taken before, training or test, that has the name, as the
// path of its name; none when no other has it.
std::optional<path> named_before(const problem& task, const char* name)
{
    for (int k = 0; k < task.pattern_count; ++k)
        if (std::strcmp(task.patterns[k].name, name) == 0)
            return path{"patterns", k, "name"};
    for (int k = 0; k < task.test_count; ++k)
        if (std::strcmp(task.tests[k].name, name) == 0)
            return path{"tests", k, "name"};
    return std::nullopt;
}

// The pattern's name, refused when a pattern taken before has it, and how
// the report calls it: its name unless it says otherwise.
bool take_names(taking& reading, const cursor& name,
                const std::optional<cursor>& called, const path& where,
                problem_pattern& taken)
{
    const path name_path = field_of(where, "name");
    if (!take_text(reading, name, name_path, taken.name))
        return false;
    if (const std::optional<path> other =
            named_before(reading.task, taken.name)) {
        reading.refuse(name, name_path)
            << "differ from every other pattern's name; " << *other
            << " is also " << quoted{taken.name, std::strlen(taken.name)};
        return false;
    }
    if (called)
        return take_text(reading, *called, field_of(where, "called"),
                         taken.called);
    std::memcpy(taken.called, taken.name, sizeof taken.called);
    return true;
}

bool take_pattern(taking& reading, const cursor& pattern, const path& where,
                  problem_pattern& taken)
{
    if (json::kind_at(pattern) != kind::object) {
        reading.refuse(pattern, where)
            << "be an object; it is " << described{pattern};
        return false;
    }
    static constexpr std::array<std::string_view, 4> field_names = {
        "name", "called", "answers", "targets"};
    std::array<std::optional<cursor>, 4> field{};
    if (!sort_fields(reading, pattern, where, field_names, field))
        return false;
    for (std::size_t k : {0U, 2U, 3U})
        if (!require(reading, pattern, where, field[k], field_names[k]))
            return false;
    const problem& task = reading.task;
    return take_names(reading, *field[0], field[1], where, taken) &&
           take_values(reading, *field[2], field_of(where, "answers"),
                       task.question_count, true, taken.answers) &&
           take_values(reading, *field[3], field_of(where, "targets"),
                       task.behaviour_count, false, taken.targets);
}

// The training patterns or the tests, counted as each is taken, so that
// the next one's name is checked against them.
bool take_patterns(taking& reading, cursor list, std::string_view name,
                   std::size_t least, std::span<problem_pattern> taken,
                   int& count)
{
    const path where = {name};
    if (!check_count(reading, list, where, least, taken.size(), "patterns"))
        return false;
    json::enter(list);
    for (count = 0; json::next_item(list); ++count, json::skip(list))
        if (!take_pattern(reading, list, item_of(where, count), taken[count]))
            return false;
    return true;
}

bool take_problem(taking& reading, const cursor& top)
{
    if (json::kind_at(top) != kind::object) {
        reading.refuse(top, the_problem)
            << "be an object; it is " << described{top};
        return false;
    }
    static constexpr std::array<std::string_view, 6> field_names = {
        "learner", "questions", "behaviours", "hidden", "patterns", "tests"};
    std::array<std::optional<cursor>, 6> field{};
    if (!sort_fields(reading, top, the_problem, field_names, field))
        return false;
    for (std::size_t k = 0; k < 5; ++k)
        if (!require(reading, top, the_problem, field[k], field_names[k]))
            return false;
    problem& task = reading.task;
    return take_text(reading, *field[0], {"learner"}, task.learner) &&
           take_texts(reading, *field[1], "questions", task.questions,
                      task.question_count) &&
           take_texts(reading, *field[2], "behaviours", task.behaviours,
                      task.behaviour_count) &&
           take_hidden(reading, *field[3]) &&
           take_patterns(reading, *field[4], "patterns", 1, task.patterns,
                         task.pattern_count) &&
           (!field[5] || take_patterns(reading, *field[5], "tests", 0,
                                       task.tests, task.test_count));
}

problem_reading refused_file(std::string_view why, const char* reason)
{
    problem_reading reading = unread_problem;
    message refusal{reading.refusal, 0};
    refusal << "the problem file cannot be " << why << ": "
            << std::string_view(reason);
    return reading;
}

} // namespace

problem_reading read_problem(std::string_view text)
{
    problem_reading reading = unread_problem;
    message refusal{reading.refusal, 0};
    // A problem's text has a file's bound wherever it comes from (a file,
    // the page's editor or link, a script), so that each is taken alike.
    if (text.size() > most_problem_bytes) {
        refusal << "a problem must hold at most " << most_problem_bytes
                << " bytes; it holds " << text.size();
        return reading;
    }
    taking taking_it{reading.task, refusal};
    reading.taken = json::check(text, refusal) &&
                    take_problem(taking_it, json::top_value(text));
    if (!reading.taken)
        reading.task = unread_problem.task;
    return reading;
}

problem_reading read_problem_file(const char* path)
{
    // One byte more than a problem may hold tells a file that is too long.
    // The buffer is the process's one, so one thread at a time reads.
    static char text[most_problem_bytes + 1];
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return refused_file("opened", std::strerror(errno));
    std::size_t size = std::fread(text, 1, sizeof text, file);
    // A file too long is counted on to a bound, past which it is "more".
    constexpr std::size_t counted = 16 * sizeof text;
    for (std::size_t read = size; read == sizeof text && size < counted;
         size += read)
        read = std::fread(text, 1, sizeof text, file);
    const int error = std::ferror(file) != 0 ? errno : 0;
    std::fclose(file);
    if (error != 0)
        return refused_file("read", std::strerror(error));
    if (size <= most_problem_bytes)
        return read_problem(std::string_view(text, size));
    problem_reading reading = unread_problem;
    message refusal{reading.refusal, 0};
    refusal << "a problem file must hold at most " << most_problem_bytes
            << " bytes; it holds ";
    if (size < counted)
        refusal << size;
    else
        refusal << "more";
    return reading;
}

} // namespace velmor
