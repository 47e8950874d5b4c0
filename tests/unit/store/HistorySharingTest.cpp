// Two copies of the program at one contact history. Appending: copy B's
// line comes at every call of copy A's append. Recording against a
// rename: another copy renames the shop at every call of a contact's
// recording, and no line is ever left under a name no shop has.
//
// Two copies of the program appending to one contact history. Copy B's
// append comes just before each call of copy A's in turn, so every
// interleaving is tried and each is the same on every run: where A holds
// the lock, B finds it held (B's waiter gives up and B appends again once
// A is done); elsewhere B's line goes first. Either way both lines are
// there, whole. One case lets B wait on the lock on a thread of its own
// while A writes. Negative control: a B that takes no lock, coming
// between A's look at the file's end and A's write, is overwritten.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <thread>

#include "store/history/HistoryChanges.h"
#include "store/history/RecordContacts.h"
#include "store/history/ShopEdit.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/PassThroughFileIo.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

using testing::FaultyFileIo;
using testing::IoCall;
using testing::IoEvent;

const std::string kHeader = std::string(kHistoryHeader) + "\r\n";

Contact ContactOf(const std::string& name, const std::string& note) {
    return ContactWith("IL", PackRecord(testing::Shop(name)), {2026, 5, 7}, ContactMethod::Mail, note);
}

const Contact kFromA = ContactOf("ALPHA FROM COPY A", "a short note");
const Contact kFromB = ContactOf("BRAVO FROM COPY B", "a note of copy B that is longer than A's");
const std::string kBefore = kHeader + HistoryLine(ContactOf("EARLIER", ""));

// Gives up at once, noting that the lock was held.
struct NoteAndGiveUp : LockWaiter {
    bool found = false;
    bool KeepWaiting(const std::string&) override {
        found = true;
        return false;
    }
};

// B's work, done once, just before A's call number k.
void BeforeCall(FaultyFileIo& a, long k, std::function<void()> b) {
    a.onCall = [&a, k, b](const IoEvent&) {
        if (a.calls() == k) b();
    };
}

std::vector<std::string> Names(const ContactHistory& history) {
    std::vector<std::string> names;
    for (const Contact& c : history.contacts) names.push_back(c.shop.name);
    return names;
}

TEST(HistorySharing, AtEveryCallOfOneCopysAppendTheOtherCopysLineIsKeptWholeAndNothingIsMixed) {
    testing::TempDirectory dir;
    PosixFileIo posix;
    long calls = 0;
    {
        dir.Write(kHistoryFile, kBefore);
        FaultyFileIo probe(posix);
        AppendContact(probe, kFromA);
        calls = probe.calls();
    }
    int bFirst = 0, bWaited = 0;
    for (long k = 1; k <= calls; ++k) {
        SCOPED_TRACE("B's append just before A's call " + std::to_string(k));
        dir.Write(kHistoryFile, kBefore);
        FaultyFileIo a(posix);
        NoteAndGiveUp bWaiter;
        PosixFileIo bIo;
        BeforeCall(a, k, [&] { AppendContact(bIo, kFromB, &bWaiter); });
        ASSERT_EQ(AppendContact(a, kFromA), HistoryOutcome::Saved);
        if (bWaiter.found) {
            ++bWaited;
            ASSERT_EQ(AppendContact(bIo, kFromB), HistoryOutcome::Saved);
        } else {
            ++bFirst;
        }
        const std::string after = dir.Read(kHistoryFile);
        const ContactHistory read = ParseContactHistory(after);
        EXPECT_TRUE(read.problems.empty()) << after;
        const std::vector<std::string> expected =
            bWaiter.found ? std::vector<std::string>{"EARLIER", "ALPHA FROM COPY A", "BRAVO FROM COPY B"}
                          : std::vector<std::string>{"EARLIER", "BRAVO FROM COPY B", "ALPHA FROM COPY A"};
        EXPECT_EQ(Names(read), expected);
        EXPECT_EQ(after.size(), kBefore.size() + HistoryLine(kFromA).size() + HistoryLine(kFromB).size());
    }
    // Both ways of meeting happened: B before A took the lock, and B while A held it.
    EXPECT_GT(bFirst, 0);
    EXPECT_GT(bWaited, 0);
}

TEST(HistorySharing, ACopyWaitingForTheLockAppendsAfterTheOtherCopysLine) {
    testing::TempDirectory dir;
    dir.Write(kHistoryFile, kBefore);
    PosixFileIo posix;
    FaultyFileIo a(posix);
    std::promise<bool> foundHeld;
    std::thread other;
    a.onCall = [&, started = false](const IoEvent& e) mutable {
        if (started || e.call != IoCall::WriteAt) return;
        started = true;
        other = std::thread([&] {
            PosixFileIo disk;
            FaultyFileIo b(disk);
            b.onCall = [&, told = false](const IoEvent& be) mutable {
                if (told || be.call != IoCall::Flock) return;
                told = true;
                const int probe = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                const bool held = ::flock(probe, LOCK_EX | LOCK_NB) != 0;
                ::close(probe);
                foundHeld.set_value(held);
            };
            AppendContact(b, kFromB);  // blocks until A lets go
        });
        // A writes only once B has found the lock taken.
        EXPECT_TRUE(foundHeld.get_future().get()) << "the append did not hold the lock";
    };
    AppendContact(a, kFromA);
    other.join();
    EXPECT_EQ(dir.Read(kHistoryFile), kBefore + HistoryLine(kFromA) + HistoryLine(kFromB));
}

