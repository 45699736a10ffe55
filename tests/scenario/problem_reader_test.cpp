// SPDX-License-Identifier: MIT
// The problem reader: each fault of a problem text refused by its one-line
// message, with the line and the path of the field; good texts at the edges
// of every limit taken whole; and the file reader's own refusals.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scenario/problem.hpp"

namespace velmor
{
namespace
{

// A good problem of two questions, one behaviour, two training patterns and
// a test, each field on a line of its own; the rows of the tables below are
// this text with one part changed.
const std::string good_patterns = R"([
    {"name": "A", "answers": [1, 0], "targets": [0.9]},
    {"name": "B", "called": "the B", "answers": [0, 1], "targets": [0.1]}
  ])";
// This and the text above are separate strings so that a row can replace a whole list. They must
// stay above good_problem, which is built from them when the program starts: strings of one source
// file are initialised in the order of their definitions.
const std::string good_tests = R"([
    {"name": "C", "answers": [1, 1], "targets": [0.5]}
  ])";
const std::string good_problem = R"({
  "learner": "Tester",
  "questions": ["One?", "Two?"],
  "behaviours": ["Acts"],
  "hidden": 2,
  "patterns": )" + good_patterns +
                                 R"(,
  "tests": )" + good_tests + R"(
}
)";

using replacements = std::vector<std::pair<std::string, std::string>>;

// The good problem with each part, found once in it, replaced.
std::string with(const replacements& changes)
{
    // The changes are made one after another on the same text, so a later part is looked for in
    // what the earlier ones left.
    std::string text = good_problem;
    for (const auto& [part, replacement] : changes) {
        // A part that is missing or occurs twice would test something other than its row says, so
        // both are reported. Parts carry their quotes or brackets to be unique: "A" with its
        // quotes does not match inside "Acts".
        const std::size_t at = text.find(part);
        EXPECT_NE(at, std::string::npos) << part;
        EXPECT_EQ(text.find(part, at + 1), std::string::npos) << part;
        // Without this guard, replace would throw on the position npos and end the test before the
        // remaining rows ran.
        if (at != std::string::npos)
            text.replace(at, part.size(), replacement);
    }
    return text;
}

// Saves the rows with a single change a second pair of braces.
std::string with(const std::string& part, const std::string& replacement)
{
    return with(replacements{{part, replacement}});
}

// `count` patterns of the good problem's shape, on one line.
std::string patterns(const char* prefix, int count)
{
    // The names differ by their number, so a list that is too long has that one fault and no
    // repeated name. Being on one line, it keeps the later fields near their usual lines.
    std::string list;
    for (int k = 0; k < count; ++k)
        list += std::string(k > 0 ? ", " : "") + "{\"name\": \"" + prefix +
                std::to_string(k) +
                "\", \"answers\": [1, 0], \"targets\": [0.9]}";
    return "[" + list + "]";
}

// The first `count` texts or numbers of a list of the record, for comparing.
std::vector<std::string> texts(std::span<const problem_text> list, int count)
{
    // Each entry is a character array that ends at its first zero byte, and becomes a string up to
    // there. The count keeps the unused entries of the fixed-size list out of the comparison.
    return {list.begin(), list.begin() + count};
}

// The pattern does not know how many answers it has; the count is that of the problem's questions,
// so the task is passed along. The targets below are bounded by the behaviours in the same way.
std::vector<double> answers(const problem& task, const problem_pattern& pattern)
{
    return {pattern.answers, pattern.answers + task.question_count};
}

std::vector<double> targets(const problem& task, const problem_pattern& pattern)
{
    return {pattern.targets, pattern.targets + task.behaviour_count};
}

