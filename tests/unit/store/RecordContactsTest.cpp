// Recording that listed shops were contacted: the history's lines, the
// Last Sent dates set or left, one re-sort per state file changed, all
// under one taking of the locks; shops changed by another copy meanwhile;
// a failing re-sort; giving up on a held lock.

#include "store/history/RecordContacts.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "store/changes/CompactStateFile.h"
#include "store/changes/RecordChanges.h"
#include "store/history/HistoryJob.h"
#include "store/history/HistoryReader.h"
#include "platform/FatalError.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/ReadPlaces.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

using testing::FaultyFileIo;
using testing::IoCall;
using testing::RecordFile;

const CalendarDate kToday{2026, 5, 7};

JobShopRecord SentOn(const std::string& name, const std::string& date, const std::string& status = "N") {
    JobShopRecord shop = testing::Shop(name, status);
    shop[Field::LastSent1] = date.substr(0, 2);
    shop[Field::LastSent2] = date.substr(2, 2);
    shop[Field::LastSent3] = date.substr(4, 2);
    return shop;
}

std::string LastSentOf(const std::string& file, const std::string& name) {
    for (std::size_t at = 0; at + kRecordBytes <= file.size(); at += kRecordBytes) {
        RecordBytes bytes;
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), kRecordBytes, bytes.begin());
        const JobShopRecord r = UnpackRecord(bytes);
        if (r[Field::Name].substr(0, name.size()) == name && r[Field::Name].find_first_not_of(' ', name.size()) == std::string::npos)
            return r[Field::LastSent1] + r[Field::LastSent2] + r[Field::LastSent3] + r[Field::Status];
    }
    return "missing";
}

class RecordContactsTest : public ::testing::Test {
protected:
    testing::TempDirectory dir;
    PosixFileIo posix;
    FaultyFileIo io{posix};

    // The shop as a list showed it: record n of the file as it is now.
    ContactedShop Listed(const std::string& stateFile, std::int16_t n) const {
        const std::string file = dir.Read(stateFile);
        ContactedShop shop{stateFile, n, {}};
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>((n - 1) * kRecordBytes), kRecordBytes,
                    shop.shown.begin());
        return shop;
    }
    std::vector<std::string> HistoryNames() const {
        std::vector<std::string> names;
        for (const Contact& c : ParseContactHistory(dir.Read(kHistoryFile)).contacts)
            names.push_back(c.shop.state + " " + c.shop.name + " " + std::string(MethodName(c.method)) + " " +
                            IsoDate(c.date));
        return names;
    }
};