// A contact with ACME, shown before another copy renames it to ACME TWO
// (with the history's lines): the rename comes just before each call of
// the recording in turn, or, where the recording holds the lock, right
// after it. Either the contact is recorded before the rename, whose
// follow then moves its line too, or the recording finds the shop gone
// and records nothing; never a line under the old name.
TEST(HistorySharing, AContactRecordedWhileAnotherCopyRenamesTheShopIsNeverLeftUnderTheOldName) {
    testing::TempDirectory dir;
    PosixFileIo posix;
    const JobShopRecord acme = testing::Shop("ACME"), beta = testing::Shop("BETA");
    JobShopRecord renamed = acme;
    renamed[Field::Name] = "ACME TWO";
    const std::string state = testing::RecordFile({acme, beta});
    const std::string history =
        kHeader + HistoryLine(ContactWith("IL", PackRecord(acme), {2026, 5, 1}, ContactMethod::Phone, "first"));
    const ContactedShop shown{"IL.DAT", 1, PackRecord(acme)};
    long calls = 0;
    {
        dir.Write("IL.DAT", state);
        dir.Write(kHistoryFile, history);
        FaultyFileIo probe(posix);
        RecordContacts(probe, {&shown, 1}, {2026, 5, 7}, ContactMethod::Mail, "");
        calls = probe.calls();
    }
    int recordedFirst = 0, foundGone = 0;
    for (long k = 1; k <= calls; ++k) {
        SCOPED_TRACE("the rename just before call " + std::to_string(k) + " of the recording");
        dir.Write("IL.DAT", state);
        dir.Write(kHistoryFile, history);
        FaultyFileIo a(posix);
        PosixFileIo bIo;
        NoteAndGiveUp bWaiter;
        BeforeCall(a, k, [&] { SaveShopEdit(bIo, "IL.DAT", 1, PackRecord(acme), renamed, &bWaiter); });
        const ContactsRecorded r = RecordContacts(a, {&shown, 1}, {2026, 5, 7}, ContactMethod::Mail, "");
        if (bWaiter.found) {
            // B was kept waiting while the Last Sent of ACME was set: its
            // user is told the shop changed, looks again and renames it.
            const JobShopRecord now = testing::RecordsIn(dir.Read("IL.DAT")).front();
            JobShopRecord again = now;
            again[Field::Name] = "ACME TWO";
            ASSERT_EQ(SaveShopEdit(bIo, "IL.DAT", 1, PackRecord(acme), again).change.outcome, ChangeOutcome::Vanished);
            ASSERT_EQ(SaveShopEdit(bIo, "IL.DAT", 1, PackRecord(now), again).change.outcome, ChangeOutcome::Saved);
        }
        ASSERT_EQ(r.outcome, RecordingOutcome::Recorded);
        const ContactHistory read = ParseContactHistory(dir.Read(kHistoryFile));
        EXPECT_TRUE(read.problems.empty());
        // The lines keep the name of the day; their Shop is the renamed shop's Id.
        for (const Contact& c : read.contacts)
            EXPECT_EQ(c.shopId, ShopIdOf("IL", PackRecord(renamed))) << "a line left under the old Id";
        if (r.vanished == 1) {
            ++foundGone;
            EXPECT_EQ(read.contacts.size(), 1u) << "found gone: nothing recorded";
        } else {
            ++recordedFirst;
            EXPECT_EQ(read.contacts.size(), 2u);
        }
    }
    EXPECT_GT(recordedFirst, 0);
    EXPECT_GT(foundGone, 0);
}

// A directory lock that is never taken.
class NoLockIo : public testing::PassThroughFileIo {
public:
    using PassThroughFileIo::PassThroughFileIo;
    int Flock(int, int) override { return 0; }
};

TEST(HistorySharing, WithoutTheLockALineComingBetweenALookAtTheEndAndTheWriteIsOverwritten) {
    testing::TempDirectory dir;
    dir.Write(kHistoryFile, kBefore);
    PosixFileIo posix;
    NoLockIo unlocked(posix);
    FaultyFileIo a(posix);
    a.onCall = [&, done = false](const IoEvent& e) mutable {
        if (done || e.call != IoCall::WriteAt) return;
        done = true;
        AppendContact(unlocked, kFromB);
    };
    AppendContact(a, kFromA);
    const ContactHistory read = ParseContactHistory(dir.Read(kHistoryFile));
    // A wrote where the file ended when it looked: over B's line, whose
    // tail is left as a line of its own that is no contact.
    EXPECT_EQ(Names(read), (std::vector<std::string>{"EARLIER", "ALPHA FROM COPY A"}));
    EXPECT_FALSE(read.problems.empty());
}

}  // namespace
}  // namespace vocatrek
