// Follow-ups done on the phone taken in: a contact by Other of the day
// each was done, found by its shop's Id among the chosen states (a twin
// by its own); written once however often it comes back; a shop listed
// no more named, one not found while a state file was passed over held;
// nothing recorded while another copy holds the lock.

#include "cli/calendar/FollowUpsDone.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "cli/WaitForOtherCopy.h"
#include "store/history/ContactHistory.h"
#include "store/records/ShopIds.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/OtherCopy.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

RecordBytes ShopNamed(const std::string& name) { return PackRecord(testing::Shop(name)); }

class FollowUpsDoneTest : public ::testing::Test {
protected:
    testing::TempDirectory dir;
    PosixFileIo io;

    void SetUp() override {
        // Two ACMEs: the same Name and Zip twice, told apart by order.
        dir.Write("IL.DAT", testing::RecordFile({testing::Shop("ACME"), testing::Shop("BRAYFIELD"),
                                                 testing::Shop("ACME")}));
        dir.Write("TX.DAT", testing::RecordFile({testing::Shop("LONE STAR")}));
    }

    DoneTakenIn TakeIn(const std::vector<DoneFollowUp>& done, const CalendarChoice& choice, std::string& told,
                       bool noWait = false) {
        std::ostringstream err;
        StateFileReader reader(io, err);
        WaitForOtherCopy waiter(noWait, err, [](int) {});
        const DoneTakenIn taken = TakeInFollowUpsDone(io, reader, done, choice, waiter, err);
        told = err.str();
        return taken;
    }
    std::vector<Contact> Contacts() { return ReadContactHistory(io).contacts; }
};

TEST_F(FollowUpsDoneTest, EachIsAContactByOtherOfTheDayItWasDoneWrittenOnce) {
    const std::string twin = ShopIdOf("IL", ShopNamed("ACME"), 2);
    const std::vector<DoneFollowUp> done = {
        {ShopIdOf("IL", ShopNamed("BRAYFIELD")), {2026, 12, 20}, "cal/b.ics", "b.ics"},
        {twin, {2026, 12, 21}, "cal/a2.ics", "a2.ics"},
        {ShopIdOf("TX", ShopNamed("LONE STAR")), {2026, 12, 20}, "cal/t.ics", "t.ics"},
    };
    std::string told;
    const DoneTakenIn taken = TakeIn(done, {}, told);
    EXPECT_EQ(taken.outcome, DoneTakenIn::Outcome::Recorded);
    EXPECT_EQ(taken.recorded, 3);
    EXPECT_EQ(taken.already, 0);
    EXPECT_EQ(taken.notListed, 0);
    EXPECT_EQ(told, "");
    const std::vector<Contact> contacts = Contacts();
    ASSERT_EQ(contacts.size(), 3u);
    // By day, each day's in the order of the state list and the files.
    const struct {
        const char* name;
        CalendarDate date;
        std::string id;
    } expected[] = {{"BRAYFIELD", {2026, 12, 20}, done[0].shopId},
                    {"LONE STAR", {2026, 12, 20}, done[2].shopId},
                    {"ACME", {2026, 12, 21}, twin}};
    for (std::size_t k = 0; k < contacts.size(); ++k) {
        EXPECT_EQ(contacts[k].shop.name, expected[k].name) << k;
        EXPECT_EQ(contacts[k].date, expected[k].date) << k;
        EXPECT_EQ(contacts[k].method, ContactMethod::Other) << k;
        EXPECT_EQ(contacts[k].note, "follow-up done") << k;
        EXPECT_EQ(contacts[k].shopId, expected[k].id) << k;
    }
    EXPECT_EQ(dir.Read("IL.DAT"), testing::RecordFile({testing::Shop("ACME"), testing::Shop("BRAYFIELD"),
                                                       testing::Shop("ACME")}))
        << "Other sets no Last Sent";

    // Come back again (an export stopped before the task went): once.
    const DoneTakenIn again = TakeIn(done, {}, told);
    EXPECT_EQ(again.recorded, 0);
    EXPECT_EQ(again.already, 3);
    EXPECT_EQ(Contacts().size(), 3u);
}

TEST_F(FollowUpsDoneTest, OneOfAShopListedNoMoreIsNamedAndOnlyTheChosenStatesAreRead) {
    std::string told;
    const DoneTakenIn taken = TakeIn({{ShopIdOf("IL", ShopNamed("RENAMED")), {2026, 12, 20}, "cal/r.ics", "r.ics"},
                                      {ShopIdOf("TX", ShopNamed("LONE STAR")), {2026, 12, 20}, "cal/t.ics", "t.ics"}},
                                     {.days = 30, .states = {"IL"}, .from = {}, .to = {}}, told);
    EXPECT_EQ(taken.recorded, 0);
    EXPECT_EQ(taken.notListed, 2);
    EXPECT_EQ(told,
              "vocatrek: cal/r.ics: a follow-up done of a shop that is listed no more (renamed or deleted): not "
              "recorded\n"
              "vocatrek: cal/t.ics: a follow-up done of a shop that is listed no more (renamed or deleted): not "
              "recorded\n");
    EXPECT_FALSE(dir.Exists(kHistoryFile));
}

TEST_F(FollowUpsDoneTest, OneNotFoundWhileAStateFileWasPassedOverIsHeldNotNamed) {
    ASSERT_EQ(::unlink("TX.DAT"), 0);
    ASSERT_EQ(::mkfifo("TX.DAT", 0644), 0);
    std::string told;
    const DoneTakenIn taken = TakeIn({{ShopIdOf("TX", ShopNamed("LONE STAR")), {2026, 12, 20}, "cal/t.ics", "t.ics"},
                                      {ShopIdOf("IL", ShopNamed("BRAYFIELD")), {2026, 12, 20}, "cal/b.ics", "b.ics"}},
                                     {}, told);
    EXPECT_EQ(taken.recorded, 1);
    EXPECT_EQ(taken.notListed, 0);
    EXPECT_EQ(taken.held, (std::vector<bool>{true, false}));
    EXPECT_EQ(told.find("listed no more"), std::string::npos) << told;
    EXPECT_NE(told.find("TX.DAT"), std::string::npos) << "the file passed over is named";
}

TEST_F(FollowUpsDoneTest, WhileAnotherCopyHoldsTheLockNothingIsRecorded) {
    const testing::OtherCopy other;
    std::string told;
    const DoneTakenIn taken =
        TakeIn({{ShopIdOf("IL", ShopNamed("BRAYFIELD")), {2026, 12, 20}, "cal/b.ics", "b.ics"}}, {}, told, true);
    EXPECT_EQ(taken.outcome, DoneTakenIn::Outcome::GaveUp);
    EXPECT_EQ(taken.recorded, 0);
    EXPECT_EQ(taken.held, std::vector<bool>{true});
    other.Done();
    EXPECT_FALSE(dir.Exists(kHistoryFile));
}

}  // namespace
}  // namespace vocatrek::cli
