#include "store/history/CalendarDate.h"

#include <gtest/gtest.h>

#include "tests/support/JobShopRecords.h"

namespace vocatrek {
namespace {

TEST(CalendarDateTest, DayNumbersGoBothWaysAcrossLeapYearsAndCenturies) {
    // Every day from 1899 to 2101: the count and its inverse agree, and
    // each day is the one after the day before.
    CalendarDate previous = DateFromDays(DaysFromEpoch({1899, 1, 1}) - 1);
    for (long n = DaysFromEpoch({1899, 1, 1}); n <= DaysFromEpoch({2101, 12, 31}); ++n) {
        const CalendarDate date = DateFromDays(n);
        ASSERT_TRUE(IsRealDate(date)) << n;
        ASSERT_EQ(DaysFromEpoch(date), n) << IsoDate(date);
        ASSERT_LT(previous, date) << IsoDate(date);
        previous = date;
    }
    EXPECT_EQ(DateFromDays(0), (CalendarDate{1970, 1, 1}));
    EXPECT_EQ(DateFromDays(DaysFromEpoch({2000, 2, 28}) + 1), (CalendarDate{2000, 2, 29}));
    EXPECT_EQ(DateFromDays(DaysFromEpoch({1900, 2, 28}) + 1), (CalendarDate{1900, 3, 1}));
}

TEST(CalendarDateTest, TypedDatesAreIsoOrAsTheRecordShowsThem) {
    struct Case {
        std::string_view text;
        std::optional<CalendarDate> date;
    };
    const Case cases[] = {
        {"2026-12-25", CalendarDate{2026, 12, 25}},
        {"1996-02-29", CalendarDate{1996, 2, 29}},
        {"12/25/26", CalendarDate{2026, 12, 25}},
        {"1/2/96", CalendarDate{1996, 1, 2}},
        {"1997-02-29", std::nullopt},
        {"2026-1-05", std::nullopt},
        {"2026-01-5", std::nullopt},
        {"20260105", std::nullopt},
        {"2026/01/05", std::nullopt},
        {"12/25/2026", std::nullopt},
        {" 2026-01-05", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseTypedDate(c.text), c.date) << c.text;
    EXPECT_EQ(ParseIsoDate("12/25/26"), std::nullopt);
    EXPECT_EQ(IsoDate({2026, 1, 5}), "2026-01-05");
    EXPECT_EQ(ShortDate({2026, 1, 5}), "01/05/26");
    EXPECT_EQ(ShortDate({1999, 12, 31}), "12/31/99");
}

TEST(CalendarDateTest, TheRecordsThreePartsHoldMonthDayAndYear) {
    JobShopRecord shop = testing::Shop("ACME");
    SetLastSent(shop, {2026, 3, 7});
    EXPECT_EQ(shop[Field::LastSent1], "03");
    EXPECT_EQ(shop[Field::LastSent2], "07");
    EXPECT_EQ(shop[Field::LastSent3], "26");
    const LastSent read = ReadLastSent(PackRecord(shop));
    EXPECT_EQ(read.kind, LastSent::Kind::Date);
    EXPECT_EQ(read.date, (CalendarDate{2026, 3, 7}));

    shop[Field::LastSent1] = shop[Field::LastSent2] = shop[Field::LastSent3] = "  ";
    EXPECT_EQ(ReadLastSent(PackRecord(shop)).kind, LastSent::Kind::Never);
    shop[Field::LastSent1] = "AB";
    EXPECT_EQ(ReadLastSent(PackRecord(shop)).kind, LastSent::Kind::NotADate);
}

}  // namespace
}  // namespace vocatrek
