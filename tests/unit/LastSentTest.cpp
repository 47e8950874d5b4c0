#include "cli/LastSent.h"

#include <gtest/gtest.h>

#include "cli/DueList.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::cli {
namespace {

using testing::Shop;

// Years 69 to 99 belong to the 1900s and 00 to 68 to the 2000s, so 12/31/68 is in 2068. The day
// must exist in its month and year: 02/29/00 is a date since 2000 is a leap year, 02/29/01 is not.
TEST(LastSentTest, TwoDigitYearsAreReadAsPosixReadsThem) {
    struct Case {
        std::string_view text;
        std::optional<CalendarDate> date;
    };
    const Case cases[] = {
        {"05/17/96", CalendarDate{1996, 5, 17}},
        {"1/2/69", CalendarDate{1969, 1, 2}},
        {"12/31/68", CalendarDate{2068, 12, 31}},
        {"02/29/00", CalendarDate{2000, 2, 29}},
        {" 3/ 4/05", CalendarDate{2005, 3, 4}},
        {"02/29/01", std::nullopt},
        {"13/01/96", std::nullopt},
        {"00/10/96", std::nullopt},
        {"04/31/96", std::nullopt},
        {"AB/01/96", std::nullopt},
        {"01/01", std::nullopt},
        {"01/01/96/1", std::nullopt},
        {"123/1/96", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLastSent(c.text), c.date) << c.text;
}

TEST(LastSentTest, DayNumbersCountCalendarDays) {
    EXPECT_EQ(DaysFromEpoch({1970, 1, 1}), 0);
    EXPECT_EQ(DaysFromEpoch({2000, 3, 1}) - DaysFromEpoch({2000, 2, 28}), 2);
    EXPECT_EQ(DaysFromEpoch({1969, 12, 31}), -1);
    EXPECT_EQ(IsoDate({1996, 5, 7}), "1996-05-07");
}

// The three parts are stored as given, with no check, so that blanks and damaged bytes can be put
// in a record.
JobShopRecord SentOn(const std::string& name, const std::string& m, const std::string& d, const std::string& y,
                     const std::string& status = "N") {
    JobShopRecord shop = Shop(name, status);
    shop[Field::LastSent1] = m;
    shop[Field::LastSent2] = d;
    shop[Field::LastSent3] = y;
    return shop;
}

TEST(LastSentTest, DueListsNeverSentThenNotADateThenOldestFirstAndLeavesOutRecentAndDeleted) {
    const std::vector<RecordBytes> records = {
        PackRecord(SentOn("RECENT", "06", "01", "24")),      // 14 days before today: not due
        PackRecord(SentOn("OLD", "01", "01", "24")),
        PackRecord(SentOn("NEVER", "  ", "  ", "  ")),
        PackRecord(SentOn("OLDER", "12", "31", "99")),
        PackRecord(SentOn("GONE", "  ", "  ", "  ", "Y")),
        PackRecord(SentOn("BROKEN", "99", "99", "99")),
        PackRecord(SentOn("FIFTEEN", "05", "31", "24")),
    };
    const CalendarDate today{2024, 6, 15};
    const auto due = ListDue({{.state = 3, .records = &records}}, today, 14);
    std::vector<std::string> names;
    for (const DueShop& shop : due) {
        names.push_back(UnpackRecord(*shop.record)[Field::Name].substr(0, 7));
        EXPECT_EQ(shop.state, 3);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"NEVER  ", "BROKEN ", "OLDER  ", "OLD    ", "FIFTEEN"}));
    ASSERT_EQ(due.size(), 5u);
    EXPECT_EQ(due[0].recordNumber, 3);
    EXPECT_EQ(due[4].daysAgo, 15);
    EXPECT_EQ(due[1].sent.kind, LastSent::Kind::NotADate);
}

}  // namespace
}  // namespace vocatrek::cli
