// An edit saved with its history: the lines of a renamed shop take its
// new key, every other byte of the history kept; an edit that keeps the
// key, a history that is not ours, a twin left with the old key; the
// link to a history elsewhere; giving up the wait. Then the change as
// one: stopped dead at every call (and the next start finishing it), or
// with every call failing in turn, the record and the history are both
// as before or both as after.

#include "store/history/ShopEdit.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/FatalError.h"
#include "store/history/HistoryFile.h"
#include "store/history/HistoryJob.h"
#include "store/records/StateFile.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/OtherCopy.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

namespace fs = std::filesystem;
using testing::FaultyFileIo;
using testing::IoCall;
using testing::RecordFile;
using testing::Shop;

const std::string kHeader = std::string(kHistoryHeader) + "\r\n";

Contact ContactOf(const JobShopRecord& shop, const CalendarDate& date) {
    return ContactWith("IL", PackRecord(shop), date, ContactMethod::Mail, "");
}

// The contact's line as a shop's new Id takes it: the name and the rest
// as they were on the day.
Contact Moved(Contact contact, const JobShopRecord& now, int twin = 1) {
    contact.shopId = ShopIdOf("IL", PackRecord(now), twin);
    return contact;
}

JobShopRecord Renamed(JobShopRecord shop, const std::string& name) {
    shop[Field::Name] = name;
    return shop;
}

class ShopEditTest : public ::testing::Test {
protected:
    testing::TempDirectory dir;
    PosixFileIo posix;
    FaultyFileIo io{posix};

    // The shop as the viewer showed it: record n of the file as it is now.
    RecordBytes Shown(std::int16_t n) const {
        const std::string file = dir.Read("IL.DAT");
        RecordBytes bytes{};
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>((n - 1) * kRecordBytes), kRecordBytes, bytes.begin());
        return bytes;
    }
    std::string History() const { return dir.Read(kHistoryFile); }
};