TEST_F(RecordContactsTest, AMailingSetsLastSentWhereNoLaterDateIsHeldAndResortsEachStateOnce) {
    dir.Write("IL.DAT", RecordFile({SentOn("OLD", "010226"), SentOn("NEVER", "      "), SentOn("LATER", "060126"),
                                    SentOn("SAME", "050726"), SentOn("BROKEN", "99AB99"), SentOn("UNLISTED", "010101")}));
    dir.Write("TX.DAT", RecordFile({SentOn("LONE STAR", "123125")}));
    dir.Write("CA.DAT", RecordFile({SentOn("LATE ONLY", "123126")}));
    const std::vector<ContactedShop> shops = {Listed("IL.DAT", 1), Listed("IL.DAT", 2), Listed("TX.DAT", 1),
                                              Listed("IL.DAT", 3), Listed("IL.DAT", 4), Listed("IL.DAT", 5),
                                              Listed("CA.DAT", 1)};
    const ContactsRecorded r = RecordContacts(io, shops, kToday, ContactMethod::Mail, "labels");
    EXPECT_EQ(r.outcome, RecordingOutcome::Recorded);
    EXPECT_EQ(r.contacts, 7);
    EXPECT_EQ(r.lastSentSet, 4);
    EXPECT_EQ(r.vanished, 0);
    EXPECT_FALSE(r.resortFailed);
    EXPECT_EQ(r.resorted, (std::vector<std::string>{"IL.DAT", "TX.DAT"})) << "CA.DAT held a later date";

    const std::string il = dir.Read("IL.DAT");
    EXPECT_EQ(LastSentOf(il, "OLD"), "050726N");
    EXPECT_EQ(LastSentOf(il, "NEVER"), "050726N");
    EXPECT_EQ(LastSentOf(il, "LATER"), "060126N");
    EXPECT_EQ(LastSentOf(il, "SAME"), "050726N");
    EXPECT_EQ(LastSentOf(il, "BROKEN"), "050726N");
    EXPECT_EQ(LastSentOf(il, "UNLISTED"), "010101N");
    EXPECT_EQ(testing::NamesIn(il), (std::vector<std::string>{"BROKEN", "LATER", "NEVER", "OLD", "SAME", "UNLISTED"}))
        << "re-sorted";
    EXPECT_EQ(LastSentOf(dir.Read("TX.DAT"), "LONE STAR"), "050726N");
    EXPECT_EQ(dir.Read("CA.DAT"), RecordFile({SentOn("LATE ONLY", "123126")}));
    EXPECT_EQ(io.Count(IoCall::Rename, "!!DONE!!.SRT"), 2);

    EXPECT_EQ(HistoryNames(), (std::vector<std::string>{
                                  "IL OLD Mail 2026-05-07", "IL NEVER Mail 2026-05-07", "TX LONE STAR Mail 2026-05-07",
                                  "IL LATER Mail 2026-05-07", "IL SAME Mail 2026-05-07", "IL BROKEN Mail 2026-05-07",
                                  "CA LATE ONLY Mail 2026-05-07"}));
    // The fields as listed, the note on every line.
    const ContactHistory history = ParseContactHistory(dir.Read(kHistoryFile));
    EXPECT_EQ(history.contacts.front().phone, "(217) 555-0100");
    EXPECT_EQ(history.contacts.back().note, "labels");

    // Each shop's bytes afterwards, in the order given: what finds it in
    // the re-sorted file.
    ASSERT_EQ(r.now.size(), shops.size());
    const std::string expectedNow[] = {"050726N", "050726N", "050726N", "060126N", "050726N", "050726N", "123126N"};
    for (std::size_t k = 0; k < shops.size(); ++k) {
        const JobShopRecord now = UnpackRecord(r.now[k]);
        EXPECT_EQ(now[Field::LastSent1] + now[Field::LastSent2] + now[Field::LastSent3] + now[Field::Status],
                  expectedNow[k]) << k;
        const std::string file = dir.Read(shops[k].stateFile);
        EXPECT_NE(file.find(std::string(r.now[k].begin(), r.now[k].end())), std::string::npos) << k << ": not in the file";
    }
}

TEST_F(RecordContactsTest, EverythingHappensUnderOneTakingOfTheLocks) {
    dir.Write("IL.DAT", RecordFile({SentOn("A", "      ")}));
    dir.Write("TX.DAT", RecordFile({SentOn("B", "      ")}));
    RecordContacts(io, std::vector{Listed("IL.DAT", 1), Listed("TX.DAT", 1)}, kToday, ContactMethod::Fax, "");
    long lastFlock = 0, firstWrite = 0;
    for (std::size_t k = 0; k < io.log().size(); ++k) {
        if (io.log()[k].call == IoCall::Flock) lastFlock = static_cast<long>(k);
        if (io.log()[k].call == IoCall::WriteAt && firstWrite == 0) firstWrite = static_cast<long>(k);
    }
    EXPECT_LT(lastFlock, firstWrite) << "a lock was taken again after the work began";
    EXPECT_EQ(io.Count(IoCall::WriteAt, kHistoryFile), 1) << "both lines in one write";
}

