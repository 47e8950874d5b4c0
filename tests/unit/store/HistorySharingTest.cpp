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
