// Changes of shops of two state files made together: shops added, given
// new bytes and marked deleted, the new files sorted without the shops
// marked deleted; the lines of a renamed shop, and of a twin whose number
// moves, follow it as after an edit in the program, every other byte of
// the history kept; a decision of nothing and a wait given up change
// nothing. Then the change as one: stopped dead at every call (the next
// start finishing what it left, the change run again), or with every call
// failing in turn, each state file old or new, a shop and its lines never
// apart, and the change run again leaves what a clean run leaves.

#include "store/changes/ShopChanges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/FatalError.h"
#include "store/history/ContactHistory.h"
#include "store/history/HistoryFile.h"
#include "store/history/HistoryJob.h"
#include "store/history/ShopEdit.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/OtherCopy.h"
#include "tests/support/TempDirectory.h"
#include "text/Words.h"

namespace vocatrek {
namespace {

namespace fs = std::filesystem;
using testing::FaultyFileIo;
using testing::RecordFile;
using testing::Shop;

const std::string kHeader = std::string(kHistoryHeader) + "\r\n";

JobShopRecord With(JobShopRecord shop, Field field, const std::string& value) {
    shop[field] = value;
    return shop;
}

std::string NameOf(const RecordBytes& record) { return std::string(TrimTrailingBlanks(FieldBytes(record, Field::Name))); }

// A state file of these records as every change leaves it: sorted by
// their bytes, none marked deleted.
std::string SortedFile(std::vector<JobShopRecord> records) {
    std::vector<std::string> bytes;
    for (const JobShopRecord& r : records) bytes.push_back(testing::Bytes(r));
    std::sort(bytes.begin(), bytes.end());
    std::string file;
    for (const std::string& b : bytes) file += b;
    return file;
}

Contact ContactOf(const std::string& code, const JobShopRecord& shop, const CalendarDate& date, int twin = 1) {
    return ContactWith(code, PackRecord(shop), date, ContactMethod::Mail, "", {}, ShopIdOf(code, PackRecord(shop), twin));
}

// The line of a contact after its shop's Id moved: the shop as it was on
// the day, the new Id.
std::string Moved(Contact contact, const std::string& code, const JobShopRecord& now, int twin = 1) {
    contact.shopId = ShopIdOf(code, PackRecord(now), twin);
    return HistoryLine(contact);
}

// Illinois: ACME renamed (and its phone changed), BETA's phone changed,
// DELTA deleted, EPSILON added, GAMMA marked deleted before; Texas: LONE
// renamed, STAR added. ACME and LONE have lines in the history.
struct TwoStateChange {
    JobShopRecord acme = Shop("ACME"), beta = Shop("BETA"), gamma = Shop("GAMMA", "Y"), delta = Shop("DELTA");
    JobShopRecord acmeAfter = With(With(Shop("ACME"), Field::Name, "ACME TWO"), Field::Phone, "(217) 555-0199");
    JobShopRecord betaAfter = With(Shop("BETA"), Field::Phone, "(217) 555-0123");
    JobShopRecord epsilon = Shop("EPSILON");
    JobShopRecord lone = Shop("LONE"), loneAfter = Shop("LONE STAR"), star = Shop("STAR");

    std::string illinoisBefore = RecordFile({acme, beta, gamma, delta});
    std::string illinoisAfter = SortedFile({acmeAfter, betaAfter, epsilon});
    std::string texasBefore = RecordFile({lone});
    std::string texasAfter = SortedFile({loneAfter, star});

    Contact acmeOnce = ContactOf("IL", acme, {2026, 5, 4}), acmeTwice = ContactOf("IL", acme, {2026, 5, 6});
    Contact betaOnce = ContactOf("IL", beta, {2026, 5, 5}), loneOnce = ContactOf("TX", lone, {2026, 5, 7});
    // The history as the change finds it, and with the lines of either
    // state's renamed shop moved.
    std::string History(bool illinoisMoved, bool texasMoved) const {
        auto acmeLine = [&](const Contact& c) { return illinoisMoved ? Moved(c, "IL", acmeAfter) : HistoryLine(c); };
        return kHeader + acmeLine(acmeOnce) + "a damaged line\r\n" + HistoryLine(betaOnce) +
               (texasMoved ? Moved(loneOnce, "TX", loneAfter) : HistoryLine(loneOnce)) + acmeLine(acmeTwice);
    }

    void Prepare(const testing::TempDirectory& dir) const {
        for (const char* leftover : {kHistoryWorkFile, kHistoryJobFile, "!!DONE!!.IL", "!!DONE!!.TX", "!!TEMP!!.SRT"})
            fs::remove(leftover);
        dir.Write("IL.DAT", illinoisBefore);
        dir.Write("TX.DAT", texasBefore);
        dir.Write(kHistoryFile, History(false, false));
    }

