#include <gtest/gtest.h>

#include <string>

#include "pdf/LetterTemplate.h"

namespace vocatrek {
namespace {

using namespace std::chrono;
using Lines = std::vector<std::string>;

const MailingAddress kShop{"ACME CAD", "Engineering Mgr", "12 MAIN ST",  "LOS ANGELES",
                           "CA",       "90001",           "213-555-1212"};
constexpr year_month_day kDay{year{2027}, January, day{4}};

Lines Filled(std::string_view text, const MailingAddress& shop = kShop,
             std::string position = "CAD Designer") {
    const TemplateParse parse = ParseLetterTemplate(text);
    EXPECT_FALSE(parse.problem) << text;
    return FillLetter(parse.letter, {.shop = shop, .date = kDay, .position = std::move(position)});
}

TEST(LetterTemplate, EveryFieldIsFilled) {
    EXPECT_EQ(
        Filled(
            "{Date}\n{Name}\n{Attention}\n{Address}\n{City}, {State} {Zip}\n{Phone}\n{Position}\n"),
        (Lines{"January 4, 2027", "ACME CAD", "Engineering Mgr", "12 MAIN ST",
               "LOS ANGELES, CA 90001", "213-555-1212", "CAD Designer"}));
    // In any case, several on a line, beside text.
    EXPECT_EQ(Filled("Re: the {position} opening at {NAME} ({zip})"),
              (Lines{"Re: the CAD Designer opening at ACME CAD (90001)"}));
}

TEST(LetterTemplate, BracesDoubledAreBracesAndALoneClosingOneIsItself) {
    EXPECT_EQ(Filled("{{Name}} is {Name}"), (Lines{"{Name} is ACME CAD"}));
    EXPECT_EQ(Filled("a }} b } c {{{Zip}}}"), (Lines{"a } b } c {90001}"}));
}

TEST(LetterTemplate, LinesBlankLinesAndLineEnds) {
    EXPECT_EQ(Filled("Dear Sir,\n\nFirst.\n\n\nSecond.\n"),
              (Lines{"Dear Sir,", "", "First.", "", "", "Second."}));
    EXPECT_EQ(Filled("a\r\nb\r\n"), (Lines{"a", "b"}));
    EXPECT_EQ(Filled("\xEF\xBB\xBF{Name}"), (Lines{"ACME CAD"}));
    EXPECT_EQ(Filled("a\n  \t \nb"), (Lines{"a", "", "b"}));
    // Indentation by tab or space stays; pango sets it.
    EXPECT_EQ(Filled("\tIndented {Zip}"), (Lines{"\tIndented 90001"}));
}

// A line whose every field is empty goes; an empty field among filled
// ones is just empty, and a line of text alone always stays.
TEST(LetterTemplate, ALineOfEmptyFieldsDisappears) {
    MailingAddress shop = kShop;
    shop.attention = "   ";
    shop.phone = "";
    EXPECT_EQ(Filled("{Name}\nATTN: {Attention}\n{Address}\nPhone: {Phone} / {Attention}\nDear "
                     "{Attention}{Name},\nEnd",
                     shop, ""),
              (Lines{"ACME CAD", "12 MAIN ST", "Dear ACME CAD,", "End"}));
    EXPECT_EQ(Filled("for the {Position} position\nPosition:\n", kShop, ""), (Lines{"Position:"}));
}

TEST(LetterTemplate, FieldValuesAreTrimmedAndDrawable) {
    MailingAddress shop = kShop;
    shop.name = "  ÉCOLE\tCAD ╔═╗  ";
    EXPECT_EQ(Filled("[{Name}]", shop), (Lines{"[ÉCOLE CAD ╔═╗]"}));
}

TEST(LetterTemplate, ProblemsNameTheirLine) {
    struct Case {
        std::string text;
        TemplateProblemKind kind;
        int line;
        std::string described;
    };
    const Case cases[] = {
        {"Dear {Name},\n\n{Title}\n", TemplateProblemKind::UnknownField, 3,
         "letter.txt:3: unknown field {Title}; the fields are {Name}, {Attention}, {Address}, "
         "{City}, {State}, "
         "{Zip}, {Phone}, {Date}, {Position}"},
        {"{ Name }", TemplateProblemKind::UnknownField, 1, ""},
        {"a\n{}", TemplateProblemKind::UnknownField, 2, ""},
        {"a\r\nb\r\n{Name\r\n}", TemplateProblemKind::UnclosedField, 3,
         "letter.txt:3: a { without its } on the line; write {{ for a brace"},
        {"{{{Name", TemplateProblemKind::UnclosedField, 1, ""},
        {"ok\nR\xE9sum\xE9\n", TemplateProblemKind::NotUtf8, 2,
         "letter.txt:2: the line is not UTF-8 text"},
        {"", TemplateProblemKind::Empty, 0, "letter.txt: the letter has no text"},
        {"\n  \n\t\n", TemplateProblemKind::Empty, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TemplateParse parse = ParseLetterTemplate(c.text);
        ASSERT_TRUE(parse.problem);
        EXPECT_EQ(parse.problem->kind, c.kind);
        EXPECT_EQ(parse.problem->line, c.line);
        EXPECT_TRUE(parse.letter.lines.empty());
        if (!c.described.empty()) {
            EXPECT_EQ(DescribeTemplateProblem("letter.txt", *parse.problem), c.described);
        }
    }
    const TemplateParse unknown = ParseLetterTemplate("{Dear}");
    ASSERT_TRUE(unknown.problem);
    EXPECT_EQ(unknown.problem->field, "{Dear}");
}

TEST(WrittenDate, MonthNameDayAndYear) {
    struct Case {
        year_month_day date;
        std::string expected;
    };
    const Case cases[] = {
        {{year{2027}, January, day{4}}, "January 4, 2027"},
        {{year{2026}, December, day{31}}, "December 31, 2026"},
        {{year{2028}, February, day{29}}, "February 29, 2028"},
        {{year{1999}, September, day{10}}, "September 10, 1999"},
        {{year{2027}, February, day{29}}, ""},
        {{year{2027}, month{13}, day{1}}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(WrittenDate(c.date), c.expected) << c.expected;
}

}  // namespace
}  // namespace vocatrek
