#include "cli/csv/CsvExport.h"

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

TEST(CsvExportTest, TheHeaderNamesTheThirteenColumnsTheIdLast) {
    std::string out;
    AppendCsvHeader(out);
    EXPECT_EQ(out, "List,Name,Address,City,State,Zip,Attention,Phone,Fax,Misc,LastSent,Status,Id\r\n");
}

TEST(CsvExportTest, ARowHasTrailingBlanksRemovedAccentsInUtf8AndTheDateAsMonthDayYear) {
    JobShopRecord shop = Shop("M\x9ALLER, INC.");  // Ü in code page 437
    shop[Field::Zip] = "02101";
    std::string out;
    AppendCsvRow(out, "MA", PackRecord(shop), "urn:uuid:886313e1-3b8a-5372-9b90-0c9aee199e5d");
    EXPECT_EQ(out,
              "MA,\"M\xC3\x9CLLER, INC.\",12 MAIN ST,SPRINGFIELD,IL,02101,HIRING DESK,(217) 555-0100,"
              "(217) 555-0199,CAD DRAFTING,01/02/03,N,urn:uuid:886313e1-3b8a-5372-9b90-0c9aee199e5d\r\n");
}

TEST(CsvExportTest, BlankDatePartsGiveAnEmptyLastSent) {
    JobShopRecord shop = Shop("A");
    shop[Field::LastSent1] = shop[Field::LastSent2] = shop[Field::LastSent3] = "  ";
    std::string out;
    AppendCsvRow(out, "IL", PackRecord(shop), "");
    EXPECT_NE(out.find(",CAD DRAFTING,,N,\r\n"), std::string::npos) << out;
}

// The date as the three parts are: the common six digits and blanks at
// once, and every other form (one digit, a blank part, bytes that are
// no digits) as its text.
TEST(CsvExportTest, LastSentIsItsThreePartsJoinedWhateverTheyHold) {
    struct Case {
        const char* parts;  // six bytes
        std::string written;
    } cases[] = {
        {"010203", ",01/02/03,"}, {"      ", ",,"},      {"1 2 96", ",1/2/96,"}, {"99    ", ",99//,"},
        {"0:0203", ",0:/02/03,"}, {"01/203", ",01//2/03,"}, {"AB0203", ",AB/02/03,"}, {"  0203", ",/02/03,"},
    };
    for (const Case& c : cases) {
        JobShopRecord shop = Shop("A");
        shop[Field::LastSent1] = std::string(c.parts, 2);
        shop[Field::LastSent2] = std::string(c.parts + 2, 2);
        shop[Field::LastSent3] = std::string(c.parts + 4, 2);
        std::string out;
        AppendCsvRow(out, "IL", PackRecord(shop), "");
        EXPECT_NE(out.find("CAD DRAFTING" + c.written), std::string::npos) << c.parts << ": " << out;
    }
}

}  // namespace
}  // namespace vocatrek::cli
