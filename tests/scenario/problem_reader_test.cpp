// SPDX-License-Identifier: MIT
// The problem reader: each fault of a problem text refused by its one-line
// message, with the line and the path of the field; good texts at the edges
// of every limit taken whole; and the file reader's own refusals.
#include <cerrno>
#include <cstdio>
#include <cstring>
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

// The good problem with its one `part` replaced.
std::string with(const std::string& part, const std::string& replacement)
{
    const std::size_t at = good_problem.find(part);
    EXPECT_NE(at, std::string::npos) << part;
    EXPECT_EQ(good_problem.find(part, at + 1), std::string::npos) << part;
    std::string text = good_problem;
    return at == std::string::npos ? text
                                   : text.replace(at, part.size(), replacement);
}

// `count` patterns of the good problem's shape, on one line.
std::string patterns(const char* prefix, int count)
{
    std::string list;
    for (int k = 0; k < count; ++k)
        list += std::string(k ? ", " : "") + "{\"name\": \"" + prefix +
                std::to_string(k) +
                "\", \"answers\": [1, 0], \"targets\": [0.9]}";
    return "[" + list + "]";
}

std::string nested_arrays(int depth)
{
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(ProblemReader, TakesTheGoodProblemWhole)
{
    const problem_reading reading = read_problem(good_problem);
    ASSERT_TRUE(reading.taken) << reading.refusal;
    EXPECT_EQ(reading.refusal, "");
    const problem& taken = *reading.taken;
    EXPECT_EQ(taken.learner, "Tester");
    EXPECT_EQ(taken.questions, (std::vector<std::string>{"One?", "Two?"}));
    EXPECT_EQ(taken.behaviours, std::vector<std::string>{"Acts"});
    EXPECT_EQ(taken.hidden, 2);
    ASSERT_EQ(taken.patterns.size(), 2u);
    EXPECT_EQ(taken.patterns[0].name, "A");
    EXPECT_EQ(taken.patterns[0].called, "A");
    EXPECT_EQ(taken.patterns[1].called, "the B");
    EXPECT_EQ(taken.patterns[1].answers, (std::vector<double>{0, 1}));
    EXPECT_EQ(taken.patterns[0].targets, std::vector<double>{0.9});
    ASSERT_EQ(taken.tests.size(), 1u);
    EXPECT_EQ(taken.tests[0].name, "C");
    EXPECT_EQ(taken.tests[0].targets, std::vector<double>{0.5});
}

struct refused_case {
    const char* fault;
    std::string text;
    std::string refusal;
};

std::vector<refused_case> problem_faults()
{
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
    };
}

TEST(ProblemReader, RefusesEachFaultOfAProblemByItsMessage)
{
    for (const refused_case& row : problem_faults()) {
        const problem_reading reading = read_problem(row.text);
        EXPECT_FALSE(reading.taken) << row.fault;
        EXPECT_EQ(reading.refusal, row.refusal) << row.fault;
    }
}

constexpr const char* value_kinds =
    "a value must be an object, an array, a text, a number, true, false or"
    " null; it is ";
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
    const std::string line1 = "line 1: ", line3 = "line 3: ",
                      line5 = "line 5: ";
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
    for (const refused_case& row : json_faults()) {
        const problem_reading reading = read_problem(row.text);
        EXPECT_FALSE(reading.taken) << row.fault;
        EXPECT_EQ(reading.refusal, row.refusal) << row.fault;
    }
}

} // namespace
} // namespace velmor
