// Whom to follow up: the rule of the command line's due, the program's
// list of shops due and the calendar's tasks (Last Sent, and the
// history's newest contact beside it), and the list of every state
// gathered for the screen (the first ones in order, how many in all).

#include "store/search/FollowUps.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "store/search/DueShops.h"
#include "store/records/StateTable.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

using Kind = FollowUp::Kind;

const CalendarDate kToday{2026, 12, 25};

JobShopRecord SentOn(const std::string& name, const std::string& month, const std::string& day,
                     const std::string& year, const std::string& status = "N") {
    return testing::Record({.name = name, .lastSent1 = month, .lastSent2 = day, .lastSent3 = year, .status = status});
}

TEST(FollowUps, AShopIsDueNeverSentWithADateNoOneCanReadOrSentLongerAgoThanTheDays) {
    struct Case {
        const char* what;
        JobShopRecord shop;
        std::optional<Kind> due;  // at 30 days
        long daysAgo;             // Sent
        bool longOverdue;         // more than 60 days
    } cases[] = {
        {"never sent", SentOn("A", "", "", ""), Kind::NeverSent, 0, false},
        {"sent 31 days ago", SentOn("A", "11", "24", "26"), Kind::Sent, 31, false},
        {"sent 30 days ago: not yet", SentOn("A", "11", "25", "26"), std::nullopt, 0, false},
        {"sent today", SentOn("A", "12", "25", "26"), std::nullopt, 0, false},
        {"sent after today", SentOn("A", "01", "05", "27"), std::nullopt, 0, false},
        {"sent 60 days ago", SentOn("A", "10", "26", "26"), Kind::Sent, 60, false},
        {"sent 61 days ago", SentOn("A", "10", "25", "26"), Kind::Sent, 61, true},
        {"a year of the last century", SentOn("A", "05", "17", "96"), Kind::Sent, 11179, true},
        {"typed by hand without zeros", SentOn("A", "1", "5", "26"), Kind::Sent, 354, true},
        {"the 30th of February", SentOn("A", "02", "30", "26"), Kind::NotADate, 0, false},
        {"letters", SentOn("A", "ab", "cd", "ef"), Kind::NotADate, 0, false},
        {"one part blank", SentOn("A", "12", "", "26"), Kind::NotADate, 0, false},
        {"marked deleted", SentOn("A", "", "", "", "Y"), std::nullopt, 0, false},
        {"locked, never sent", SentOn("A", "", "", "", "D"), Kind::NeverSent, 0, false},
    };
    const FollowUpRule rule(kToday, 30);
    for (const Case& c : cases) {
        const std::optional<FollowUp> due = rule.Due("IL", PackRecord(c.shop));
        ASSERT_EQ(due.has_value(), c.due.has_value()) << c.what;
        if (!due) continue;
        EXPECT_EQ(due->kind, *c.due) << c.what;
        if (due->kind == Kind::Sent) {
            EXPECT_EQ(rule.DaysAgo(*due), c.daysAgo) << c.what;
        }
        EXPECT_EQ(rule.LongOverdue(*due), c.longOverdue) << c.what;
    }
}

TEST(FollowUps, TheHistorysNewestContactOfAnyMethodCountsWhenItIsLaterThanLastSent) {
    // ACME was called on 12/01: 24 days ago. The rule at 30 and 20 days.
    ContactHistory history;
    history.contacts = {ContactWith("IL", PackRecord(SentOn("ACME", "", "", "")), {2026, 12, 1},
                                    ContactMethod::Phone, "called")};
    const LastContacts contacts(history);
    const long called = DaysFromEpoch({2026, 12, 1});
    struct Case {
        const char* what;
        JobShopRecord shop;
        int days;
        std::optional<Kind> due;
        long day;            // Sent
        bool byTheHistory;   // the contact given with it
    } cases[] = {
        {"never sent, called: waits its days", SentOn("ACME", "", "", ""), 30, std::nullopt, 0, false},
        {"never sent, called longer ago than the days", SentOn("ACME", "", "", ""), 20, Kind::Sent, called, true},
        {"a Last Sent of no date, called", SentOn("ACME", "ab", "cd", "ef"), 20, Kind::Sent, called, true},
        {"sent before the call", SentOn("ACME", "10", "01", "26"), 20, Kind::Sent, called, true},
        {"sent after the call", SentOn("ACME", "12", "02", "26"), 20, Kind::Sent, called + 1, false},
        {"sent lately: the older call changes nothing", SentOn("ACME", "12", "20", "26"), 20, std::nullopt, 0, false},
        {"another shop", SentOn("BRAYFIELD", "", "", ""), 30, Kind::NeverSent, 0, false},
        {"marked deleted", SentOn("ACME", "", "", "", "Y"), 20, std::nullopt, 0, false},
    };
    for (const Case& c : cases) {
        const FollowUpRule rule(kToday, c.days, &contacts);
        const std::optional<FollowUp> due = rule.Due("IL", PackRecord(c.shop));
        ASSERT_EQ(due.has_value(), c.due.has_value()) << c.what;
        if (!due) continue;
        EXPECT_EQ(due->kind, *c.due) << c.what;
        if (due->kind == Kind::Sent) {
            EXPECT_EQ(due->day, c.day) << c.what;
            EXPECT_EQ(rule.FellDue(*due), c.day + c.days + 1) << c.what;
        }
        EXPECT_EQ(due->contact, c.byTheHistory ? &history.contacts[0] : nullptr) << c.what;
    }
    EXPECT_EQ(FollowUpRule(kToday, 20).Due("IL", PackRecord(SentOn("ACME", "", "", "")))->kind, Kind::NeverSent)
        << "without the history, Last Sent alone";
}

