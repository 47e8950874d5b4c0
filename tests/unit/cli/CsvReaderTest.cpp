// The import's reading of CSV as people have it: delimiters, "sep=",
// byte-order marks and other encodings, line ends of every kind, and the
// line every problem names; then what the rows become.

#include "cli/csv/CsvReader.h"

#include <gtest/gtest.h>

#include "cli/csv/CsvImport.h"
#include "store/records/StateTable.h"

namespace vocatrek::cli {
namespace {

// The rows of a text as cells joined by "|", each row ended by "\n".
std::string Rows(std::string_view text, const std::string& encoding = "") {
    TextSource source(text);
    Utf8Text utf8(source, encoding);
    CsvReader reader(utf8);
    std::vector<CsvCell> cells;
    std::size_t count = 0;
    std::string rows;
    while (true) {
        const CsvReader::Next next = reader.ReadRow(cells, count);
        if (next == CsvReader::Next::End) return rows;
        if (next == CsvReader::Next::Error)
            return rows + "error at line " + std::to_string(reader.error().line) + ": " + reader.error().message;
        for (std::size_t k = 0; k < count; ++k) rows += (k == 0 ? "" : "|") + cells[k].text;
        rows += "\n";
    }
}

TEST(CsvReaderTest, TheDelimiterLineEndsQuotesAndEncodingsAreReadAsPeopleHaveThem) {
    struct Case {
        const char* what;
        std::string text, encoding, rows;
    };
    const Case cases[] = {
        {"comma", "a,b\n1,2\n", "", "a|b\n1|2\n"},
        {"semicolon from the header", "a;b\n1,5;2\n", "", "a|b\n1,5|2\n"},
        {"tab from the header", "a\tb\n1 2\t3\n", "", "a|b\n1 2|3\n"},
        {"the most of them wins", "a;b;c,d\n", "", "a|b|c,d\n"},
        {"one column: comma", "Name\nA;B\n", "", "Name\nA;B\n"},
        {"delimiters in quotes do not count", "\"a;b;c\",d\n", "", "a;b;c|d\n"},
        {"sep= names it and is no row", "sep=;\r\na,b;c\r\n", "", "a,b|c\n"},
        {"sep= of a tab", "sep=\t\na\tb\n", "", "a|b\n"},
        {"CR LF", "a,b\r\n1,2\r\n", "", "a|b\n1|2\n"},
        {"CR alone", "a,b\r1,2\r", "", "a|b\n1|2\n"},
        {"no line end at the end", "a,b\n1,2", "", "a|b\n1|2\n"},
        {"quotes doubled, breaks inside", "\"say \"\"hi\"\"\",\"two\r\nlines\"\n", "", "say \"hi\"|two\r\nlines\n"},
        {"an empty line is a row of one empty cell", "a\n\nb\n", "", "a\n\nb\n"},
        {"trailing delimiter", "a,b,\n", "", "a|b|\n"},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBFName\n", "", "Name\n"},
        {"UTF-16LE byte-order mark", std::string("\xFF\xFEN\0a\0,\0\xDC\0\n\0", 12), "", "Na|\xC3\x9C\n"},
        {"UTF-16BE byte-order mark", std::string("\xFE\xFF\0N\0,\0\xE9\0\n", 10), "", "N|\xC3\xA9\n"},
        {"the mark wins over --encoding", "\xEF\xBB\xBF\xC3\xA9\n", "cp1252", "\xC3\xA9\n"},
        {"cp1252", "M\xFCller,\x80\n", "cp1252", "M\xC3\xBCller|\xE2\x82\xAC\n"},
        {"latin1", "Montr\xE9" "al\n", "latin1", "Montr\xC3\xA9" "al\n"},
        {"not cp1252", "a\nb\x81\n", "cp1252", "a\nerror at line 2: the text stops being cp1252 here (is --encoding right?)"},
        {"UTF-16 cut in half", std::string("\xFF\xFE" "a\0b", 5), "", "error at line 1: the text stops being UTF-16LE here (is --encoding right?)"},
        {"a stray quote", "a,b\nx\"y,1\n", "", "a|b\nerror at line 2: not CSV: a quote out of place (a field holding a quote must be quoted, its quotes doubled)"},
        {"text after a closing quote", "\"a\"b\n", "", "error at line 1: not CSV: a quote out of place (a field holding a quote must be quoted, its quotes doubled)"},
        {"a quote never closed names its line", "a\n\"b\nc\nd\n", "", "a\nerror at line 2: not CSV: a quoted field opened here is never closed"},
        {"lines counted through CR-only breaks", "a\r\"b\r\rc", "", "a\nerror at line 2: not CSV: a quoted field opened here is never closed"},
    };
    for (const Case& c : cases) EXPECT_EQ(Rows(c.text, c.encoding), c.rows) << c.what;
}

TEST(CsvReaderTest, NoCellOrRowGrowsWithoutBound) {
    EXPECT_EQ(Rows(std::string(CsvReader::kMaxCellBytes + 10, 'x')),
              "error at line 1: not CSV: a field of more than 65536 bytes");
    EXPECT_EQ(Rows("a\n\"" + std::string(CsvReader::kMaxCellBytes + 1, 'x')),
              "a\nerror at line 2: not CSV: a field of more than 65536 bytes");
    EXPECT_EQ(Rows(std::string(CsvReader::kMaxCells + 1, ',')),
              "error at line 1: not CSV: more than 1024 fields in a row");
    EXPECT_EQ(Rows(std::string(100000, '\0')), "error at line 1: not CSV: a field of more than 65536 bytes");
}

// Problems in the import, each at the line a person sees it on.
TEST(CsvReaderTest, TheImportNamesTheLineOfEveryProblemWhateverEndsTheLines) {
    struct Case {
        const char* what;
        std::string csv;
        std::int64_t line;
        int column;
        std::string message;  // a piece of it
    };
    const Case cases[] = {
        {"CR-only lines", "Name,State\rA,IL\rB,ZZ\r", 3, 2, "State \"ZZ\""},
        {"after a quoted break", "Name;State;Misc\n\"A\";IL;\"x\r\ny\"\nB;QQ;\n", 4, 2, "State \"QQ\""},
        {"overlong UTF-8", "Name,State\nA\xC0\xAF,IL\n", 2, 1, "not UTF-8; if the file is in another encoding"},
        {"a surrogate in UTF-8", "Name,State\n\xED\xA0\x80,IL\n", 2, 1, "not UTF-8"},
        {"a control glyph", "Name,State\nA\xE2\x86\x90,IL\n", 2, 1,
         "the character \"\xE2\x86\x90\" (U+2190), which code page 437 has only as a control byte"},
        {"a character the code page lacks", "Name,State\n\xC3\x83,IL\n", 2, 1,
         "Name holds the character \"\xC3\x83\" (U+00C3), which code page 437 does not have"},
        {"unknown column, with the hint", "Name,Colour,State\n", 1, 2,
         "unknown column \"Colour\" (--ignore-unknown leaves such columns out)"},
        {"a value under the empty last header", "Name,State,\nA,IL,x\n", 2, 3, "whose header is empty"},
        {"a value past the header", "Name,State\nA,IL,x\n", 2, 3, "too many fields: 3, the header names 2"},
    };
    for (const Case& c : cases) {
        const ImportPlan plan = ReadImportCsv(c.csv, std::nullopt);
        ASSERT_EQ(plan.problems.size(), 1u) << c.what;
        EXPECT_EQ(plan.problems[0].line, c.line) << c.what;
        EXPECT_EQ(plan.problems[0].column, c.column) << c.what;
        EXPECT_NE(plan.problems[0].message.find(c.message), std::string::npos) << c.what << ": " << plan.problems[0].message;
        EXPECT_TRUE(plan.rows.empty() || plan.rows.size() == 1u) << c.what;
    }
}

TEST(CsvReaderTest, RowsComeInAsSpreadsheetsLeaveThem) {
    const ImportPlan plan = ReadImportCsv(
        "sep=;\r\nName;Zip;Colour;Misc;State;\r\nacme;1607;red;\"a\tb\r\nc\";il;\r\n;;;;;\r\n\r\nzeta;501;;x;IL\r\n",
        std::nullopt, {.stateOverride = std::nullopt, .encoding = "", .ignoreUnknown = true});
    ASSERT_TRUE(plan.problems.empty()) << plan.problems.front().message;
    EXPECT_EQ(plan.leftOut, std::vector<std::string>{"Colour"});
    ASSERT_EQ(plan.rows.size(), 2u);  // the empty rows are passed over
    EXPECT_EQ(plan.rows[0].line, 3);
    EXPECT_EQ(plan.rows[1].line, 7);  // the cell of acme's Misc held a line break
    const JobShopRecord acme = UnpackRecord(plan.rows[0].record);
    EXPECT_EQ(acme[Field::Zip], "01607");
    EXPECT_EQ(acme[Field::Misc], FitToWidth("a b c", 32));
    EXPECT_EQ(UnpackRecord(plan.rows[1].record)[Field::Zip], "00501");
    EXPECT_EQ(plan.tally.zipsGivenZeros, 2);
    EXPECT_EQ(plan.tally.breaksMadeSpaces, 2);
}

}  // namespace
}  // namespace vocatrek::cli