// These arrays stand inside the object of the problem, which counts as a level itself: a depth of
// 16 here is 17 in the whole text.
std::string nested_arrays(int depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(ProblemReader, TakesTheGoodProblemWhole)
{
    const problem_reading reading = read_problem(good_problem);
    // Stops here on a refusal, since the record would then be zero and each later check would fail
    // without adding anything; the refusal is printed instead.
    ASSERT_TRUE(reading.taken) << reading.refusal;
    EXPECT_STREQ(reading.refusal, "");
    const problem& taken = reading.task;
    EXPECT_STREQ(taken.learner, "Tester");
    EXPECT_EQ(texts(taken.questions, taken.question_count),
              (std::vector<std::string>{"One?", "Two?"}));
    EXPECT_EQ(texts(taken.behaviours, taken.behaviour_count),
              std::vector<std::string>{"Acts"});
    EXPECT_EQ(taken.hidden, 2);
    ASSERT_EQ(taken.pattern_count, 2);
    EXPECT_STREQ(taken.patterns[0].name, "A");
    // Pattern A has no field called, and its name stands in for it; pattern B below gives one of
    // its own.
    EXPECT_STREQ(taken.patterns[0].called, "A");
    EXPECT_STREQ(taken.patterns[1].called, "the B");
    EXPECT_EQ(answers(taken, taken.patterns[1]), (std::vector<double>{0, 1}));
    EXPECT_EQ(targets(taken, taken.patterns[0]), std::vector<double>{0.9});
    ASSERT_EQ(taken.test_count, 1);
    EXPECT_STREQ(taken.tests[0].name, "C");
    EXPECT_EQ(targets(taken, taken.tests[0]), std::vector<double>{0.5});
}

// The first member only labels a failure. The refusal is compared in full, so a changed word,
// number or line in a message fails its row.
struct refused_case {
    const char* fault;
    std::string text;
    std::string refusal;
};

std::vector<refused_case> problem_faults()
{
    // One byte more than a text may hold, 49 in all, which is the figure that the refusals quote.
    const std::string long_text(most_text_bytes + 1, 'x');
    return {
        {"learner empty", with("\"Tester\"", "\"\""),
         "line 2: learner must be a text of 1 to 48 bytes; it is empty"},
        {"learner too long", with("\"Tester\"", '"' + long_text + '"'),
         "line 2: learner must be a text of 1 to 48 bytes; it has 49"},
        {"learner a number", with("\"Tester\"", "5"),
         "line 2: learner must be a text of 1 to 48 bytes; it is 5"},
        {"question with a line feed", with("\"One?\"", R"("One?\n")"),
         "line 3: questions[0] must hold no control character but a tab;"
         " it holds U+000A"},
        {"question with U+0000", with("\"Two?\"", R"("\u0000Two?")"),
         "line 3: questions[1] must hold no control character but a tab;"
         " it holds U+0000"},
        {"behaviour with a backspace", with("\"Acts\"", R"("Acts\b")"),
         "line 4: behaviours[0] must hold no control character but a tab;"
         " it holds U+0008"},
        {"behaviour with a form feed", with("\"Acts\"", R"("\fActs")"),
         "line 4: behaviours[0] must hold no control character but a tab;"
         " it holds U+000C"},
        {"behaviour with U+007F", with("\"Acts\"", R"("Acts\u007f")"),
         "line 4: behaviours[0] must hold no control character but a tab;"
         " it holds U+007F"},
        {"behaviour with U+0085", with("\"Acts\"", "\"Ac\xC2\x85ts\""),
         "line 4: behaviours[0] must hold no control character but a tab;"
         " it holds U+0085"},
        {"question empty", with("\"Two?\"", "\"\""),
         "line 3: questions[1] must be a text of 1 to 48 bytes; it is empty"},
        {"question a number", with("\"Two?\"", "2"),
         "line 3: questions[1] must be a text of 1 to 48 bytes; it is 2"},
        {"no question", with("[\"One?\", \"Two?\"]", "[]"),
         "line 3: questions must hold 1 to 8 questions; it holds 0"},
        {"nine questions",
         with("[\"One?\", \"Two?\"]", R"(["1", "2", "3", "4", "5", "6", "7",
           "8", "9"])"),
         "line 3: questions must hold 1 to 8 questions; it holds 9"},
        {"questions an object", with("[\"One?\", \"Two?\"]", "{}"),
         "line 3: questions must be an array of 1 to 8 questions;"
         " it is an object"},
        {"nine behaviours",
         with("[\"Acts\"]", R"(["1", "2", "3", "4", "5", "6", "7", "8", "9"])"),
         "line 4: behaviours must hold 1 to 8 behaviours; it holds 9"},
        {"behaviours a text", with("[\"Acts\"]", "\"Acts\""),
         "line 4: behaviours must be an array of 1 to 8 behaviours;"
         " it is \"Acts\""},
        {"hidden 0", with("\"hidden\": 2", "\"hidden\": 0"),
         "line 5: hidden must be a whole number from 1 to 8; it is 0"},
        {"hidden 9", with("\"hidden\": 2", "\"hidden\": 9"),
         "line 5: hidden must be a whole number from 1 to 8; it is 9"},
        {"hidden not whole", with("\"hidden\": 2", "\"hidden\": 2.5"),
         "line 5: hidden must be a whole number from 1 to 8; it is 2.5"},
        {"hidden a text", with("\"hidden\": 2", "\"hidden\": \"2\""),
         "line 5: hidden must be a whole number from 1 to 8; it is \"2\""},
        {"hidden true", with("\"hidden\": 2", "\"hidden\": true"),
         "line 5: hidden must be a whole number from 1 to 8; it is true"},
        {"no pattern", with(good_patterns, "[]"),
         "line 6: patterns must hold 1 to 16 patterns; it holds 0"},
        {"seventeen patterns", with(good_patterns, patterns("P", 17)),
         "line 6: patterns must hold 1 to 16 patterns; it holds 17"},
        {"patterns an object", with(good_patterns, "{}"),
         "line 6: patterns must be an array of 1 to 16 patterns;"
         " it is an object"},
        {"seventeen tests", with(good_tests, patterns("T", 17)),
         "line 10: tests must hold 0 to 16 patterns; it holds 17"},
        {"tests null", with(good_tests, "null"),
         "line 10: tests must be an array of 0 to 16 patterns; it is null"},
        {"pattern an array",
         with("{\"name\": \"A\", \"answers\": [1, 0], "
              "\"targets\": [0.9]}",
              "[]"),
         "line 7: patterns[0] must be an object; it is an array"},
        {"five answers for two questions", with("[1, 0]", "[1, 0, 1, 0, 1]"),
         "line 7: patterns[0].answers must hold 2 answers, one per question;"
         " it holds 5"},
        {"answers a text", with("[1, 0]", "\"10\""),
         "line 7: patterns[0].answers must be an array of 2 answers, one per"
         " question; it is \"10\""},
        {"answer one half", with("[0, 1]", "[0, 0.5]"),
         "line 8: patterns[1].answers[1] must be 0 or 1; it is 0.5"},
        {"answer 2", with("[1, 1]", "[2, 1]"),
         "line 11: tests[0].answers[0] must be 0 or 1; it is 2"},
        {"answer true", with("[1, 0]", "[true, 0]"),
         "line 7: patterns[0].answers[0] must be 0 or 1; it is true"},
        {"two targets for one behaviour", with("[0.9]", "[0.9, 0.1]"),
         "line 7: patterns[0].targets must hold 1 target, one per behaviour;"
         " it holds 2"},
        {"no target", with("[0.1]", "[]"),
         "line 8: patterns[1].targets must hold 1 target, one per behaviour;"
         " it holds 0"},
        {"target above 1", with("[0.5]", "[1.5]"),
         "line 11: tests[0].targets[0] must be a number from 0 to 1;"
         " it is 1.5"},
        {"target below 0", with("[0.9]", "[-0.1]"),
         "line 7: patterns[0].targets[0] must be a number from 0 to 1;"
         " it is -0.1"},
        {"target a text", with("[0.9]", "[\"high\"]"),
         "line 7: patterns[0].targets[0] must be a number from 0 to 1;"
         " it is \"high\""},
        {"two patterns of one name", with("\"B\"", "\"A\""),
         "line 8: patterns[1].name must differ from every other pattern's"
         " name; patterns[0].name is also \"A\""},
        {"a test of a training pattern's name", with("\"C\"", "\"B\""),
         "line 11: tests[0].name must differ from every other pattern's"
         " name; patterns[1].name is also \"B\""},
        {"name empty", with("\"A\"", "\"\""),
         "line 7: patterns[0].name must be a text of 1 to 48 bytes;"
         " it is empty"},
        {"name with a carriage return", with("\"C\"", R"("C\r")"),
         "line 11: tests[0].name must hold no control character but a tab;"
         " it holds U+000D"},
        {"called empty", with("\"the B\"", "\"\""),
         "line 8: patterns[1].called must be a text of 1 to 48 bytes;"
         " it is empty"},
        {"called too long", with("\"the B\"", '"' + long_text + '"'),
         "line 8: patterns[1].called must be a text of 1 to 48 bytes;"
         " it has 49"},
        {"unknown field of the problem", with("\"hidden\"", "\"hiden\""),
         "line 5: the problem must have only the fields learner, questions,"
         " behaviours, hidden, patterns, tests; it has \"hiden\""},
        {"unknown field with a control character",
         with("\"hidden\"", R"("hid\u0085\nden")"),
         "line 5: the problem must have only the fields learner, questions,"
         " behaviours, hidden, patterns, tests; it has "
         "\"hid\\u0085\\u000Aden\""},
        {"unknown field of a long name",
         with("\"hidden\"", '"' + long_text + "\u00e9\""),
         "line 5: the problem must have only the fields learner, questions,"
         " behaviours, hidden, patterns, tests; it has \"" +
             long_text.substr(0, 48) + "...\""},
        {"unknown field of a pattern",
         with("\"answers\": [0, 1]", "\"anwsers\": [0, 1]"),
         "line 8: patterns[1] must have only the fields name, called,"
         " answers, targets; it has \"anwsers\""},
        {"a field given twice",
         with("\"hidden\": 2,", "\"hidden\": 2,\n"
                                "  \"hidden\": 3,"),
         "line 6: the problem must have one field hidden; it has two"},
        {"a pattern's field given twice",
         with("\"name\": \"C\"", "\"name\": \"C\", \"name\": \"D\""),
         "line 11: tests[0] must have one field name; it has two"},
        {"no learner", with("  \"learner\": \"Tester\",\n", ""),
         "line 1: the problem must have the field learner; it has none"},
        {"no hidden", with("  \"hidden\": 2,\n", ""),
         "line 1: the problem must have the field hidden; it has none"},
        {"no patterns", with("  \"patterns\": " + good_patterns + ",\n", ""),
         "line 1: the problem must have the field patterns; it has none"},
        {"a pattern without targets", with(", \"targets\": [0.1]", ""),
         "line 8: patterns[1] must have the field targets; it has none"},
        {"a pattern without a name", with("\"name\": \"C\", ", ""),
         "line 11: tests[0] must have the field name; it has none"},
        {"the problem an array", "[" + good_problem + "]",
         "line 1: the problem must be an object; it is an array"},
        {"an unknown field after a faulty one",
         with({{"\"Tester\"", "\"\""}, {"\"hidden\"", "\"hiden\""}}),
         "line 5: the problem must have only the fields learner, questions,"
         " behaviours, hidden, patterns, tests; it has \"hiden\""},
    };
}