TEST_F(ShopEditTest, ANewNameOrZipMovesTheShopsLinesAndKeepsEveryOtherByte) {
    const JobShopRecord acme = Shop("ACME"), beta = Shop("BETA");
    dir.Write("IL.DAT", RecordFile({acme, beta}));
    const Contact otherState = ContactWith("TX", PackRecord(acme), {2026, 5, 6}, ContactMethod::Mail, "");
    const std::string before = kHeader + HistoryLine(ContactOf(acme, {2026, 5, 4})) + "a damaged line\r\n" +
                               HistoryLine(ContactOf(beta, {2026, 5, 5})) + HistoryLine(otherState) +
                               HistoryLine(ContactOf(acme, {2026, 5, 6})) + "2026-05-07,IL,AC";
    dir.Write(kHistoryFile, before);
    ::chmod(kHistoryFile, 0640);
    const JobShopRecord renamed = Renamed(acme, "ACME, \"NEW\" NAME");

    const ShopEditSaved saved = SaveShopEdit(io, "IL.DAT", 1, Shown(1), renamed);
    EXPECT_EQ(saved.change.outcome, ChangeOutcome::Saved);
    EXPECT_EQ(saved.linesFollowed, 2);
    EXPECT_EQ(dir.Read("IL.DAT"), RecordFile({renamed, beta}));
    const std::string expected = kHeader + HistoryLine(Moved(ContactOf(acme, {2026, 5, 4}), renamed)) +
                                 "a damaged line\r\n" + HistoryLine(ContactOf(beta, {2026, 5, 5})) +
                                 HistoryLine(otherState) + HistoryLine(Moved(ContactOf(acme, {2026, 5, 6}), renamed)) +
                                 "2026-05-07,IL,AC";
    EXPECT_EQ(History(), expected);
    struct stat st;
    ASSERT_EQ(::stat(kHistoryFile, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    for (const char* work : {kHistoryWorkFile, kHistoryJobFile}) EXPECT_FALSE(dir.Exists(work)) << work;
}

TEST_F(ShopEditTest, AnEditThatLeavesTheHistoryAloneIsAPlainReplace) {
    const JobShopRecord acme = Shop("ACME"), twin = Shop("ACME", "N", "99 OTHER ST");
    struct Case {
        const char* what;
        std::vector<JobShopRecord> shops;
        std::string history;
        JobShopRecord edited;
    };
    const std::string lines = kHeader + HistoryLine(ContactOf(acme, {2026, 5, 4}));
    JobShopRecord newAddress = acme;
    newAddress[Field::Address] = "1 NEW ST";
    const Case cases[] = {
        {"the key kept", {acme}, lines, newAddress},
        {"no line of the shop", {acme}, kHeader + HistoryLine(ContactOf(Shop("BETA"), {2026, 5, 4})),
         Renamed(acme, "ACME TWO")},
        {"no history", {acme}, "", Renamed(acme, "ACME TWO")},
        {"a history that is not ours", {acme}, "List,Name\r\nIL,ACME\r\n", Renamed(acme, "ACME TWO")},
        // The twin comes after it by its bytes: its number stays.
        {"a twin's edit that keeps the order", {acme, twin}, lines, newAddress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("IL.DAT", RecordFile(c.shops));
        fs::remove(kHistoryFile);
        if (!c.history.empty()) dir.Write(kHistoryFile, c.history);
        const long calls = io.calls();
        const ShopEditSaved saved = SaveShopEdit(io, "IL.DAT", 1, Shown(1), c.edited);
        EXPECT_EQ(saved.change.outcome, ChangeOutcome::Saved);
        EXPECT_EQ(saved.linesFollowed, 0);
        EXPECT_EQ(Shown(1), PackRecord(c.edited));
        EXPECT_EQ(History(), c.history);
        int renames = 0, jobs = 0;
        for (auto e = io.log().begin() + calls; e != io.log().end(); ++e) {
            renames += e->call == IoCall::Rename;
            jobs += e->path == kHistoryJobFile && e->call == IoCall::Open;
        }
        EXPECT_EQ(renames, 0);
        EXPECT_EQ(jobs, 1) << "only looked for";
    }
}

// Twins of one Name and Zip are told apart by their Ids: the first by its
// bytes takes the plain one, the second its number. A rename of one
// moves only its own lines; the twin left takes the plain Id, and its
// lines with it.
TEST_F(ShopEditTest, ARenameOfATwinMovesOnlyItsOwnLines) {
    const JobShopRecord first = Shop("ACME", "N", "12 MAIN ST"), second = Shop("ACME", "N", "99 OTHER ST");
    dir.Write("IL.DAT", RecordFile({first, second}));
    const Contact forFirst = ContactWith("IL", PackRecord(first), {2026, 5, 4}, ContactMethod::Mail, "first's");
    const Contact forSecond = ContactWith("IL", PackRecord(second), {2026, 5, 5}, ContactMethod::Phone, "second's", {},
                                          ShopIdOf("IL", PackRecord(second), 2));
    ASSERT_NE(forFirst.shopId, forSecond.shopId);
    dir.Write(kHistoryFile, kHeader + HistoryLine(forFirst) + HistoryLine(forSecond));
    const JobShopRecord renamed = Renamed(first, "ACME TWO");
    EXPECT_EQ(SaveShopEdit(io, "IL.DAT", 1, Shown(1), renamed).linesFollowed, 2);
    EXPECT_EQ(History(), kHeader + HistoryLine(Moved(forFirst, renamed)) + HistoryLine(Moved(forSecond, second)));

    // An edit that puts the second before the first by its bytes swaps
    // their numbers, and their lines go with them.
    dir.Write("IL.DAT", RecordFile({first, second}));
    dir.Write(kHistoryFile, kHeader + HistoryLine(forFirst) + HistoryLine(forSecond));
    JobShopRecord moved = second;
    moved[Field::Address] = "01 FIRST ST";
    EXPECT_EQ(SaveShopEdit(io, "IL.DAT", 2, Shown(2), moved).linesFollowed, 2);
    EXPECT_EQ(History(), kHeader + HistoryLine(Moved(forFirst, first, 2)) + HistoryLine(Moved(forSecond, moved)));
}

TEST_F(ShopEditTest, AShopChangedElsewhereOrAWaitGivenUpChangesNeither) {
    const JobShopRecord acme = Shop("ACME");
    dir.Write("IL.DAT", RecordFile({acme}));
    const std::string history = kHeader + HistoryLine(ContactOf(acme, {2026, 5, 4}));
    dir.Write(kHistoryFile, history);
    RecordBytes stale = Shown(1);
    stale[40] = 'X';
    EXPECT_EQ(SaveShopEdit(io, "IL.DAT", 1, stale, Renamed(acme, "ACME TWO")).change.outcome,
              ChangeOutcome::Vanished);

    struct GiveUp : LockWaiter {
        bool KeepWaiting(const std::string&) override { return false; }
    } giveUp;
    testing::OtherCopy other;
    EXPECT_EQ(SaveShopEdit(io, "IL.DAT", 1, Shown(1), Renamed(acme, "ACME TWO"), &giveUp).change.outcome,
              ChangeOutcome::GaveUp);
    other.Done();
    EXPECT_EQ(dir.Read("IL.DAT"), RecordFile({acme}));
    EXPECT_EQ(History(), history);
}

TEST_F(ShopEditTest, AHistoryLinkedElsewhereIsRewrittenThereAndStaysALink) {
    testing::Elsewhere elsewhere;
    const JobShopRecord acme = Shop("ACME");
    dir.Write("IL.DAT", RecordFile({acme}));
    std::ofstream(elsewhere.path / "history.csv", std::ios::binary) << kHeader + HistoryLine(ContactOf(acme, {2026, 5, 4}));
    fs::create_symlink(elsewhere.path / "history.csv", fs::path(dir.path()) / kHistoryFile);
    const JobShopRecord renamed = Renamed(acme, "ACME RENAMED");
    EXPECT_EQ(SaveShopEdit(io, "IL.DAT", 1, Shown(1), renamed).linesFollowed, 1);
    EXPECT_TRUE(fs::is_symlink(fs::path(dir.path()) / kHistoryFile));
    EXPECT_EQ(History(), kHeader + HistoryLine(Moved(ContactOf(acme, {2026, 5, 4}), renamed)));
    EXPECT_FALSE(fs::exists(elsewhere.path / kHistoryWorkFile));
}

// The rename of ACME to ACME TWO with three lines of the history to move,
// as a sweep sees it.
struct RenameSweep {
    JobShopRecord acme = Shop("ACME"), beta = Shop("BETA"), renamed = Renamed(Shop("ACME"), "ACME TWO");
    std::string stateBefore = RecordFile({acme, beta}), stateAfter = RecordFile({renamed, beta});
    std::string historyBefore = kHeader + HistoryLine(ContactOf(acme, {2026, 5, 4})) +
                                HistoryLine(ContactOf(beta, {2026, 5, 5})) + HistoryLine(ContactOf(acme, {2026, 5, 6}));
    std::string historyAfter = kHeader + HistoryLine(Moved(ContactOf(acme, {2026, 5, 4}), renamed)) +
                               HistoryLine(ContactOf(beta, {2026, 5, 5})) +
                               HistoryLine(Moved(ContactOf(acme, {2026, 5, 6}), renamed));

    void Prepare(const testing::TempDirectory& dir) const {
        for (const char* leftover : {kHistoryWorkFile, kHistoryJobFile}) fs::remove(leftover);
        dir.Write("IL.DAT", stateBefore);
        dir.Write(kHistoryFile, historyBefore);
    }
    void Run(FileIo& with) const {
        RecordBytes shown = PackRecord(acme);
        SaveShopEdit(with, "IL.DAT", 1, shown, renamed);
    }
    // "" when both are old or both new.
    std::string Wrong(const testing::TempDirectory& dir) const {
        const std::string state = dir.Read("IL.DAT"), history = dir.Read(kHistoryFile);
        const bool old = state == stateBefore && history == historyBefore;
        const bool now = state == stateAfter && history == historyAfter;
        if (old || now) return "";
        return std::string("record ") + (state == stateBefore ? "old" : state == stateAfter ? "new" : "altered") +
               ", history " + (history == historyBefore ? "old" : history == historyAfter ? "new" : "altered");
    }
};

TEST_F(ShopEditTest, StoppedDeadAtAnyCallTheNextStartLeavesRecordAndHistoryBothOldOrBothNew) {
    const RenameSweep sweep;
    std::vector<testing::IoEvent> log;
    {
        sweep.Prepare(dir);
        FaultyFileIo probe(posix);
        sweep.Run(probe);
        ASSERT_EQ(sweep.Wrong(dir), "");
        ASSERT_EQ(dir.Read("IL.DAT"), sweep.stateAfter);
        log = probe.log();
    }
    int old = 0, now = 0;
    for (long k = 1; k <= static_cast<long>(log.size()); ++k) {
        // A stopped program's descriptors are closed all the same.
        if (log[static_cast<std::size_t>(k - 1)].call == IoCall::Close) continue;
        SCOPED_TRACE("stopped before call " + std::to_string(k));
        sweep.Prepare(dir);
        FaultyFileIo stopping(posix);
        stopping.skipSync = true;
        stopping.CrashAt(k);
        EXPECT_THROW(sweep.Run(stopping), testing::SimulatedCrash);
        // The next start of the program or of any command.
        ASSERT_EQ(FinishUnfinishedChange(posix), LockOutcome::Held);
        EXPECT_EQ(sweep.Wrong(dir), "");
        EXPECT_FALSE(dir.Exists(kHistoryJobFile));
        old += dir.Read("IL.DAT") == sweep.stateBefore;
        now += dir.Read("IL.DAT") == sweep.stateAfter;
    }
    // Stops came before the job was whole and after it.
    EXPECT_GT(old, 3);
    EXPECT_GT(now, 3);
}

TEST_F(ShopEditTest, EveryCallFailingInTurnLeavesRecordAndHistoryBothOldOrBothNew) {
    const RenameSweep sweep;
    long calls = 0;
    {
        sweep.Prepare(dir);
        FaultyFileIo probe(posix);
        sweep.Run(probe);
        calls = probe.calls();
    }
    int failures = 0;
    for (long k = 1; k <= calls; ++k) {
        for (const int error : {EIO, ENOSPC}) {
            SCOPED_TRACE("call " + std::to_string(k) + " failing with " + std::to_string(error));
            sweep.Prepare(dir);
            FaultyFileIo failing(posix);
            failing.skipSync = true;
            failing.FailAt(k, error);
            try {
                sweep.Run(failing);
            } catch (const FatalError&) {
                ++failures;
            }
            EXPECT_EQ(sweep.Wrong(dir), "");
            EXPECT_FALSE(dir.Exists(kHistoryWorkFile));
            // Told as failed, the edit is not saved: nothing for the next
            // start to complete behind the user's back.
            if (dir.Read("IL.DAT") == sweep.stateBefore) {
                EXPECT_FALSE(dir.Exists(kHistoryJobFile));
            }
        }
    }
    EXPECT_GT(failures, 10);
}

TEST(HistoryJobText, AJobReadsBackAsWrittenAndACutOffOneIsNone) {
    HistoryJob job;
    job.kind = HistoryJob::Kind::NewKey;
    job.device = 2049;
    job.inode = 1234567;
    job.ids = {{"urn:uuid:886313e1-3b8a-5372-9b90-0c9aee199e5d", std::string("x \x01 ,\"\0", 6)}, {"", "y"}};
    RecordBytes before{}, after{};
    before.fill('\0');
    after.fill('\xFF');
    job.records = {{"IL.DAT", 17, before, after}};
    const std::string text = JobText(job);
    EXPECT_EQ(ParseJobText(text), job);
    for (std::size_t cut = 0; cut < text.size(); ++cut) EXPECT_FALSE(ParseJobText(text.substr(0, cut))) << cut;
    HistoryJob contacts;
    contacts.historySize = 98765;
    contacts.records = job.records;
    EXPECT_EQ(ParseJobText(JobText(contacts)), contacts);
}

}  // namespace
}  // namespace vocatrek
