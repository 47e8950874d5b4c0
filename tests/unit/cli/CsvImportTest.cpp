#include "cli/csv/CsvImport.h"

#include <gtest/gtest.h>

#include "store/records/StateTable.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::cli {
namespace {

constexpr std::string_view kHeader = "List,Name,Address,City,State,Zip,Attention,Phone,Fax,Misc,LastSent,Status\r\n";

int Row(std::string_view code) { return *FindStateByCode(code); }

JobShopRecord Imported(const ImportPlan& plan, std::size_t k) {
    return UnpackRecord(plan.rows.at(k).record);
}

TEST(CsvImportTest, ARowOfEveryColumnBecomesTheRecordItDescribes) {
    const ImportPlan plan = ReadImportCsv(
        std::string(kHeader) +
            "IL,acme cad,12 Main St,Springfield,il,62701,Hiring Desk,(217) 555-0100,(217) 555-0199,CAD,01/02/03,D\r\n",
        std::nullopt);
    ASSERT_TRUE(plan.problems.empty()) << plan.problems.front().message;
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_EQ(plan.rows[0].line, 2);
    EXPECT_EQ(plan.rows[0].state, Row("IL"));
    const JobShopRecord record = Imported(plan, 0);
    EXPECT_EQ(record[Field::Name], FitToWidth("ACME CAD", 32));
    EXPECT_EQ(record[Field::Address], FitToWidth("12 Main St", 32));
    EXPECT_EQ(record[Field::State], "IL");
    EXPECT_EQ(record[Field::LastSent1], "01");
    EXPECT_EQ(record[Field::LastSent2], "02");
    EXPECT_EQ(record[Field::LastSent3], "03");
    EXPECT_EQ(record[Field::Misc], FitToWidth("CAD", 32));
    EXPECT_EQ(record[Field::Status], "D");
}

TEST(CsvImportTest, HeaderInAnyOrderAndCaseWithColumnsMissingAndAByteOrderMark) {
    const ImportPlan plan =
        ReadImportCsv("\xEF\xBB\xBFzip,NAME,state\n02101,Boston Drafting,MA\n", std::nullopt);
    ASSERT_TRUE(plan.problems.empty()) << plan.problems.front().message;
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_EQ(plan.rows[0].state, Row("MA"));
    const JobShopRecord record = Imported(plan, 0);
    EXPECT_EQ(record[Field::Zip], "02101");
    EXPECT_EQ(record[Field::Name], FitToWidth("BOSTON DRAFTING", 32));
    // Blank fields get the editor's defaults, Status its N.
    EXPECT_EQ(record[Field::Attention], "Engineering Placement Mgr ");
    EXPECT_EQ(record[Field::Phone], "None          ");
    EXPECT_EQ(record[Field::Fax], "None          ");
    EXPECT_EQ(record[Field::LastSent1], "  ");
    EXPECT_EQ(record[Field::Status], "N");
}

TEST(CsvImportTest, QuotedFieldsKeepCommasQuotesLineBreaksLeadingBlanksAndAccents) {
    const ImportPlan plan = ReadImportCsv(
        "Name,Misc,State,Address\n\"M\xC3\x9CLLER, \"\"THE\"\" CAD\",\"two\r\nlines\",TX,  7 Elm\n", std::nullopt);
    ASSERT_TRUE(plan.problems.empty()) << plan.problems.front().message;
    const JobShopRecord record = Imported(plan, 0);
    EXPECT_EQ(record[Field::Name], FitToWidth("M\x9ALLER, \"THE\" CAD", 32));
    // A line break inside a cell is one space.
    EXPECT_EQ(record[Field::Misc], FitToWidth("two lines", 32));
    EXPECT_EQ(plan.tally.breaksMadeSpaces, 1);
    EXPECT_EQ(record[Field::Address], FitToWidth("  7 Elm", 32));
}

TEST(CsvImportTest, TheTargetIsTheStateOptionElseListElseState) {
    const std::string csv = "List,State,Name\nCA,TX,A\n,tx,B\n";
    const ImportPlan own = ReadImportCsv(csv, std::nullopt);
    ASSERT_EQ(own.rows.size(), 2u);
    EXPECT_EQ(own.rows[0].state, Row("CA"));
    EXPECT_EQ(own.rows[1].state, Row("TX"));
    const ImportPlan forced = ReadImportCsv(csv, Row("VT"));
    ASSERT_EQ(forced.rows.size(), 2u);
    EXPECT_EQ(forced.rows[0].state, Row("VT"));
    EXPECT_EQ(forced.rows[1].state, Row("VT"));
}

TEST(CsvImportTest, RowsMarkedDeletedAreCountedAndNotTakenIn) {
    const ImportPlan plan = ReadImportCsv("Name,State,Status\nA,IL,Y\nB,IL,n\n", std::nullopt);
    ASSERT_TRUE(plan.problems.empty());
    EXPECT_EQ(plan.deletedRows, 1);
    ASSERT_EQ(plan.rows.size(), 1u);
    EXPECT_EQ(Imported(plan, 0)[Field::Status], "N");
}

TEST(CsvImportTest, EachBadValueIsReportedAtItsLineAndColumnAndNoRowIsTaken) {
    struct Case {
        std::string csv;
        int line, column;
        std::string message;  // a piece of it
    };
    const Case cases[] = {
        {"Name,State,Color\nA,IL,red\n", 1, 3, "unknown column \"Color\""},
        {"Name,name,State\n", 1, 2, "given twice"},
        {"Name,State\nA,IL\n" + std::string(33, 'X') + ",IL\n", 3, 1, "Name is 33 characters long; it holds at most 32"},
        {"Name,State,Zip\nA,IL,627011\n", 2, 3, "Zip is 6"},
        {"Name,State\n\xE2\x82\xAC uro,IL\n", 2, 1, "the character \"\xE2\x82\xAC\" (U+20AC), which code page 437 does not have"},
        {"Name,State\n\xFF,IL\n", 2, 1, "not UTF-8"},
        {"Name,State\nX\x1B[2J,IL\n", 2, 1, "Name holds a control character (U+001B), which no field holds"},
        {"Name,State,Status\nA,IL,Q\n", 2, 3, "Status \"Q\" is not N, D or Y"},
        {"Name,State,LastSent\nA,IL,13/01/96\n", 2, 3, "not a date"},
        {"Name,State,LastSent\nA,IL,02/30/96\n", 2, 3, "not a date"},
        {"Name,State,LastSent\nA,IL,1/2\n", 2, 3, "not a date"},
        {"Name,State\nA,IL,extra\n", 2, 3, "too many fields: 3, the header names 2"},
        {"Name,State\nA,ZZ\n", 2, 2, "State \"ZZ\" is not the code of a state file"},
        {"List,Name\nQQ,A\n", 2, 1, "List \"QQ\" is not the code of a state file"},
        {"Name\nA\n", 2, 0, "no List or State"},
        {"Name,State\n\"multi\nline\" x,IL\n", 3, 0, "not CSV"},
        {"Name,State\nA,IL\n\"never closed,IL\n", 3, 0, "not CSV"},
        {"", 1, 0, "no header row"},
    };
    for (const Case& c : cases) {
        const ImportPlan plan = ReadImportCsv(c.csv, std::nullopt);
        ASSERT_FALSE(plan.problems.empty()) << c.csv;
        const ImportProblem& p = plan.problems.back();
        EXPECT_EQ(p.line, c.line) << c.csv;
        EXPECT_EQ(p.column, c.column) << c.csv;
        EXPECT_NE(p.message.find(c.message), std::string::npos) << c.csv << " gave: " << p.message;
        EXPECT_LE(plan.rows.size() + plan.problems.size(), 2u) << c.csv;
    }
}

TEST(CsvImportTest, AProblemInAFieldAfterALineBreakNamesTheLineItStartsOn) {
    const ImportPlan plan = ReadImportCsv("Misc,Name,State\n\"a\nb\",A,IL\nok,B,ZZ\n", std::nullopt);
    ASSERT_EQ(plan.problems.size(), 1u);
    EXPECT_EQ(plan.problems[0].line, 4);
    EXPECT_EQ(plan.problems[0].column, 3);
}

}  // namespace
}  // namespace vocatrek::cli