TEST_F(RecordContactsTest, ACallWithoutAResumeOnlyWritesTheHistory) {
    const std::string il = RecordFile({SentOn("OLD", "010226")});
    dir.Write("IL.DAT", il);
    for (const ContactMethod method : {ContactMethod::Phone, ContactMethod::Visit, ContactMethod::Interview,
                                       ContactMethod::Other}) {
        const ContactsRecorded r = RecordContacts(io, std::vector{Listed("IL.DAT", 1)}, kToday, method, "");
        EXPECT_EQ(r.contacts, 1);
        EXPECT_EQ(r.lastSentSet, 0);
        EXPECT_TRUE(r.resorted.empty());
    }
    EXPECT_EQ(dir.Read("IL.DAT"), il);
    EXPECT_EQ(io.Count(IoCall::WriteAt, "IL.DAT"), 0);
    EXPECT_EQ(HistoryNames().size(), 4u);
}

TEST_F(RecordContactsTest, ShopsAreFoundByTheirBytesAfterAnotherCopyChangedTheFile) {
    dir.Write("IL.DAT", RecordFile({SentOn("AAA", "      "), SentOn("BBB", "      "), SentOn("CCC", "      "),
                                    SentOn("DDD", "      ")}));
    const std::vector<ContactedShop> shops = {Listed("IL.DAT", 2), Listed("IL.DAT", 3), Listed("IL.DAT", 4)};
    // Meanwhile the other copy deleted AAA (so everything moved up one) and edited CCC.
    ASSERT_EQ(MarkRecordDeleted(posix, "IL.DAT", 1, Listed("IL.DAT", 1).shown).outcome,
              ChangeOutcome::Saved);
    CompactStateFile(posix, "IL.DAT");
    JobShopRecord edited = SentOn("CCC", "      ");
    edited[Field::Misc] = "EDITED BY THE OTHER COPY";
    ASSERT_EQ(ReplaceRecord(posix, "IL.DAT", 2, shops[1].shown, edited).outcome, ChangeOutcome::Saved);

    const ContactsRecorded r = RecordContacts(io, shops, kToday, ContactMethod::Email, "");
    EXPECT_EQ(r.contacts, 2);
    EXPECT_EQ(r.lastSentSet, 2);
    EXPECT_EQ(r.vanished, 1);
    EXPECT_EQ(r.recorded, (std::vector<bool>{true, false, true}));
    const std::string il = dir.Read("IL.DAT");
    EXPECT_EQ(LastSentOf(il, "BBB"), "050726N");
    EXPECT_EQ(LastSentOf(il, "CCC"), "      N") << "the other copy's edit stands";
    EXPECT_EQ(LastSentOf(il, "DDD"), "050726N");
    EXPECT_NE(il.find("EDITED BY THE OTHER COPY"), std::string::npos);
    // The changed shop's line would name it as it no longer is: it is
    // left for the user, told, to record again.
    EXPECT_EQ(HistoryNames(), (std::vector<std::string>{"IL BBB E-mail 2026-05-07", "IL DDD E-mail 2026-05-07"}));
}

TEST_F(RecordContactsTest, ALockedShopKeepsItsLockAndADeletedOneIsLeft) {
    dir.Write("IL.DAT", RecordFile({SentOn("LOCKED", "      ", "D"), SentOn("GOING", "      ", "Y")}));
    const ContactsRecorded r =
        RecordContacts(io, std::vector{Listed("IL.DAT", 1), Listed("IL.DAT", 2)}, kToday, ContactMethod::Mail, "");
    EXPECT_EQ(r.lastSentSet, 1);
    EXPECT_EQ(LastSentOf(dir.Read("IL.DAT"), "LOCKED"), "050726D");
    EXPECT_EQ(LastSentOf(dir.Read("IL.DAT"), "GOING"), "missing") << "the re-sort dropped it";
}

