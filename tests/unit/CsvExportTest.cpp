#include "cli/CsvExport.h"

#include <gtest/gtest.h>

#include "tests/support/JobShopRecords.h"

namespace vocatrek::cli {
namespace {

using testing::Shop;

TEST(CsvExportTest, AFieldIsQuotedOnlyWhenItMustBeWithQuotesDoubled) {
    struct Case {
        std::string_view text, written;
    };
    const Case cases[] = {
        {"PLAIN TEXT", "PLAIN TEXT"},
        {"", ""},
        {"A, B", "\"A, B\""},
        {"SAY \"HI\"", "\"SAY \"\"HI\"\"\""},
        {"TWO\nLINES", "\"TWO\nLINES\""},
        {"CR\rONLY", "\"CR\rONLY\""},
        {"  LEADING", "  LEADING"},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendCsvField(out, c.text);
        EXPECT_EQ(out, c.written) << c.text;
    }
}

TEST(CsvExportTest, TheHeaderNamesTheTwelveColumns) {
    std::string out;
    AppendCsvHeader(out);
    EXPECT_EQ(out, "List,Name,Address,City,State,Zip,Attention,Phone,Fax,Misc,LastSent,Status\r\n");
}

TEST(CsvExportTest, ARowHasTrailingBlanksRemovedAccentsInUtf8AndTheDateAsMonthDayYear) {
    JobShopRecord shop = Shop("M\x9ALLER, INC.");  // Ü in code page 437
    // The leading zero must survive: Zip is written as text, never as the number 2101.
    shop[Field::Zip] = "02101";
    std::string out;
    AppendCsvRow(out, "MA", PackRecord(shop));
    EXPECT_EQ(out,
              "MA,\"M\xC3\x9CLLER, INC.\",12 MAIN ST,SPRINGFIELD,IL,02101,HIRING DESK,(217) 555-0100,"
              "(217) 555-0199,CAD DRAFTING,01/02/03,N\r\n");
}

TEST(CsvExportTest, BlankDatePartsGiveAnEmptyLastSent) {
    JobShopRecord shop = Shop("A");
    shop[Field::LastSent1] = shop[Field::LastSent2] = shop[Field::LastSent3] = "  ";
    std::string out;
    AppendCsvRow(out, "IL", PackRecord(shop));
    EXPECT_NE(out.find(",CAD DRAFTING,,N\r\n"), std::string::npos) << out;
}

}  // namespace
}  // namespace vocatrek::cli