    // The decision, on the files as they are: what is not yet done, so a
    // second run finishes a first one.
    DecideShopChanges Decide() const {
        return [this](const ReadStateShops& read) -> std::optional<std::vector<StateFileChanges>> {
            std::vector<StateFileChanges> changes(2);
            std::set<std::string> illinois, texas;
            read(0, [&](std::int16_t at, const RecordBytes& record) {
                if (MarkedDeleted(record)) return;
                illinois.insert(NameOf(record));
                if (NameOf(record) == "ACME") changes[0].updated.push_back({at, PackRecord(acmeAfter)});
                if (NameOf(record) == "BETA" && record != PackRecord(betaAfter))
                    changes[0].updated.push_back({at, PackRecord(betaAfter)});
                if (NameOf(record) == "DELTA") changes[0].deleted.push_back(at);
            });
            if (!illinois.contains("EPSILON")) changes[0].added.push_back(PackRecord(epsilon));
            read(1, [&](std::int16_t at, const RecordBytes& record) {
                texas.insert(NameOf(record));
                if (NameOf(record) == "LONE") changes[1].updated.push_back({at, PackRecord(loneAfter)});
            });
            if (!texas.contains("STAR")) changes[1].added.push_back(PackRecord(star));
            return changes;
        };
    }
    ChangesResult Run(FileIo& io) const { return CommitShopChanges(io, {"IL.DAT", "TX.DAT"}, Decide()); }

    // "" when each state file is old or new.
    std::string OldOrNew(const testing::TempDirectory& dir) const {
        std::string wrong;
        const std::string il = dir.Read("IL.DAT"), tx = dir.Read("TX.DAT");
        if (il != illinoisBefore && il != illinoisAfter) wrong += "IL.DAT neither old nor new; ";
        if (tx != texasBefore && tx != texasAfter) wrong += "TX.DAT neither old nor new; ";
        return wrong;
    }
    // "" when each renamed shop is listed with its lines: by its old name
    // with the old Id, or by its new name with the new.
    std::string Together(const testing::TempDirectory& dir) const {
        const std::vector<std::string> il = testing::NamesIn(dir.Read("IL.DAT")), tx = testing::NamesIn(dir.Read("TX.DAT"));
        auto listed = [](const std::vector<std::string>& names, const char* name) {
            return std::find(names.begin(), names.end(), name) != names.end();
        };
        const bool illinoisMoved = listed(il, "ACME TWO"), texasMoved = listed(tx, "LONE STAR");
        if (illinoisMoved == listed(il, "ACME") || texasMoved == listed(tx, "LONE")) return "a renamed shop twice or gone";
        if (dir.Read(kHistoryFile) != History(illinoisMoved, texasMoved))
            return std::string("the lines not with their shops (ACME ") + (illinoisMoved ? "renamed" : "not") +
                   ", LONE " + (texasMoved ? "renamed" : "not") + ")";
        return "";
    }
    // What is wrong once the shops are found with their lines and the
    // change is run again: "" when it is then made whole.
    std::string TogetherAndFinishedByARunAgain(const testing::TempDirectory& dir, FileIo& io) const {
        const std::string apart = Together(dir);
        Run(io);
        return apart + Finished(dir);
    }
    std::string Finished(const testing::TempDirectory& dir) const {
        std::string wrong;
        if (dir.Read("IL.DAT") != illinoisAfter) wrong += "IL.DAT not new; ";
        if (dir.Read("TX.DAT") != texasAfter) wrong += "TX.DAT not new; ";
        if (dir.Read(kHistoryFile) != History(true, true)) wrong += "the history not new; ";
        for (const char* leftover : {kHistoryWorkFile, kHistoryJobFile, "!!DONE!!.IL", "!!DONE!!.TX", "!!TEMP!!.SRT"})
            if (dir.Exists(leftover)) wrong += std::string(leftover) + " left; ";
        return wrong;
    }
};

class ShopChangesTest : public ::testing::Test {
protected:
    testing::TempDirectory dir;
    PosixFileIo posix;