TEST(ProblemReader, RefusesEachFaultOfAProblemByItsMessage)
{
    // EXPECT lets the loop go on after a failed row, so one run shows each row that differs,
    // labelled by its fault.
    for (const refused_case& row : problem_faults()) {
        const problem_reading reading = read_problem(row.text);
        EXPECT_FALSE(reading.taken) << row.fault;
        EXPECT_EQ(reading.refusal, row.refusal) << row.fault;
    }
}

// The start of the refusal for something that cannot begin a value. The rows add what was found: a
// word such as tru in full, a stray sign such as ']' in quotes, or the end of the text.
constexpr const char* value_kinds =
    "a value must be an object, an array, a text, a number, true, false or"
    " null; it is ";
// The start of the refusal for something that begins as a number but breaks the grammar. The first
// character decides between the two: -Infinity starts with a minus and gets this one, while
// Infinity and .5 get the one above.
constexpr const char* number_form =
    "a number must be decimal, with no leading zero or '+' and digits after"
    " '.' and 'e'; it is ";

// Faults of the JSON itself, with the line where each is met.
std::vector<refused_case> json_faults()
{
    const std::string hidden = "\"hidden\": 2";
    const auto as_hidden = [&hidden](const std::string& written) {
        return with(hidden, "\"hidden\": " + written);
    };
    // These are strings and not character pointers, because the rows join them with + to pointers,
    // and two pointers cannot be added.
    const std::string line1 = "line 1: ";
    const std::string line3 = "line 3: ";
    const std::string line5 = "line 5: ";
    // The rows insert the first byte of the faulty sequence, which is the one reported: 0xC0 for
    // the overlong slash, 0xE2 for the character cut short.
    const std::string not_utf8 = "the text must be UTF-8; it holds the byte ";
    const std::string no_part = ", which is no part of a UTF-8 character there";
    const std::string escape_rule =
        "a control character in a text must be written as an escape (\\n,"
        " \\t, \\u0001); it is ";
    return {
        {"empty text", "", line1 + value_kinds + "the end of the text"},
        {"only white space", "\n\n  ",
         line3 + value_kinds + "the end of the text"},
        {"text after the object", good_problem + "x",
         "line 14: the text must end after its top value; it goes on with"
         " 'x'"},
        {"a second object", good_problem + "{}",
         "line 14: the text must end after its top value; it goes on with"
         " '{'"},
        {"a comma missing between fields", with("\"hidden\": 2,", hidden),
         "line 6: ',' or '}' must follow a field; it is '\"'"},
        {"a comma missing between items", with("\"One?\", ", "\"One?\" "),
         "line 3: ',' or ']' must follow an item of an array; it is '\"'"},
        {"a comma after the last item", with("\"Two?\"]", "\"Two?\",]"),
         line3 + value_kinds + "']'"},
        {"a comma after the last field", with("\n}\n", ",\n}\n"),
         "line 13: a field's name, in quotes, must come here; it is '}'"},
        {"a colon missing", with(hidden, "\"hidden\" 2"),
         "line 5: ':' must follow a field's name; it is '2'"},
        {"a field name without quotes", with(hidden, "hidden: 2"),
         "line 5: a field's name, in quotes, must come here; it is 'h'"},
        {"a field name in single quotes", with(hidden, "'hidden': 2"),
         "line 5: a field's name, in quotes, must come here; it is '''"},
        {"an object left open", "{\"learner\": \"Tester\"\n",
         "line 2: ',' or '}' must follow a field; it is the end of the text"},
        {"an array left open", "{\"questions\": [\"One?\"",
         "line 1: ',' or ']' must follow an item of an array; it is the end"
         " of the text"},
        {"a text left open before a line break", "{\n\"learner\": \"Tester\n}",
         "line 2: " + escape_rule + "U+000A"},
        {"a text left open at the end", "{\n\"learner\": \"Tester",
         "line 2: a text must end with '\"'; this one runs to the end of the"
         " text"},
        {"a tab written as it is in a text", with("\"One?\"", "\"One?\t\""),
         line3 + escape_rule + "U+0009"},
        {"an unknown escape", with("\"One?\"", R"("One\?")"),
         "line 3: an escape must be \\\" \\\\ \\/ \\b \\f \\n \\r \\t or \\u"
         " with four hex digits; after the \\ comes '?'"},
        {"a \\u of three hex digits", with("\"One?\"", R"("\u00e")"),
         "line 3: \\u must be followed by four hex digits; after 3 comes"
         " '\"'"},
        {"a \\u with a letter past F", with("\"One?\"", R"("\u12G4")"),
         "line 3: \\u must be followed by four hex digits; after 2 comes"
         " 'G'"},
        {"a low surrogate alone", with("\"One?\"", R"("\uDC00")"),
         "line 3: a low surrogate must follow a high one (\\uD800 to"
         " \\uDBFF); U+DC00 stands alone"},
        {"a high surrogate alone", with("\"One?\"", R"("\uD83Dx")"),
         "line 3: a high surrogate must be followed by a low one (\\uDC00 to"
         " \\uDFFF); U+D83D is not"},
        {"a high surrogate before a letter",
         with("\"One?\"", R"("\uD83D\u0041")"),
         "line 3: a high surrogate must be followed by a low one (\\uDC00 to"
         " \\uDFFF); U+D83D is not"},
        {"a leading zero", as_hidden("02"), line5 + number_form + "02"},
        {"a leading plus", as_hidden("+2"), line5 + number_form + "+2"},
        {"a hex number", as_hidden("0x2"), line5 + number_form + "0x2"},
        {"no digit after the point", as_hidden("2."),
         line5 + number_form + "2."},
        {"no digit before the point", as_hidden(".5"),
         line5 + value_kinds + "'.'"},
        {"no digit in the exponent", as_hidden("2e+"),
         line5 + number_form + "2e+"},
        {"a minus alone", as_hidden("-"), line5 + number_form + "-"},
        {"NaN", as_hidden("NaN"), line5 + value_kinds + "NaN"},
        {"Infinity", as_hidden("Infinity"), line5 + value_kinds + "Infinity"},
        {"minus Infinity", as_hidden("-Infinity"),
         line5 + number_form + "-Infinity"},
        {"a number too large", as_hidden("1e999"),
         "line 5: a number must lie within about 1.8e308 of 0; it is 1e999"},
        {"true misspelt", as_hidden("tru"), line5 + value_kinds + "tru"},
        {"null in capitals", as_hidden("NULL"), line5 + value_kinds + "NULL"},
        {"a comment", as_hidden("2 // two"),
         "line 5: ',' or '}' must follow a field; it is '/'"},
        {"arrays seventeen deep", as_hidden(nested_arrays(16)),
         "line 5: arrays and objects must nest at most 16 deep; this one is"
         " one deeper"},
        {"arrays sixteen deep", as_hidden(nested_arrays(15)),
         "line 5: hidden must be a whole number from 1 to 8; it is an array"},
        {"a byte that is no UTF-8", with("\"Acts\"", "\"Act\xFF\""),
         "line 4: " + not_utf8 + "0xFF" + no_part},
        {"an overlong slash", with("\"Acts\"", "\"Act\xC0\xAF\""),
         "line 4: " + not_utf8 + "0xC0" + no_part},
        {"a surrogate in UTF-8", with("\"Acts\"", "\"Act\xED\xA0\x80\""),
         "line 4: " + not_utf8 + "0xED" + no_part},
        {"a character cut short at the end", good_problem + "\xE2\x82",
         "line 14: " + not_utf8 + "0xE2" + no_part},
        {"lines broken by CR and LF", "{\r\n\"hidden\": 2\r\n,,}",
         "line 3: a field's name, in quotes, must come here; it is ','"},
    };
}

