#include "store/records/JobShopRecord.h"

#include <gtest/gtest.h>

#include "text/Cp437.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek {
namespace {

TEST(JobShopRecord, FieldsTileTheRecordInFileOrder) {
    struct Case { Field field; int offset; int width; };
    const Case cases[] = {
        {Field::Name, 0, 32},      {Field::Address, 32, 32},   {Field::City, 64, 22},
        {Field::State, 86, 2},     {Field::Zip, 88, 5},        {Field::Attention, 93, 26},
        {Field::Phone, 119, 14},   {Field::Fax, 133, 14},      {Field::LastSent1, 147, 2},
        {Field::LastSent2, 149, 2}, {Field::LastSent3, 151, 2}, {Field::Misc, 153, 32},
        {Field::Status, 185, 1},
    };
    int next = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(Spec(c.field).name);
        EXPECT_EQ(Spec(c.field).offset, c.offset);
        EXPECT_EQ(Spec(c.field).width, c.width);
        EXPECT_EQ(Spec(c.field).offset, next) << "gap or overlap before the field";
        next = Spec(c.field).offset + Spec(c.field).width;
    }
    EXPECT_EQ(next, kRecordBytes);
}

TEST(JobShopRecord, StoringPadsOrCutsToTheFieldWidth) {
    struct Case { std::string text; int width; std::string stored; };
    const Case cases[] = {
        {"ACME", 32, "ACME" + std::string(28, ' ')},
        {"ACMEX", 32, "ACMEX" + std::string(27, ' ')},
        {std::string(40, 'Q'), 32, std::string(32, 'Q')},
        {"", 5, "     "},
        {"NY", 2, "NY"},
        {"NYC", 2, "NY"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "' in " + std::to_string(c.width));
        EXPECT_EQ(FitToWidth(c.text, c.width), c.stored);
    }
}

TEST(JobShopRecord, PackPlacesEveryFieldAtItsOffset) {
    JobShopRecord r = testing::Shop("ZETA", "D");
    r[Field::Misc] = std::string(40, 'M');  // longer than Misc: must not spill into Status
    const std::string bytes = testing::Bytes(r);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kRecordBytes));
    EXPECT_EQ(bytes.substr(0, 32), "ZETA" + std::string(28, ' '));
    EXPECT_EQ(bytes.substr(88, 5), "62701");
    EXPECT_EQ(bytes.substr(147, 6), "010203");
    EXPECT_EQ(bytes.substr(153, 32), std::string(32, 'M'));
    EXPECT_EQ(bytes[185], 'D');
}

TEST(JobShopRecord, UnpackGivesFullWidthFieldsAndRoundTrips) {
    JobShopRecord r = testing::Shop("ACME", "N");
    JobShopRecord back = UnpackRecord(PackRecord(r));
    for (int f = 0; f < kFieldCount; ++f) {
        SCOPED_TRACE(kFieldSpecs[f].name);
        EXPECT_EQ(back.fields[f], FitToWidth(r.fields[f], kFieldSpecs[f].width));
    }
    EXPECT_EQ(UnpackRecord(PackRecord(back)), back);
}

TEST(JobShopRecord, EveryByteValueIsStoredUntouched) {
    RecordBytes all;
    for (int i = 0; i < kRecordBytes; ++i) all[i] = static_cast<char>((i * 7 + 0x80) & 0xFF);
    all[0] = '\0';
    all[1] = '\r';
    all[2] = '\n';
    EXPECT_EQ(PackRecord(UnpackRecord(all)), all);

    JobShopRecord r;
    r[Field::Misc] = std::string("Sent Resumè ┼─"_cp);
    EXPECT_EQ(UnpackRecord(PackRecord(r))[Field::Misc].substr(0, 14), std::string("Sent Resumè ┼─"_cp));
}

TEST(JobShopRecord, BlankRecordIsAllSpacesStatusIncluded) {
    const JobShopRecord blank = BlankRecord();
    EXPECT_EQ(testing::Bytes(blank), std::string(kRecordBytes, ' '));
    EXPECT_EQ(blank[Field::Status], " ");
    EXPECT_EQ(blank[Field::Name].size(), 32u);
}

}  // namespace
}  // namespace vocatrek
