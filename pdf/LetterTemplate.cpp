#include "pdf/LetterTemplate.h"

#include "text/AsciiCase.h"
#include "pdf/PdfText.h"
#include "text/Utf8.h"
#include "text/Words.h"

namespace vocatrek {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

std::optional<LetterField> FieldNamed(std::string_view name) {
    for (std::size_t i = 0; i < kLetterFieldNames.size(); ++i)
        if (SameLetters(kLetterFieldNames[i], name)) return static_cast<LetterField>(i);
    return std::nullopt;
}

// One line's pieces, or the problem on it.
std::optional<TemplateProblem> ParseLine(std::string_view text, TemplateLine& line) {
    if (!IsUtf8(text))
        return TemplateProblem{
            .kind = TemplateProblemKind::NotUtf8, .line = line.number, .field = {}};
    std::string literal;
    const auto flush = [&] {
        if (!literal.empty())
            line.pieces.push_back({.text = std::move(literal), .field = std::nullopt});
        literal.clear();
    };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        const bool doubled = i + 1 < text.size() && text[i + 1] == c;
        if (c == '{' && !doubled) {
            const std::size_t close = text.find('}', i + 1);
            if (close == std::string_view::npos)
                return TemplateProblem{
                    .kind = TemplateProblemKind::UnclosedField, .line = line.number, .field = {}};
            const std::string_view name = text.substr(i + 1, close - i - 1);
            const std::optional<LetterField> field = FieldNamed(name);
            if (!field)
                return TemplateProblem{.kind = TemplateProblemKind::UnknownField,
                                       .line = line.number,
                                       .field = "{" + std::string(name) + "}"};
            flush();
            line.pieces.push_back({.text = {}, .field = field});
            i = close + 1;
        } else if (c == '{' || c == '}') {
            literal += c;
            i += doubled ? 2 : 1;
        } else {
            literal += c;
            ++i;
        }
    }
    flush();
    // A line of nothing but spaces and tabs is a blank line.
    if (line.pieces.size() == 1 && !line.pieces[0].field &&
        line.pieces[0].text.find_first_not_of(" \t") == std::string::npos)
        line.pieces.clear();
    return std::nullopt;
}

std::string FieldValue(LetterField field, const LetterValues& values) {
    const MailingAddress& shop = values.shop;
    switch (field) {
        case LetterField::Name:
            return shop.name;
        case LetterField::Attention:
            return shop.attention;
        case LetterField::Address:
            return shop.address;
        case LetterField::City:
            return shop.city;
        case LetterField::State:
            return shop.state;
        case LetterField::Zip:
            return shop.zip;
        case LetterField::Phone:
            return shop.phone;
        case LetterField::Date:
            return WrittenDate(values.date);
        case LetterField::Position:
            return values.position;
    }
    return {};
}

}  // namespace

TemplateParse ParseLetterTemplate(std::string_view text) {
    TemplateParse parse;
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    bool anyText = false;
    int number = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view lineText = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (lineText.ends_with('\r')) lineText.remove_suffix(1);
        TemplateLine line{.number = ++number, .pieces = {}};
        if (std::optional<TemplateProblem> problem = ParseLine(lineText, line)) {
            parse.problem = std::move(problem);
            parse.letter = {};
            return parse;
        }
        anyText = anyText || !line.pieces.empty();
        parse.letter.lines.push_back(std::move(line));
    }
    if (!anyText) {
        parse.problem = TemplateProblem{.kind = TemplateProblemKind::Empty, .line = 0, .field = {}};
        parse.letter = {};
    }
    return parse;
}

std::string DescribeTemplateProblem(std::string_view fileName, const TemplateProblem& problem) {
    std::string where(fileName);
    if (problem.line > 0) where += ":" + std::to_string(problem.line);
    switch (problem.kind) {
        case TemplateProblemKind::UnknownField: {
            std::string fields;
            for (const std::string_view name : kLetterFieldNames) {
                if (!fields.empty()) fields += ", ";
                fields += "{" + std::string(name) + "}";
            }
            return where + ": unknown field " + problem.field + "; the fields are " + fields;
        }
        case TemplateProblemKind::UnclosedField:
            return where + ": a { without its } on the line; write {{ for a brace";
        case TemplateProblemKind::NotUtf8:
            return where + ": the line is not UTF-8 text";
        case TemplateProblemKind::Empty:
            return where + ": the letter has no text";
    }
    return where;
}

std::string WrittenDate(std::chrono::year_month_day date) {
    if (!date.ok()) return {};
    const unsigned month = static_cast<unsigned>(date.month());
    return std::string(kMonthNames[month - 1]) + " " +
           std::to_string(static_cast<unsigned>(date.day())) + ", " +
           std::to_string(static_cast<int>(date.year()));
}

std::vector<std::string> FillLetter(const LetterTemplate& letter, const LetterValues& values) {
    std::vector<std::string> lines;
    for (const TemplateLine& line : letter.lines) {
        std::string text;
        bool anyField = false;
        bool anyFilled = false;
        for (const TemplatePiece& piece : line.pieces) {
            if (piece.field) {
                const std::string value(TrimBlanks(DrawableText(FieldValue(*piece.field, values))));
                anyField = true;
                anyFilled = anyFilled || !value.empty();
                text += value;
            } else {
                text += DrawableText(piece.text, Tabs::Kept);
            }
        }
        if (anyField && !anyFilled) continue;
        if (text.find_first_not_of(" \t") == std::string::npos) text.clear();
        lines.push_back(std::move(text));
    }
    return lines;
}

}  // namespace vocatrek
