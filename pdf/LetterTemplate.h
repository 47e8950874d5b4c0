#pragma once
// A cover letter's template: UTF-8 text in which {Name}, {Attention},
// {Address}, {City}, {State}, {Zip}, {Phone}, {Date} and {Position}
// stand for a shop's fields, the day's date and the position applied
// for. Field names are matched in any case ({name} is {Name}).
//
// Braces: {{ is a {, }} is a }, and a } on its own is itself, so text
// written for either rule reads the same; a { that does not start a
// field or {{ is refused, as is a field left open at the end of its
// line.
//
// Lines: every line of the template is a line of the letter; a long
// line wraps by words as in a word processor, so write a paragraph as
// one line. Blank lines separate paragraphs (and each is one line of
// space, so several make room for a signature). A line that holds
// fields all of which are empty for a shop disappears with its text: an
// empty {Attention} takes "ATTN: {Attention}" away rather than leave
// "ATTN:" or a hole in the address. An empty field anywhere else is
// empty.

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pdf/MailingAddress.h"

namespace vocatrek {

enum class LetterField { Name, Attention, Address, City, State, Zip, Phone, Date, Position };

// In the order of LetterField, as the person writes them.
inline constexpr std::array<std::string_view, 9> kLetterFieldNames = {
    "Name", "Attention", "Address", "City", "State", "Zip", "Phone", "Date", "Position"};

// Literal text (braces already made single) or a field.
struct TemplatePiece {
    std::string text;
    std::optional<LetterField> field;
    bool operator==(const TemplatePiece&) const = default;
};

struct TemplateLine {
    int number = 0;                     // from 1, as an editor counts lines
    std::vector<TemplatePiece> pieces;  // none on a blank line
};

struct LetterTemplate {
    std::vector<TemplateLine> lines;
};

enum class TemplateProblemKind {
    UnknownField,   // {Title}
    UnclosedField,  // a { whose line ends before its }
    NotUtf8,        // the line is not UTF-8 text
    Empty,          // no text at all
};

struct TemplateProblem {
    TemplateProblemKind kind = TemplateProblemKind::Empty;
    int line = 0;       // where it is (0 for Empty)
    std::string field;  // UnknownField: as written, braces included
};

struct TemplateParse {
    LetterTemplate letter;  // when there is no problem
    std::optional<TemplateProblem> problem;
};

// Lines end at LF or CR LF; a byte-order mark at the start is passed over.
TemplateParse ParseLetterTemplate(std::string_view text);

// The problem as the one line the caller prints, after the file's name:
// "letter.txt:3: unknown field {Title}; the fields are {Name},
// {Attention}, {Address}, {City}, {State}, {Zip}, {Phone}, {Date},
// {Position}".
std::string DescribeTemplateProblem(std::string_view fileName, const TemplateProblem& problem);

// The date as a letter gives it: "January 4, 2027"; empty for a date
// that is not a day of the calendar.
std::string WrittenDate(std::chrono::year_month_day date);

struct LetterValues {
    MailingAddress shop;
    std::chrono::year_month_day date;  // today, as the caller knows it
    std::string position;
};

// The letter's lines for one shop: fields filled with their values
// (outer spaces trimmed, drawable: pdf/PdfText.h), a line whose fields
// are all empty left out, a blank line as "".
std::vector<std::string> FillLetter(const LetterTemplate& letter, const LetterValues& values);

}  // namespace vocatrek