TEST(ProblemReader, RefusesTextThatIsNotJsonWithTheLineOfTheFault)
{
    // Runs the rows through the same entry point as the faults of a problem, so a fault of the
    // JSON and a fault of a field are refused in one form: not taken, with one message.
    for (const refused_case& row : json_faults()) {
        const problem_reading reading = read_problem(row.text);
        EXPECT_FALSE(reading.taken) << row.fault;
        EXPECT_EQ(reading.refusal, row.refusal) << row.fault;
    }
}

// A problem of the given size, its texts numbered: "Q1?", "B1", "P1", "T1";
// pattern k answers 1 to question k alone, with 0.25 on every target.
std::string sized_problem(int questions, int hidden, int behaviours,
                          int training, int tests)
{
    // Writes the format count times with its '#' replaced by 1, 2 and so on. The format "0.2#"
    // therefore gives the targets 0.21, 0.22 up to 0.28 for eight behaviours, and a count of 0
    // gives an empty array.
    const auto list = [](int count, const std::string& format) {
        std::string items;
        for (int k = 1; k <= count; ++k) {
            std::string item = format;
            // Replaces the first '#' alone; a format without one would make replace throw.
            item.replace(item.find('#'), 1, std::to_string(k));
            items += (k > 1 ? ", " : "") + item;
        }
        return "[" + items + "]";
    };
    // Hides the function of the same name inside this one, because its patterns need as many
    // answers and targets as the caller asks for.
    const auto patterns = [&](int count, const char* prefix) {
        std::string items;
        for (int k = 0; k < count; ++k) {
            std::string answers;
            // Compares the place with the pattern's number, both from 0. A pattern beyond the
            // number of questions answers 0 throughout: with 8 questions, that is the ninth to the
            // sixteenth.
            for (int j = 0; j < questions; ++j)
                answers +=
                    std::string(j > 0 ? ", " : "") + (j == k ? "1" : "0");
            // The names count from 1 while k counts from 0. The two prefixes keep the names of
            // tests and training patterns apart, as a name may not occur twice across both lists.
            items += std::string(k > 0 ? ",\n    " : "") + "{\"name\": \"" +
                     prefix + std::to_string(k + 1) + "\", \"answers\": [" +
                     answers + "], \"targets\": " + list(behaviours, "0.2#") +
                     "}";
        }
        return "[" + items + "]";
    };
    return "{\"learner\": \"L\", \"questions\": " + list(questions, "\"Q#?\"") +
           ",\n \"behaviours\": " + list(behaviours, "\"B#\"") +
           ",\n \"hidden\": " + std::to_string(hidden) +
           ",\n \"patterns\": " + patterns(training, "P") +
           ",\n \"tests\": " + patterns(tests, "T") + "}";
}