TEST_F(RecordContactsTest, AFailingResortIsReportedAndLeavesEveryChangeSaved) {
    dir.Write("IL.DAT", RecordFile({SentOn("ZZZ", "      "), SentOn("AAA", "010101")}));
    const std::vector<ContactedShop> shops = {Listed("IL.DAT", 1)};
    long rename = 0;
    {
        FaultyFileIo probe(posix);
        const std::string il = dir.Read("IL.DAT");
        RecordContacts(probe, shops, kToday, ContactMethod::Mail, "");
        for (std::size_t k = 0; k < probe.log().size(); ++k)
            if (probe.log()[k].call == IoCall::Rename) rename = static_cast<long>(k) + 1;
        dir.Write("IL.DAT", il);
        std::remove(kHistoryFile);
    }
    ASSERT_GT(rename, 0);
    FaultyFileIo failing(posix);
    failing.FailAt(rename, ENOSPC);
    const ContactsRecorded r = RecordContacts(failing, shops, kToday, ContactMethod::Mail, "");
    ASSERT_TRUE(r.resortFailed);
    EXPECT_EQ(r.resortFailed->operation, "rename");
    EXPECT_TRUE(r.resorted.empty());
    EXPECT_EQ(r.lastSentSet, 1);
    // Saved where it stood, not yet sorted; the work files gone.
    EXPECT_EQ(testing::NamesIn(dir.Read("IL.DAT")), (std::vector<std::string>{"ZZZ", "AAA"}));
    EXPECT_EQ(LastSentOf(dir.Read("IL.DAT"), "ZZZ"), "050726N");
    EXPECT_EQ(HistoryNames().size(), 1u);
    EXPECT_FALSE(dir.Exists("!!TEMP!!.SRT"));
    EXPECT_FALSE(dir.Exists("!!DONE!!.SRT"));
}

// Gives up the first time it is asked.
struct GiveUp : LockWaiter {
    int asked = 0;
    bool KeepWaiting(const std::string&) override {
        ++asked;
        return false;
    }
};

TEST_F(RecordContactsTest, GivingUpOnAHeldLockChangesNothing) {
    const std::string il = RecordFile({SentOn("AAA", "      ")});
    dir.Write("IL.DAT", il);
    const int held = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    GiveUp waiter;
    const ContactsRecorded r = RecordContacts(io, std::vector{Listed("IL.DAT", 1)}, kToday, ContactMethod::Mail, "", &waiter);
    ::close(held);
    EXPECT_EQ(r.outcome, RecordingOutcome::GaveUp);
    EXPECT_EQ(waiter.asked, 1);
    EXPECT_EQ(dir.Read("IL.DAT"), il);
    EXPECT_FALSE(dir.Exists(kHistoryFile));
}

TEST_F(RecordContactsTest, DeletingAShopKeepsItsLines) {
    dir.Write("IL.DAT", RecordFile({SentOn("AAA", "      "), SentOn("BBB", "      ")}));
    const ContactedShop aaa = Listed("IL.DAT", 1);
    RecordContacts(io, std::vector{aaa}, kToday, ContactMethod::Phone, "asked for Pat");
    const std::string history = dir.Read(kHistoryFile);
    ASSERT_EQ(MarkRecordDeleted(posix, "IL.DAT", 1, aaa.shown).outcome, ChangeOutcome::Saved);
    CompactStateFile(posix, "IL.DAT");
    EXPECT_EQ(testing::NamesIn(dir.Read("IL.DAT")), std::vector<std::string>{"BBB"});
    EXPECT_EQ(dir.Read(kHistoryFile), history);
}

