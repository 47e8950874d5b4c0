#include "cli/vcard/VcardExport.h"

#include <gtest/gtest.h>

#include "tests/support/JobShopRecords.h"

namespace vocatrek::cli {
namespace {

using testing::Shop;

TEST(VcardExportTest, ValuesEscapeBackslashCommaSemicolonAndLineBreaks) {
    struct Case {
        std::string_view value, escaped;
    };
    const Case cases[] = {
        {"PLAIN", "PLAIN"},   {"A\\B", "A\\\\B"},       {"A, B", "A\\, B"},
        {"A;B", "A\\;B"},     {"A\r\nB", "A\\nB"},      {"A\nB\rC", "A\\nB\\nC"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeVcardValue(c.value), c.escaped) << c.value;
}

TEST(VcardExportTest, LongLinesFoldAt75OctetsWithoutSplittingACharacter) {
    const std::string line = "NOTE:" + std::string(69, 'x') + "\xC3\xA9" + std::string(100, 'y');
    std::string out;
    AppendFoldedLine(out, line);
    std::string unfolded;
    std::size_t start = 0;
    while (start < out.size()) {
        const std::size_t end = out.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string physical = out.substr(start, end - start);
        EXPECT_LE(physical.size(), 75u);
        unfolded += start == 0 ? physical : physical.substr(1);
        if (start > 0) {
            EXPECT_EQ(physical[0], ' ');
        }
        start = end + 2;
    }
    EXPECT_EQ(unfolded, line);
    // The é does not fit after 74 octets, so the first line ends before it.
    EXPECT_EQ(out.substr(0, 76), "NOTE:" + std::string(69, 'x') + "\r\n");
}

constexpr const char* kUuid = "5053312d-6097-5947-a195-e012345ce763";

TEST(VcardExportTest, ACardCarriesUidNameAddressNumbersNoteCategoriesAndItsStateFile) {
    std::string out;
    AppendVcard(out, "TX", PackRecord(Shop("ACME; CAD")), kUuid);
    EXPECT_EQ(out,
              "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:urn:uuid:5053312d-6097-5947-a195-e012345ce763\r\n"
              "FN:ACME\\; CAD\r\nN:;;;;\r\nORG:ACME\\; CAD\r\n"
              "ADR;TYPE=WORK:;;12 MAIN ST;SPRINGFIELD;IL;62701;USA\r\n"
              "TEL;TYPE=WORK,VOICE:(217) 555-0100\r\nTEL;TYPE=WORK,FAX:(217) 555-0199\r\n"
              "NOTE:Attention: HIRING DESK\\nCAD DRAFTING\\nLast sent: 01/02/03\r\n"
              "CATEGORIES:Vocatrek,TX\r\nX-VOCATREK-STATE:TX\r\nEND:VCARD\r\n");
}

TEST(VcardExportTest, NumbersOfNoneAreLeftOutAndAStatusOtherThanNIsKept) {
    struct Case {
        const char* status;
        const char* line;  // the status line; empty: none
    };
    const Case cases[] = {{"N", ""}, {" ", ""}, {"D", "X-VOCATREK-STATUS:D\r\n"}, {"Y", "X-VOCATREK-STATUS:Y\r\n"}};
    for (const Case& c : cases) {
        JobShopRecord shop = Shop("A", c.status);
        shop[Field::Phone] = "None";
        shop[Field::Fax] = "None          ";
        std::string out;
        AppendVcard(out, "IL", PackRecord(shop), kUuid);
        EXPECT_EQ(out.find("TEL"), std::string::npos) << out;
        const auto at = out.find("X-VOCATREK-STATUS");
        EXPECT_EQ(at == std::string::npos ? std::string() : out.substr(at, out.find("\r\n", at) + 2 - at), c.line)
            << c.status;
    }
}

// Cards written straight into the export's room: the longest cards a
// record can give (every byte a glyph of three bytes, or escaped, lines
// that fold many times) stay within it, and every card has its UUID in
// the one place where a shop met again gets its own.
TEST(VcardExportTest, TheLongestCardsFitTheirRoomAndTheUuidStandsInItsPlace) {
    const std::string fills[] = {"\xDB", "\\", ",", ";", "\r\n", "\r", "\x01", "Attention: \xDB", "A"};
    for (const std::string& fill : fills) {
        RecordBytes record;
        for (std::size_t k = 0; k < record.size(); ++k) record[k] = fill[k % fill.size()];
        std::string card;
        AppendVcard(card, "WY", record, kUuid);
        EXPECT_LE(card.size(), kMaxVcardBytes) << fill;
        EXPECT_EQ(card.substr(kVcardUuidAt, 36), kUuid) << fill;
        char room[kMaxVcardBytes];
        const char* end = WriteVcard(room, "WY", record, kUuid);
        EXPECT_EQ(std::string(static_cast<const char*>(room), end), card) << fill;
    }
}

}  // namespace
}  // namespace vocatrek::cli