TEST(ProblemReader, TakesTheSmallestAndTheLargestProblem)
{
    // One of each thing and no tests, which is the lower end of each range that the refusals above
    // state.
    const problem_reading smallest = read_problem(sized_problem(1, 1, 1, 1, 0));
    ASSERT_TRUE(smallest.taken) << smallest.refusal;
    const problem& least = smallest.task;
    EXPECT_EQ(texts(least.questions, least.question_count),
              std::vector<std::string>{"Q1?"});
    EXPECT_EQ(texts(least.behaviours, least.behaviour_count),
              std::vector<std::string>{"B1"});
    EXPECT_EQ(least.hidden, 1);
    ASSERT_EQ(least.pattern_count, 1);
    EXPECT_EQ(answers(least, least.patterns[0]), std::vector<double>{1});
    EXPECT_EQ(targets(least, least.patterns[0]), std::vector<double>{0.21});
    EXPECT_EQ(least.test_count, 0);

    // Built from the reader's constants but checked below against plain numbers, so a limit that
    // moves is noticed here.
    const problem_reading largest =
        read_problem(sized_problem(most_questions, most_hidden, most_behaviours,
                                   most_patterns, most_tests));
    ASSERT_TRUE(largest.taken) << largest.refusal;
    const problem& taken = largest.task;
    EXPECT_EQ(taken.question_count, 8);
    EXPECT_EQ(taken.behaviour_count, 8);
    EXPECT_EQ(taken.hidden, 8);
    ASSERT_EQ(taken.pattern_count, 16);
    ASSERT_EQ(taken.test_count, 16);
    EXPECT_STREQ(taken.questions[7], "Q8?");
    EXPECT_STREQ(taken.behaviours[7], "B8");
    EXPECT_STREQ(taken.patterns[15].name, "P16");
    // The generated patterns have no field called, so the last test is called by its name.
    EXPECT_STREQ(taken.tests[15].called, "T16");
    // The eighth test answers 1 to the eighth question, which shows that the last place of a full
    // row is filled and that the rows are not shifted.
    EXPECT_EQ(answers(taken, taken.tests[7]),
              (std::vector<double>{0, 0, 0, 0, 0, 0, 0, 1}));
    // Eight different targets in a row would reveal a swapped or repeated place, which equal ones
    // would hide.
    EXPECT_EQ(
        targets(taken, taken.tests[0]),
        (std::vector<double>{0.21, 0.22, 0.23, 0.24, 0.25, 0.26, 0.27, 0.28}));
}

