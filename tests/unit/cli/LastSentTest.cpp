#include "cli/text/LastSent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "cli/reading/DueList.h"
#include "cli/output/OutputBuffer.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::cli {
namespace {

using testing::Shop;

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

JobShopRecord SentOn(const std::string& name, const std::string& m, const std::string& d, const std::string& y,
                     const std::string& status = "N") {
    JobShopRecord shop = Shop(name, status);
    shop[Field::LastSent1] = m;
    shop[Field::LastSent2] = d;
    shop[Field::LastSent3] = y;
    return shop;
}

// The due list of records of state row 3 (AR), as the lines it writes;
// memoryShops small forces the temporary file and the windows.
std::string DueLines(const std::vector<RecordBytes>& records, const CalendarDate& today, int days,
                     std::size_t memoryShops = DueList::kMemoryShops,
                     DueList::Spilling spilling = DueList::Spilling::InTurn) {
    std::ostringstream text;
    {
        OutputBuffer out(text);
        PosixFileIo io;
        DueList due(io, today, days, out, spilling, memoryShops);
        for (std::size_t k = 0; k < records.size(); ++k) due.Take(3, static_cast<std::int32_t>(k) + 1, records[k]);
        due.Finish();
        out.Flush();
    }
    return text.str();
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
        PackRecord(SentOn("TAB\tNAME", "2 ", "\r ", "96")),  // a date of damaged bytes
    };
    const CalendarDate today{2024, 6, 15};
    EXPECT_EQ(DueLines(records, today, 14),
              "AR\t3\tNEVER\t\tnever\n"
              "AR\t6\tBROKEN\t99/99/99\tnot a date\n"
              "AR\t8\tTAB\xE2\x97\x8BNAME\t2/\xE2\x99\xAA/96\tnot a date\n"
              "AR\t4\tOLDER\t1999-12-31\t8933\n"
              "AR\t2\tOLD\t2024-01-01\t166\n"
              "AR\t7\tFIFTEEN\t2024-05-31\t15\n");
}

TEST(LastSentTest, ADueListLongerThanItsMemoryGoesThroughItsFileInTheSameOrder) {
    // Many shops on few days, the ties in file order, dates not dates
    // among them, and the first and last days two-digit years reach.
    std::vector<RecordBytes> records;
    const char* const years[] = {"69", "96", "68", "01"};
    for (int k = 0; k < 500; ++k) {
        const std::string name = "SHOP " + std::to_string(k);
        if (k % 7 == 0)
            records.push_back(PackRecord(SentOn(name, "  ", "  ", "  ")));
        else if (k % 11 == 0)
            records.push_back(PackRecord(SentOn(name, "13", "1", "96")));
        else
            records.push_back(PackRecord(SentOn(name, std::to_string(1 + k % 12), "1", years[k % 4])));
    }
    const CalendarDate today{2070, 1, 1};
    const std::string inMemory = DueLines(records, today, 0);
    EXPECT_EQ(std::count(inMemory.begin(), inMemory.end(), '\n'), 500);
    EXPECT_NE(inMemory.find("\t1969-01-01\t"), std::string::npos);
    for (const DueList::Spilling spilling : {DueList::Spilling::InTurn, DueList::Spilling::Beside})
        for (const std::size_t memory : {1u, 7u, 64u, 499u})
            EXPECT_EQ(DueLines(records, today, 0, memory, spilling), inMemory)
                << memory << " shops in memory, written beside: " << (spilling == DueList::Spilling::Beside);
}

TEST(LastSentTest, RunsLargerThanAPieceOfTheirFileAndDaysLargerThanTheirReadingBackGoThroughWhole) {
    // Runs of a few hundred kilobytes (written in pieces of a quarter of a
    // megabyte, a line or a day's head cut at each piece's end), most of
    // them on three days (more bytes each than a run is read back through
    // at a time) and the others on days of their own, names of accented
    // letters among them (three bytes a glyph).
    std::vector<RecordBytes> records;
    for (int k = 0; k < 12000; ++k) {
        std::string name = "SHOP " + std::to_string(k);
        if (k % 5 == 0) name = std::string(32, '\x82');
        name.resize(k % 3 == 0 ? 32 : name.size(), 'Q');
        const int day = k % 4 == 3 ? 1 + k % 28 : 1 + k % 3;
        const std::string month = k % 4 == 3 ? std::to_string(1 + k % 12) : "3";
        records.push_back(PackRecord(SentOn(name, month, std::to_string(day), k % 9 == 0 ? "  " : "96")));
    }
    const CalendarDate today{2024, 6, 15};
    const std::string inMemory = DueLines(records, today, 14);
    ASSERT_LT(inMemory.size(), DueList::kMemoryBytes / DueList::kMemoryParts) << "the list must fit a part of memory";
    for (const DueList::Spilling spilling : {DueList::Spilling::InTurn, DueList::Spilling::Beside})
        for (const std::size_t memory : {4500u, 5000u, 5501u})
            EXPECT_EQ(DueLines(records, today, 14, memory, spilling), inMemory)
                << memory << " shops in memory, written beside: " << (spilling == DueList::Spilling::Beside);
}

}  // namespace
}  // namespace vocatrek::cli