TEST_F(RecordContactsTest, TheSameLineIsNotRecordedTwiceOnADay) {
    dir.Write("IL.DAT", RecordFile({SentOn("AAA", "      "), SentOn("BBB", "      ")}));
    RecordContacts(io, std::vector{Listed("IL.DAT", 1)}, kToday, ContactMethod::Mail, "labels");
    CalendarDate tomorrow = kToday;
    ++tomorrow.day;
    struct Case {
        const char* what;
        CalendarDate date;
        ContactMethod method;
        const char* note;
        int recorded, already;
    };
    const Case cases[] = {
        {"the same again", kToday, ContactMethod::Mail, "labels", 1, 1},
        {"another note", kToday, ContactMethod::Mail, "letter", 2, 0},
        {"another method", kToday, ContactMethod::Phone, "labels", 2, 0},
        {"another day", tomorrow, ContactMethod::Mail, "labels", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Listed afresh: the Last Sent of AAA is set now.
        const ContactsRecorded r =
            RecordContacts(io, std::vector{Listed("IL.DAT", 1), Listed("IL.DAT", 2)}, c.date, c.method, c.note);
        EXPECT_EQ(r.contacts, c.recorded);
        EXPECT_EQ(r.alreadyRecorded, c.already);
        EXPECT_EQ(r.recorded, (std::vector<bool>{true, true}));
    }
    EXPECT_EQ(HistoryNames().size(), 1u + 1 + 2 + 2 + 2);
}

// A long history (many of the reader's blocks) whose one line of the shop
// for the day is its first: the duplicate is still found, the file read
// once, a block at a time (the old way held it whole, twice), and only
// the new line written.
TEST_F(RecordContactsTest, ADuplicateFarFromTheEndIsFoundReadingALongHistoryOnceABlockAtATime) {
    dir.Write("IL.DAT", RecordFile({SentOn("AAA", "      "), SentOn("BBB", "      ")}));
    RecordContacts(io, std::vector{Listed("IL.DAT", 1)}, kToday, ContactMethod::Mail, "labels");
    std::string history = dir.Read(kHistoryFile);
    const RecordBytes other = PackRecord(testing::Shop("OTHER WORKS"));
    const RecordBytes aaa = Listed("IL.DAT", 1).shown;
    CalendarDate later = kToday;
    for (int k = 0; history.size() < 12 * HistoryReader::kBlockBytes; ++k) {
        later.day = k % 28 + 1;
        // Its other lines: of other days, and ones naming its Id elsewhere.
        ContactDetails naming;
        if (k % 1000 == 7) naming.reference = ShopIdOf("IL", aaa);
        const bool itsOwn = k % 1000 == 500 && later.day != kToday.day;
        history += HistoryLine(ContactWith("IL", itsOwn ? aaa : other, later, ContactMethod::Mail, "labels", naming));
    }
    dir.Write(kHistoryFile, history);

    struct Case {
        const char* what;
        const char* note;
        int recorded, already;
    };
    const Case cases[] = {{"the same again", "labels", 0, 1}, {"another note", "letter", 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = dir.Read(kHistoryFile);
        testing::ReadPlacesFileIo reads{posix};
        const ContactsRecorded r =
            RecordContacts(reads, std::vector{Listed("IL.DAT", 1)}, kToday, ContactMethod::Mail, c.note);
        EXPECT_EQ(r.contacts, c.recorded);
        EXPECT_EQ(r.alreadyRecorded, c.already);
        const std::string after = dir.Read(kHistoryFile);
        ASSERT_GE(after.size(), before.size());
        EXPECT_EQ(after.substr(0, before.size()), before);
        const std::string line =
            HistoryLine(ContactWith("IL", aaa, kToday, ContactMethod::Mail, c.note, {}, ShopIdOf("IL", aaa)));
        EXPECT_EQ(after.substr(before.size()), c.recorded == 1 ? line : "");

        std::size_t total = 0, largest = 0;
        for (const testing::ReadPlace& place : reads.places()) {
            if (!place.path.ends_with(kHistoryFile)) continue;
            total += place.bytes;
            largest = std::max(largest, place.bytes);
        }
        EXPECT_LE(largest, HistoryReader::kBlockBytes) << "read a block at a time, never held whole";
        // The lines once, the head's block once more when the locks are
        // taken, the start and end an append looks at.
        EXPECT_GE(total, before.size());
        EXPECT_LE(total, before.size() + HistoryReader::kBlockBytes + 8192);
    }
}

// P then Y over five shops of two states, as the sweeps see it: every
// shop gets its line and its Last Sent, or none does.
struct BulkSweep {
    std::string il = RecordFile({SentOn("ZED", "      "), SentOn("ALPHA", "010126"), SentOn("MID", "      "),
                                 SentOn("KEEP", "123126")});
    std::string tx = RecordFile({SentOn("LONE", "      "), SentOn("STAR", "020226")});
    std::vector<std::pair<std::string, std::int16_t>> listed = {{"IL.DAT", 1}, {"TX.DAT", 1}, {"IL.DAT", 2},
                                                                {"IL.DAT", 3}, {"TX.DAT", 2}};

    void Prepare(const testing::TempDirectory& dir) const {
        for (const char* leftover : {kHistoryFile, kHistoryJobFile, "!!TEMP!!.SRT", "!!DONE!!.SRT"})
            std::remove(leftover);
        dir.Write("IL.DAT", il);
        dir.Write("TX.DAT", tx);
    }
    // "" when every listed shop has exactly lines line(s) of the day and
    // its Last Sent set (lines 1), or none has and nothing changed (0).
    static std::string Wrong(const testing::TempDirectory& dir, int lines);

    // The shops as the list shows them: record n of each file as it is now.
    std::vector<ContactedShop> Shops(const testing::TempDirectory& dir) const {
        std::vector<ContactedShop> shops;
        for (const auto& [file, n] : listed) {
            const std::string bytes = dir.Read(file);
            ContactedShop shop{file, n, {}};
            std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>((n - 1) * kRecordBytes), kRecordBytes,
                        shop.shown.begin());
            shops.push_back(shop);
        }
        return shops;
    }
    // The calls of a run without a fault, from a fresh start.
    std::vector<testing::IoEvent> Probe(const testing::TempDirectory& dir, FileIo& disk) const {
        Prepare(dir);
        FaultyFileIo probe(disk);
        RecordContacts(probe, Shops(dir), kToday, ContactMethod::Mail, "labels");
        EXPECT_EQ(Wrong(dir, 1), "") << "the run without a fault";
        return probe.log();
    }
};

std::string BulkSweep::Wrong(const testing::TempDirectory& dir, int lines) {
    const ContactHistory history = ParseContactHistory(dir.Read(kHistoryFile));
    std::string wrong;
    if (!history.problems.empty()) wrong += "history lines passed over; ";
    for (const char* name : {"ZED", "LONE", "ALPHA", "MID", "STAR"}) {
        const long n = std::count_if(history.contacts.begin(), history.contacts.end(), [&](const Contact& c) {
            return c.shop.name == name && c.date == kToday;
        });
        if (n != lines) wrong += std::string(name) + " has " + std::to_string(n) + " lines; ";
        const std::string file = dir.Read(std::string(name) == "LONE" || std::string(name) == "STAR" ? "TX.DAT" : "IL.DAT");
        const std::string sent = LastSentOf(file, name).substr(0, 6);
        if ((sent == "050726") != (lines == 1)) wrong += std::string(name) + " sent " + sent + "; ";
    }
    if (LastSentOf(dir.Read("IL.DAT"), "KEEP") != "123126N") wrong += "an unlisted shop changed; ";
    return wrong;
}

TEST_F(RecordContactsTest, StoppedDeadAtAnyCallAndDoneAgainEveryShopHasOneLineAndItsLastSent) {
    const BulkSweep sweep;
    const std::vector<testing::IoEvent> log = sweep.Probe(dir, posix);
    int none = 0, all = 0;
    for (long k = 1; k <= static_cast<long>(log.size()); ++k) {
        if (log[static_cast<std::size_t>(k - 1)].call == IoCall::Close) continue;
        SCOPED_TRACE("stopped before call " + std::to_string(k) + " (" + testing::NameOf(log[static_cast<std::size_t>(k - 1)].call) +
                     " " + log[static_cast<std::size_t>(k - 1)].path + ")");
        sweep.Prepare(dir);
        const std::vector<ContactedShop> listed = sweep.Shops(dir);
        FaultyFileIo stopping(posix);
        stopping.skipSync = true;
        stopping.CrashAt(k);
        EXPECT_THROW(RecordContacts(stopping, listed, kToday, ContactMethod::Mail, "labels"), testing::SimulatedCrash);
        ASSERT_EQ(FinishUnfinishedChange(posix), LockOutcome::Held);
        const bool done = BulkSweep::Wrong(dir, 1).empty();
        EXPECT_TRUE(done || BulkSweep::Wrong(dir, 0).empty()) << BulkSweep::Wrong(dir, 0);
        (done ? all : none) += 1;
        // The user, told nothing, lists the shops again and says Y again.
        CompactStateFile(posix, "IL.DAT");
        CompactStateFile(posix, "TX.DAT");
        std::vector<ContactedShop> again;
        for (const char* name : {"ZED", "LONE", "ALPHA", "MID", "STAR"}) {
            const std::string file = std::string(name) == "LONE" || std::string(name) == "STAR" ? "TX.DAT" : "IL.DAT";
            for (std::int16_t n = 1; n <= static_cast<std::int16_t>(dir.Read(file).size() / kRecordBytes); ++n)
                if (testing::NamesIn(dir.Read(file))[static_cast<std::size_t>(n - 1)] == name) again.push_back(Listed(file, n));
        }
        ASSERT_EQ(again.size(), 5u);
        RecordContacts(posix, again, kToday, ContactMethod::Mail, "labels");
        EXPECT_EQ(BulkSweep::Wrong(dir, 1), "") << "after the redo";
    }
    EXPECT_GT(none, 5);
    EXPECT_GT(all, 5);
}

TEST_F(RecordContactsTest, EveryCallFailingInTurnRecordsAllOrNothing) {
    const BulkSweep sweep;
    const std::vector<testing::IoEvent> log = sweep.Probe(dir, posix);
    const long calls = static_cast<long>(log.size());
    int failed = 0;
    for (long k = 1; k <= calls; ++k) {
        for (const int error : {EIO, ENOSPC}) {
            SCOPED_TRACE("call " + std::to_string(k) + " (" + testing::NameOf(log[static_cast<std::size_t>(k - 1)].call) +
                         " " + log[static_cast<std::size_t>(k - 1)].path + ") failing with " + std::to_string(error));
            sweep.Prepare(dir);
            const std::vector<ContactedShop> listed = sweep.Shops(dir);
            FaultyFileIo failing(posix);
            failing.skipSync = true;
            failing.FailAt(k, error);
            bool told = false;
            try {
                told = RecordContacts(failing, listed, kToday, ContactMethod::Mail, "labels").resortFailed.has_value();
            } catch (const FatalError&) {
                told = true;
                // Told as failed: none of it is recorded, and nothing is
                // left for the next start to do; but for the close of the
                // data directory as the locks go, when all is done.
                const bool lastClose = k == calls && log.back().call == IoCall::Close && log.back().path == ".";
                if (!lastClose) {
                    EXPECT_EQ(BulkSweep::Wrong(dir, 0), "");
                }
                EXPECT_FALSE(dir.Exists(kHistoryJobFile));
            }
            failed += told;
            EXPECT_TRUE(BulkSweep::Wrong(dir, 0).empty() || BulkSweep::Wrong(dir, 1).empty());
        }
    }
    EXPECT_GT(failed, 20);
}

}  // namespace
}  // namespace vocatrek