// The fields of the record that the problem does not use, and the bytes
// after each text's end, are zero; a refused text leaves the whole record
// zero, even where the reading had taken fields before its fault.
TEST(ProblemReader, LeavesEveryUnusedPartOfTheRecordZero)
{
    // Counts the zero bytes and compares with the size. The cast makes both sides signed, as the
    // count is.
    const auto zero = [](std::span<const char> bytes) {
        return std::ranges::count(bytes, '\0') ==
               static_cast<std::ptrdiff_t>(bytes.size());
    };
    const problem_reading reading = read_problem(good_problem);
    ASSERT_TRUE(reading.taken) << reading.refusal;
    const problem& taken = reading.task;
    // "Tester" has six letters, so this covers the byte that ends the text and the rest of its
    // room; "the B" below has five.
    EXPECT_TRUE(zero(std::span(taken.learner).subspan(6)));
    EXPECT_TRUE(zero(std::span(taken.patterns[1].called).subspan(5)));
    for (int k = taken.question_count; k < most_questions; ++k)
        EXPECT_TRUE(zero(taken.questions[k])) << "question " << k;
    // Goes over the whole array of the record, unused patterns included, and looks at the places
    // beyond the two questions and the one behaviour.
    for (const problem_pattern& pattern : taken.patterns) {
        for (int j = taken.question_count; j < most_questions; ++j)
            EXPECT_EQ(pattern.answers[j], 0) << pattern.name << " " << j;
        for (int c = taken.behaviour_count; c < most_behaviours; ++c)
            EXPECT_EQ(pattern.targets[c], 0) << pattern.name << " " << c;
    }
    for (int k = taken.pattern_count; k < most_patterns; ++k)
        EXPECT_TRUE(zero(taken.patterns[k].name)) << "pattern " << k;
    for (int k = taken.test_count; k < most_tests; ++k)
        EXPECT_TRUE(zero(taken.tests[k].called)) << "test " << k;

    // The target 2 stands in the test pattern near the end of the text, after the learner, the
    // questions and the training patterns, so a reader that filled the record as it went would
    // leave some of them behind.
    const problem_reading refused = read_problem(with("[0.5]", "[2]"));
    ASSERT_FALSE(refused.taken);
    EXPECT_STREQ(refused.task.learner, "");
    EXPECT_STREQ(refused.task.questions[0], "");
    EXPECT_EQ(refused.task.question_count, 0);
    EXPECT_EQ(refused.task.hidden, 0);
    EXPECT_EQ(refused.task.pattern_count, 0);
    EXPECT_STREQ(refused.task.patterns[0].name, "");
    EXPECT_EQ(refused.task.patterns[0].targets[0], 0);
}

// A refusal longer than its room is cut before the character that does not
// fit whole: here the room of 255 bytes ends on the first byte of an e
// acute, after a field name of 23 line feeds, which it shows as "\u000A".
TEST(ProblemReader, CutsALongRefusalAtTheEndOfACharacter)
{
    // In the JSON text a line feed is the two characters \n. Each becomes one byte of the name but
    // six bytes of the refusal, so a name of 30 bytes, which is below the length at which names
    // are shortened, still overflows the message.
    std::string name;
    std::string shown;
    for (int k = 0; k < 23; ++k) {
        name += "\\n";
        shown += "\\u000A";
    }
    // The fixed wording takes 111 bytes, the 23 shown line feeds 138 and the five letters 5. That
    // makes 254, so the first byte of the accented letter is the 255th and its second byte finds
    // no room.
    const std::string whole =
        "line 5: the problem must have only the fields learner, questions,"
        " behaviours, hidden, patterns, tests; it has \"" +
        shown + "xxxxx\xC3\xA9\"";
    // Checks the arrangement itself: if the wording or the room changes, the cut no longer falls
    // inside a character, and the letters before it must be counted afresh.
    ASSERT_EQ(whole[most_refusal_bytes - 2], '\xC3');
    const problem_reading reading =
        read_problem(with("\"hidden\"", '"' + name + "xxxxx\xC3\xA9\""));
    EXPECT_FALSE(reading.taken);
    // Both bytes of the letter are gone. Keeping the first one would leave a refusal that is not
    // valid UTF-8.
    EXPECT_EQ(reading.refusal, whole.substr(0, most_refusal_bytes - 2));
}

