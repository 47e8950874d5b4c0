// The lock rule: a change of a state file that is a link locks the data
// directory and the link target's directory, each once, in one order
// whatever the order asked; while another copy holds one, nothing is held
// and the waiter is asked; a link pointed elsewhere meanwhile is followed.

#include "store/files/StateFileLock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/FaultyFileIo.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

namespace fs = std::filesystem;
using testing::IoCall;
using testing::IoEvent;

// Whether another open of directory finds its lock held.
bool Held(const fs::path& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

struct Linked {
    testing::TempDirectory dir;
    fs::path here = fs::canonical(dir.path());
    fs::path common = here / "cm", other = here / "cm2";
    Linked() {
        fs::create_directory(common);
        fs::create_directory(other);
        dir.Write("cm/CA.DAT", "");
        dir.Write("cm2/CA.DAT", "");
        dir.Write("TX.DAT", "");
        fs::create_symlink("cm/CA.DAT", "CA.DAT");
        fs::create_symlink("TX.DAT", "SAME.DAT");  // a link into the data directory itself
    }
};

// Says yes n times, pausing by letting the other copy go at the last.
struct CountingWaiter : LockWaiter {
    int asked = 0, yes = 0;
    std::string directory;
    std::function<void()> atLast;
    bool KeepWaiting(const std::string& d) override {
        directory = d;
        if (++asked > yes) return false;
        if (asked == yes && atLast) atLast();
        return true;
    }
};

TEST(StateFileLock, ALinkedStateFileLocksBothDirectoriesEachOnceInOneOrder) {
    Linked l;
    PosixFileIo disk;
    std::vector<std::vector<std::string>> orders;
    for (const std::vector<std::string>& files : {std::vector<std::string>{"CA.DAT", "TX.DAT", "SAME.DAT"},
                                                  std::vector<std::string>{"SAME.DAT", "TX.DAT", "CA.DAT"}}) {
        testing::FaultyFileIo io(disk);
        StateFileLock lock(io);
        ASSERT_EQ(lock.Take(files), LockOutcome::Held);
        EXPECT_TRUE(Held(l.here));
        EXPECT_TRUE(Held(l.common));
        std::vector<std::string> locked;
        for (const IoEvent& e : io.log())
            if (e.call == IoCall::Flock) locked.push_back(e.path);
        EXPECT_EQ(locked.size(), 2u) << "a directory locked twice would wait for itself";
        orders.push_back(locked);
        const std::size_t ca = files[0] == "CA.DAT" ? 0 : 2;
        EXPECT_EQ(lock.place(ca).replaced, (l.common / "CA.DAT").string());
        EXPECT_EQ(lock.place(ca).Beside("!!DONE!!.SRT"), (l.common / "!!DONE!!.SRT").string());
        lock.Release();
        EXPECT_FALSE(Held(l.here));
        EXPECT_FALSE(Held(l.common));
    }
    EXPECT_EQ(orders[0], orders[1]);
}

TEST(StateFileLock, WhileAnotherCopyHoldsALockNothingIsHeldAndTheWaiterIsAsked) {
    for (bool gaveUp : {true, false}) {
        SCOPED_TRACE(gaveUp ? "the waiter gives up" : "the other copy lets go");
        Linked l;
        const int other = ::open(l.common.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(::flock(other, LOCK_EX), 0);
        CountingWaiter waiter;
        waiter.yes = gaveUp ? 2 : 3;
        bool dataDirectoryHeldWhileAsked = false;
        waiter.atLast = [&] {
            dataDirectoryHeldWhileAsked = Held(l.here);
            if (!gaveUp) ::flock(other, LOCK_UN);
        };
        if (gaveUp) waiter.atLast = [&] { dataDirectoryHeldWhileAsked = Held(l.here); };
        PosixFileIo io;
        StateFileLock lock(io);
        const std::vector<std::string> files = {"CA.DAT"};
        EXPECT_EQ(lock.Take(files, &waiter), gaveUp ? LockOutcome::GaveUp : LockOutcome::Held);
        EXPECT_FALSE(dataDirectoryHeldWhileAsked);
        EXPECT_EQ(waiter.directory, l.common.string());
        EXPECT_EQ(waiter.asked, 3);
        if (!gaveUp) lock.Release();
        EXPECT_FALSE(Held(l.here));
        ::close(other);
    }
}

TEST(StateFileLock, ALinkPointedElsewhereWhileTheLocksWereTakenIsFollowed) {
    Linked l;
    PosixFileIo disk;
    testing::FaultyFileIo io(disk);
    io.onCall = [&, moved = false](const IoEvent& e) mutable {
        if (moved || e.call != IoCall::Flock) return;
        moved = true;
        fs::remove("CA.DAT");
        fs::create_symlink("cm2/CA.DAT", "CA.DAT");
    };
    StateFileLock lock(io);
    const std::vector<std::string> files = {"CA.DAT"};
    ASSERT_EQ(lock.Take(files), LockOutcome::Held);
    EXPECT_EQ(lock.place(0).replaced, (l.other / "CA.DAT").string());
    EXPECT_TRUE(Held(l.other));
    EXPECT_FALSE(Held(l.common));
    lock.Release();
}

}  // namespace
}  // namespace vocatrek