    // The calls of a clean run of the change, which leaves it made.
    std::vector<testing::IoEvent> CallsOf(const TwoStateChange& change) {
        change.Prepare(dir);
        FaultyFileIo probe(posix);
        change.Run(probe);
        EXPECT_EQ(change.Finished(dir), "");
        return probe.log();
    }
};

TEST_F(ShopChangesTest, TheChangesOfTwoStatesAreMadeTogetherAndTheRenamedShopsLinesFollow) {
    const TwoStateChange change;
    change.Prepare(dir);
    const ChangesResult result = change.Run(posix);
    EXPECT_EQ(result.outcome, ChangesOutcome::Committed);
    EXPECT_EQ(result.linesFollowed, 3);
    EXPECT_EQ(change.Finished(dir), "");

    // Run again, it finds everything done and writes nothing.
    const std::string illinois = dir.Read("IL.DAT");
    FaultyFileIo counting(posix);
    EXPECT_EQ(change.Run(counting).linesFollowed, 0);
    EXPECT_EQ(counting.Count(testing::IoCall::Rename), 0);
    EXPECT_EQ(change.Finished(dir), "");
}

// Twins, the very same Name and Zip, numbered by the order of their
// bytes: a change that moves a twin in that order, or renames one, moves
// the other's number, and each keeps its own lines.
TEST_F(ShopChangesTest, ATwinsLinesStayWithItWhenItsNumberMoves) {
    const JobShopRecord first = With(Shop("ACME"), Field::Phone, "(217) 555-0001");
    const JobShopRecord second = With(Shop("ACME"), Field::Phone, "(217) 555-0002");
    struct Case {
        const char* what;
        JobShopRecord firstAfter;
        int firstTwinAfter, secondTwinAfter;
    };
    const Case cases[] = {
        {"the first's bytes now after the second's", With(first, Field::Phone, "(217) 555-0009"), 2, 1},
        {"the first renamed", With(first, Field::Name, "ACME WEST"), 1, 1},
        {"the first changed, still first", With(first, Field::Phone, "(217) 555-0000"), 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(kHistoryFile);
        dir.Write("IL.DAT", RecordFile({first, second}));
        const Contact ofFirst = ContactOf("IL", first, {2026, 5, 4}, 1);
        const Contact ofSecond = ContactOf("IL", second, {2026, 5, 5}, 2);
        dir.Write(kHistoryFile, kHeader + HistoryLine(ofFirst) + HistoryLine(ofSecond));
        const ChangesResult result =
            CommitShopChanges(posix, {"IL.DAT"}, [&](const ReadStateShops&) -> std::optional<std::vector<StateFileChanges>> {
                return std::vector<StateFileChanges>{{.added = {}, .updated = {{1, PackRecord(c.firstAfter)}}, .deleted = {}}};
            });
        EXPECT_EQ(result.outcome, ChangesOutcome::Committed);
        EXPECT_EQ(dir.Read(kHistoryFile), kHeader + Moved(ofFirst, "IL", c.firstAfter, c.firstTwinAfter) +
                                              Moved(ofSecond, "IL", second, c.secondTwinAfter));
        EXPECT_EQ(result.linesFollowed, (c.firstTwinAfter != 1 || NameOf(PackRecord(c.firstAfter)) != "ACME" ? 1 : 0) +
                                            (c.secondTwinAfter != 2 ? 1 : 0));
        EXPECT_EQ(dir.Read("IL.DAT"), SortedFile({c.firstAfter, second}));
    }
}

// The Ids of a state's listed shops as an export's sheet and its cards
// name them, twins by the order of their bytes.
TEST_F(ShopChangesTest, ListedShopIdsNumberTwinsByTheirBytes) {
    const RecordBytes a = PackRecord(Shop("ACME")), b = PackRecord(With(Shop("ACME"), Field::Phone, "(217) 555-0000"));
    const RecordBytes c = PackRecord(Shop("BETA"));
    EXPECT_EQ(ListedShopIds("IL", std::vector<RecordBytes>{a, c, b}),
              (std::vector<std::string>{ShopIdOf("IL", a, 2), ShopIdOf("IL", c), ShopIdOf("IL", b, 1)}));
    EXPECT_EQ(ListedShopIds("TX", std::vector<RecordBytes>{a}), (std::vector<std::string>{ShopIdOf("TX", a)}));
    EXPECT_NE(ShopIdOf("TX", a), ShopIdOf("IL", a));
}

class GivingUp : public LockWaiter {
public:
    bool KeepWaiting(const std::string&) override { return false; }
};

TEST_F(ShopChangesTest, ADecisionOfNothingOrAWaitGivenUpChangesNothing) {
    const TwoStateChange change;
    change.Prepare(dir);
    FaultyFileIo counting(posix);
    const ChangesResult declined = CommitShopChanges(
        counting, {"IL.DAT", "TX.DAT"}, [](const ReadStateShops&) { return std::optional<std::vector<StateFileChanges>>(); });
    EXPECT_EQ(declined.outcome, ChangesOutcome::Declined);
    EXPECT_EQ(counting.Count(testing::IoCall::Rename), 0);
    EXPECT_EQ(change.OldOrNew(dir), "");
    EXPECT_EQ(dir.Read("IL.DAT"), change.illinoisBefore);

    bool asked = false;
    GivingUp waiter;
    {
        const testing::OtherCopy other;
        const ChangesResult gaveUp = CommitShopChanges(
            posix, {"IL.DAT", "TX.DAT"},
            [&](const ReadStateShops&) {
                asked = true;
                return std::optional<std::vector<StateFileChanges>>();
            },
            &waiter);
        EXPECT_EQ(gaveUp.outcome, ChangesOutcome::GaveUp);
    }
    EXPECT_FALSE(asked);
    EXPECT_EQ(dir.Read("IL.DAT"), change.illinoisBefore);
    EXPECT_EQ(dir.Read(kHistoryFile), change.History(false, false));
}

TEST_F(ShopChangesTest, StoppedDeadAtAnyCallEachFileIsOldOrNewAShopKeepsItsLinesAndARunAgainFinishes) {
    const TwoStateChange change;
    const std::vector<testing::IoEvent> log = CallsOf(change);
    int old = 0, now = 0, partly = 0;
    for (long k = 1; k <= static_cast<long>(log.size()); ++k) {
        // A stopped program's descriptors are closed all the same.
        if (log[static_cast<std::size_t>(k - 1)].call == testing::IoCall::Close) continue;
        const testing::IoEvent& at = log[static_cast<std::size_t>(k - 1)];
        SCOPED_TRACE("stopped before call " + std::to_string(k) + " (" + testing::NameOf(at.call) + " " + at.path + ")");
        change.Prepare(dir);
        FaultyFileIo stopping(posix);
        stopping.skipSync = true;
        stopping.CrashAt(k);
        EXPECT_THROW(change.Run(stopping), testing::SimulatedCrash);
        EXPECT_EQ(change.OldOrNew(dir), "");
        const bool illinoisNew = dir.Read("IL.DAT") == change.illinoisAfter;
        const bool texasNew = dir.Read("TX.DAT") == change.texasAfter;
        old += !illinoisNew && !texasNew;
        now += illinoisNew && texasNew;
        partly += illinoisNew != texasNew;
        // The next start of the program or of any command.
        ASSERT_EQ(FinishUnfinishedChange(posix), LockOutcome::Held);
        EXPECT_FALSE(dir.Exists(kHistoryJobFile));
        EXPECT_EQ(change.TogetherAndFinishedByARunAgain(dir, posix), "");
    }
    EXPECT_GT(old, 10);
    EXPECT_GT(now, 3);
    EXPECT_GT(partly, 0);
}

TEST_F(ShopChangesTest, EveryCallFailingInTurnChangesNothingOrNamesTheStatesChangedAndTheirLinesFollow) {
    const TwoStateChange change;
    const long calls = static_cast<long>(CallsOf(change).size());
    int unchanged = 0, stopped = 0;
    for (long k = 1; k <= calls; ++k) {
        for (const int error : {EIO, ENOSPC}) {
            SCOPED_TRACE("call " + std::to_string(k) + " failing with " + std::to_string(error));
            change.Prepare(dir);
            FaultyFileIo failing(posix);
            failing.skipSync = true;
            failing.FailAt(k, error);
            try {
                change.Run(failing);
                continue;
            } catch (const ChangesStopped& e) {
                ++stopped;
                for (const std::string& f : e.changed)
                    EXPECT_EQ(dir.Read(f), f == "IL.DAT" ? change.illinoisAfter : change.texasAfter) << f;
                for (const std::string& f : e.unchanged)
                    EXPECT_EQ(dir.Read(f), f == "IL.DAT" ? change.illinoisBefore : change.texasBefore) << f;
                // The lines still to follow: the job says so.
                if (e.historyLeft) {
                    EXPECT_TRUE(dir.Exists(kHistoryJobFile));
                }
                ASSERT_EQ(FinishUnfinishedChange(posix), LockOutcome::Held);
            } catch (const FatalError&) {
                // Told as failed, nothing is changed, and nothing is left
                // for the next start to complete behind the user's back.
                ++unchanged;
                EXPECT_EQ(dir.Read("IL.DAT"), change.illinoisBefore);
                EXPECT_EQ(dir.Read("TX.DAT"), change.texasBefore);
                EXPECT_EQ(dir.Read(kHistoryFile), change.History(false, false));
                EXPECT_FALSE(dir.Exists(kHistoryJobFile));
            }
            EXPECT_EQ(change.OldOrNew(dir), "");
            EXPECT_FALSE(dir.Exists(kHistoryWorkFile));
            EXPECT_EQ(change.TogetherAndFinishedByARunAgain(dir, posix), "");
        }
    }
    EXPECT_GT(unchanged, 20);
    EXPECT_GT(stopped, 2);
}

}  // namespace
}  // namespace vocatrek