// Every number reads as the C library's strtod reads it, to the nearest
// double: a tie between two doubles to the even one, and a tie broken by a
// digit far past the first 800 to the one above; long runs of zeros before
// an exponent that moves the point back; and what lies below the smallest
// double as 0.
TEST(ProblemReader, ReadsEachNumberToTheNearestDouble)
{
    // Doubles just below 0.5 lie 2^-54 apart, and this number is one and a half such steps below
    // 0.5, half way between two of them. The even one is the lower, two steps below.
    const std::string tie =
        "0.4999999999999999167332731531132594682276248931884765625";
    // Long enough that a final 1 after them lies beyond the first 800 digits, where a reader that
    // keeps a limited number of digits could lose it.
    const std::string zeros(900, '0');
    // Each number lies from 0 to 1, as it has to pass as a target. The third is 10^-901 times
    // 10^900, so 0.1: neither its digits nor its exponent can be judged alone.
    const std::vector<std::string> written = {
        tie,
        tie + zeros + "1",
        "0." + zeros + "1e900",
        "123456789012345678901234567890e-30",
        "0.000000000000000000000000000001",
        "1e-400",
        "0.9",
    };
    for (const std::string& number : written) {
        const problem_reading reading =
            read_problem(with("[0.5]", "[" + number + "]"));
        ASSERT_TRUE(reading.taken) << reading.refusal;
        // The expected value comes from strtod on the same characters, and the two must be equal
        // exactly, not merely close.
        EXPECT_EQ(reading.task.tests[0].targets[0],
                  std::strtod(number.c_str(), nullptr))
            << number.substr(0, 60);
    }
    // Makes sure that the first two numbers really read as different doubles; if they did not, the
    // far digit would prove nothing.
    EXPECT_NE(std::strtod(tie.c_str(), nullptr),
              std::strtod((tie + zeros + "1").c_str(), nullptr));
}

// The fields of an object may come in any order: the answers are counted
// against questions that follow them.
TEST(ProblemReader, TakesTheFieldsInAnyOrder)
{
    const problem_reading reading = read_problem(
        with({{"  \"questions\": [\"One?\", \"Two?\"],\n", ""},
              {"\n}\n", ",\n  \"questions\": [\"One?\", \"Two?\"]\n}\n"}}));
    ASSERT_TRUE(reading.taken) << reading.refusal;
    const problem& taken = reading.task;
    EXPECT_EQ(texts(taken.questions, taken.question_count),
              (std::vector<std::string>{"One?", "Two?"}));
    // Shows that the answers read before the questions were kept and not merely counted.
    EXPECT_EQ(answers(taken, taken.patterns[1]), (std::vector<double>{0, 1}));
    EXPECT_EQ(answers(taken, taken.tests[0]), (std::vector<double>{1, 1}));
}

TEST(ProblemReader, DecodesEveryEscapeIntoUtf8)
{
    // The raw strings hand the backslashes to the reader as they stand; in ordinary literals the
    // compiler would decode them first. The hex digits come in both cases on purpose of the test:
    // 20AC and ud83d.
    const problem_reading reading = read_problem(with({
        {"\"Tester\"", R"("\u0054\tx")"},
        {"\"One?\"", R"("Say \"hi\"\\\/?")"},
        {"\"Two?\"", R"("Caf\u00e9 \u20AC\ud83d\ude00?")"},
    }));
    ASSERT_TRUE(reading.taken) << reading.refusal;
    // An escaped tab is allowed in a text, unlike the line feed and the backspace that the table
    // of faults refuses.
    EXPECT_STREQ(reading.task.learner, "T\tx");
    EXPECT_STREQ(reading.task.questions[0], "Say \"hi\"\\/?");
    // The last two escapes are one character: 0xD83D gives the upper ten bits and 0xDE00 the lower
    // ten of U+1F600, which takes four bytes in UTF-8. Written one by one they would give two
    // surrogates, which UTF-8 does not allow.
    EXPECT_STREQ(reading.task.questions[1],
                 "Caf\xC3\xA9 \xE2\x82\xAC\xF0\x9F\x98\x80?");
}

// A text's limit counts bytes: 24 two-byte characters fit, 25 do not.
TEST(ProblemReader, CountsTextsInBytes)
{
    std::string accents;
    for (int k = 0; k < 24; ++k)
        accents += "\xC3\xA9";
    const problem_reading fits =
        read_problem(with("\"A\"", '"' + accents + '"'));
    ASSERT_TRUE(fits.taken) << fits.refusal;
    // The name fills its 48 bytes exactly, and the name that stands in for the missing called has
    // the same room.
    EXPECT_EQ(fits.task.patterns[0].name, accents);
    EXPECT_EQ(fits.task.patterns[0].called, accents);
    // One more accent makes 50 bytes, though only 25 characters, and the refusal gives the bytes.
    EXPECT_STREQ(
        read_problem(with("\"A\"", "\"\xC3\xA9" + accents + '"')).refusal,
        "line 7: patterns[0].name must be a text of 1 to 48 bytes;"
        " it has 50");
}

// A byte order mark, CR LF line ends, numbers in every form of JSON's
// grammar, and no tests.
TEST(ProblemReader, TakesJsonInItsOtherForms)
{
    // The numbers show that the value counts and not its spelling: 2.0e0 is whole and serves as
    // hidden, and -0, 0E+3 and 1e-0 serve as answers, since they equal 0, 0 and 1.
    const std::string lf_text =
        "\xEF\xBB\xBF" + with({
                             {"\"hidden\": 2", "\"hidden\": 2.0e0"},
                             {"[1, 0]", "[1.0, -0]"},
                             {"[0, 1]", "[0E+3, 1e-0]"},
                             {"[0.9]", "[9E-1]"},
                             {"[0.1]", "[1]"},
                             {",\n  \"tests\": " + good_tests, ""},
                         });
    // Each line feed becomes CR LF after the changes are made, because the parts to replace are
    // written with plain line feeds.
    std::string text;
    for (char c : lf_text)
        text += c == '\n' ? "\r\n" : std::string(1, c);
    const problem_reading reading = read_problem(text);
    ASSERT_TRUE(reading.taken) << reading.refusal;
    const problem& taken = reading.task;
    EXPECT_STREQ(taken.learner, "Tester");
    EXPECT_EQ(taken.hidden, 2);
    // The second answer was written -0; a negative zero compares equal to 0, so this does not tell
    // the two apart.
    EXPECT_EQ(answers(taken, taken.patterns[0]), (std::vector<double>{1, 0}));
    EXPECT_EQ(answers(taken, taken.patterns[1]), (std::vector<double>{0, 1}));
    EXPECT_EQ(targets(taken, taken.patterns[0]), std::vector<double>{0.9});
    EXPECT_EQ(targets(taken, taken.patterns[1]), std::vector<double>{1});
    // Leaving out the field tests is allowed and gives none, whereas the other fields of the
    // problem are refused when they are missing.
    EXPECT_EQ(taken.test_count, 0);
    EXPECT_STREQ(read_problem(text + "x").refusal,
                 "line 11: the text must end after its top value; it goes on"
                 " with 'x'");
}