TEST(FollowUps, TheListGoesNeverSentThenNotADateThenTheOldestFirst) {
    const FollowUp never{Kind::NeverSent, 0}, notADate{Kind::NotADate, 0};
    const FollowUp older{Kind::Sent, 100}, newer{Kind::Sent, 200};
    EXPECT_TRUE(DueBefore(never, notADate));
    EXPECT_TRUE(DueBefore(notADate, older));
    EXPECT_TRUE(DueBefore(older, newer));
    EXPECT_FALSE(DueBefore(newer, older));
    EXPECT_FALSE(DueBefore(never, never)) << "alike: they keep the order met";
    EXPECT_FALSE(DueBefore(older, older));
}

class DueShopsTest : public ::testing::Test {
protected:
    testing::TempDirectory dir;
    PosixFileIo io;

    static std::vector<std::string> Names(const DueShops& due) {
        std::vector<std::string> names;
        for (const DueShop& d : due.shops) {
            std::string name = UnpackRecord(d.shop.bytes)[Field::Name];
            name.erase(name.find_last_not_of(' ') + 1);
            names.push_back(std::string(kStateTable[static_cast<std::size_t>(d.shop.stateRow)].code()) + " " + name +
                            " " + std::to_string(d.shop.record));
        }
        return names;
    }
};

TEST_F(DueShopsTest, EveryStateIsReadAndTheFirstOnesAreKeptInTheListsOrder) {
    dir.Write("AL.DAT", testing::RecordFile({SentOn("AL OLD", "01", "01", "26"), SentOn("AL RECENT", "12", "20", "26"),
                                             SentOn("AL NEVER", "", "", ""), SentOn("AL GONE", "", "", "", "Y")}));
    dir.Write("TX.DAT", testing::RecordFile({SentOn("TX OLDER", "06", "01", "25"), SentOn("TX NEVER", "", "", ""),
                                             SentOn("TX BAD", "99", "99", "99"), SentOn("TX OLD", "01", "01", "26")}));
    const FollowUpRule rule(kToday, 30);
    const DueShops all = FindDueShops(io, rule);
    EXPECT_EQ(all.total, 6u);
    EXPECT_TRUE(all.passedOver.empty());
    // Ties (never sent; one day) in state-list and then file order.
    const std::vector<std::string> order = {"AL AL NEVER 3", "TX TX NEVER 2", "TX TX BAD 3",
                                            "TX TX OLDER 1", "AL AL OLD 1",   "TX TX OLD 4"};
    EXPECT_EQ(Names(all), order);

    // A limit keeps the first of that same order, and counts them all.
    for (std::size_t limit : {1u, 2u, 4u}) {
        const DueShops first = FindDueShops(io, rule, limit);
        EXPECT_EQ(first.total, 6u);
        EXPECT_EQ(Names(first), std::vector<std::string>(order.begin(), order.begin() + static_cast<long>(limit)))
            << limit;
    }
}

TEST_F(DueShopsTest, AFileThatCannotBeReadIsNamedAndTheOthersListed) {
    dir.Write("AL.DAT", testing::RecordFile({SentOn("AL NEVER", "", "", "")}));
    ASSERT_EQ(::mkfifo("CA.DAT", 0644), 0);
    const DueShops due = FindDueShops(io, FollowUpRule(kToday, 30));
    EXPECT_EQ(due.passedOver, std::vector<int>{4});
    EXPECT_EQ(Names(due), std::vector<std::string>{"AL AL NEVER 1"});
    EXPECT_FALSE(dir.Exists("TX.DAT")) << "nothing is made by the look";
}

}  // namespace
}  // namespace vocatrek