// A file of its own in the temporary folder, holding the bytes, removed
// at the end of the test. Its name is drawn afresh in each process, since
// other runs of the suite may share the folder.
class scratch_file
{
  public:
    // The path is complete before the body opens the file. The random number stands between the
    // folder and the name, so the ending of the name is kept.
    scratch_file(const char* name, const std::string& bytes)
        : path_(testing::TempDir() + std::to_string(std::random_device{}()) +
                name)
    {
        // Binary mode writes the bytes unchanged; text mode would turn line feeds into CR LF on
        // some platforms and spoil the tests that depend on the exact size.
        std::FILE* file = std::fopen(path_.c_str(), "wb");
        // A constructor cannot use ASSERT, which returns from the function, so a failed open is
        // reported here and the writing is skipped by the test below.
        EXPECT_TRUE(file) << path_;
        if (file) {
            EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file),
                      bytes.size());
            // Closing writes out what is still buffered; before that, a reader might find a
            // shorter file.
            std::fclose(file);
        }
    }
    // An object owns its file. If it could be copied, the first of the two to go would remove the
    // file that the other still names.
    scratch_file(const scratch_file&) = delete;
    scratch_file& operator=(const scratch_file&) = delete;
    ~scratch_file()
    {
        std::remove(path_.c_str());
    }

    // The reading is returned by value, so it stays usable after the object and its file are gone.
    problem_reading read() const
    {
        return read_problem_file(path_.c_str());
    }

  private:
    // Kept for the whole life of the object, since the destructor needs it to remove the file.
    std::string path_;
};

TEST(ProblemFileReader, TakesAFileOfTheLargestSizeAndNoMore)
{
    std::string largest = good_problem;
    // White space may follow the top value, so the spaces bring the text to exactly 65536 bytes
    // and leave the problem as it was.
    largest.resize(most_problem_bytes, ' ');
    // The temporary object lasts until the end of this statement: the file is written, read and
    // removed here, and only the reading remains.
    const problem_reading fits = scratch_file("largest.json", largest).read();
    ASSERT_TRUE(fits.taken) << fits.refusal;
    EXPECT_STREQ(fits.task.learner, "Tester");
    // Three bytes over and not one, so that the 65539 in the refusal shows the real size of the
    // file and not just the first size past the limit.
    const problem_reading over =
        scratch_file("over.json", largest + "   ").read();
    EXPECT_FALSE(over.taken);
    EXPECT_STREQ(
        over.refusal,
        "a problem file must hold at most 65536 bytes; it holds 65539");
}

// A text that comes from no file (the page's editor, a script) has the
// file's bound too.
TEST(ProblemReader, TakesATextOfTheLargestSizeAndNoMore)
{
    std::string largest = good_problem;
    largest.resize(most_problem_bytes, ' ');
    const problem_reading fits = read_problem(largest);
    ASSERT_TRUE(fits.taken) << fits.refusal;
    // One byte over is enough to be refused, though the added byte is a space that changes nothing
    // in the problem. The message speaks of a problem and not of a problem file.
    const problem_reading over = read_problem(largest + " ");
    EXPECT_FALSE(over.taken);
    EXPECT_STREQ(over.refusal,
                 "a problem must hold at most 65536 bytes; it holds 65537");
}

TEST(ProblemFileReader, SaysWhyAFileCannotBeRead)
{
    const std::string missing = testing::TempDir() + "no such problem.json";
    // The reason is taken from strerror when the test runs, as its wording belongs to the C
    // library and may differ between platforms.
    EXPECT_EQ(read_problem_file(missing.c_str()).refusal,
              std::string("the problem file cannot be opened: ") +
                  std::strerror(ENOENT));
#ifdef __linux__
    // On Linux a folder can be opened for reading and the failure comes with the first read, so
    // this reaches the second refusal. Other systems may fail at the opening, hence the condition.
    EXPECT_EQ(read_problem_file(testing::TempDir().c_str()).refusal,
              std::string("the problem file cannot be read: ") +
                  std::strerror(EISDIR));
#endif
    // In Latin-1 the byte 0xE9 is an accented e. In UTF-8 it starts a character of three bytes,
    // and the quote that follows cannot continue one. The refusal has the line of the text, as it
    // would without a file.
    const scratch_file latin1("latin1.json", with("\"Acts\"", "\"Caf\xE9\""));
    EXPECT_STREQ(latin1.read().refusal,
                 "line 4: the text must be UTF-8; it holds the byte 0xE9, which"
                 " is no part of a UTF-8 character there");
}

} // namespace
} // namespace velmor
