// Files the program does not own, left in the data directory by someone
// else: links, FIFOs and devices under the names of the work files, the
// state file, and a state file owned by another user (the printer
// spool's are the platform's). Nothing may block, nothing may be written
// outside the directory, and a link stays what it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>

#include "platform/FatalError.h"
#include "store/changes/CompactStateFile.h"
#include "store/changes/RecordChanges.h"
#include "store/records/StateFile.h"
#include "tests/support/Files.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RecordFile;
using testing::Shop;
using testing::WriteFile;

constexpr const char* kState = "AL.DAT";

const std::string kRecords = RecordFile({Shop("ZETA"), Shop("ACME"), Shop("BETA", "Y")});
const std::string kCompacted = RecordFile({Shop("ACME"), Shop("ZETA")});

using testing::Elsewhere;

// What compaction must make of a state file the directory holds in some
// hostile form, and what it must leave.
struct CompactionCase {
    const char* what;
    std::function<void(const Elsewhere&)> prepare;
    // "" when the compaction must succeed, else the start of its message.
    std::string failure;
    std::function<void(const Elsewhere&)> check;
};

TEST(HostileFiles, CompactionNeverFollowsBlocksOnOrWritesThroughWhatItDoesNotOwn) {
    const CompactionCase cases[] = {
        {"the done work file a link to a missing file elsewhere",
         [](const Elsewhere& e) { fs::create_symlink(e.path / "missing", kDoneWorkFile); }, "",
         [](const Elsewhere& e) {
             EXPECT_FALSE(fs::exists(e.path / "missing"));
             EXPECT_FALSE(fs::is_symlink(kState)) << "the state file became a link";
         }},
        {"the done work file a link to an empty file elsewhere",
         [](const Elsewhere& e) {
             WriteFile(e.path / "empty", "");
             fs::create_symlink(e.path / "empty", kDoneWorkFile);
         },
         "",
         [](const Elsewhere& e) {
             EXPECT_EQ(fs::file_size(e.path / "empty"), 0u);
             EXPECT_FALSE(fs::is_symlink(kState));
         }},
        {"the sort work file a link to a file elsewhere",
         [](const Elsewhere& e) {
             WriteFile(e.path / "target", "");
             fs::create_symlink(e.path / "target", kSortWorkFile);
         },
         "", [](const Elsewhere& e) { EXPECT_EQ(fs::file_size(e.path / "target"), 0u) << "records copied out"; }},
        {"the sort work file a FIFO",
         [](const Elsewhere&) { ASSERT_EQ(::mkfifo(kSortWorkFile, 0644), 0); }, "", [](const Elsewhere&) {}},
        {"the done work file a FIFO",
         [](const Elsewhere&) { ASSERT_EQ(::mkfifo(kDoneWorkFile, 0644), 0); }, "", [](const Elsewhere&) {}},
        {"the state file a link to a file elsewhere",
         [](const Elsewhere& e) {
             fs::remove(kState);
             WriteFile(e.path / "AL.DAT", kRecords);
             fs::create_symlink(e.path / "AL.DAT", kState);
         },
         "",
         [](const Elsewhere& e) {
             EXPECT_TRUE(fs::is_symlink(kState)) << "the link was replaced";
             EXPECT_EQ(ReadFile(e.path / "AL.DAT"), kCompacted) << "the target kept the old records";
             EXPECT_FALSE(fs::exists(e.path / kDoneWorkFile));
         }},
        {"the state file a FIFO",
         [](const Elsewhere&) {
             fs::remove(kState);
             ASSERT_EQ(::mkfifo(kState, 0644), 0);
         },
         "vocatrek: cannot open AL.DAT: it is not a regular file", [](const Elsewhere&) {}},
        {"the state file a link to a device",
         [](const Elsewhere&) {
             fs::remove(kState);
             fs::create_symlink("/dev/zero", kState);
         },
         "vocatrek: cannot open AL.DAT: it is not a regular file", [](const Elsewhere&) {}},
        {"the state file a link to nothing",
         [](const Elsewhere& e) {
             fs::remove(kState);
             fs::create_symlink(e.path / "nothing", kState);
         },
         "vocatrek: cannot open AL.DAT: it is a symbolic link to a file that does not exist",
         [](const Elsewhere& e) { EXPECT_FALSE(fs::exists(e.path / "nothing")); }},
    };
    for (const CompactionCase& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDirectory dir;
        Elsewhere elsewhere;
        dir.Write(kState, kRecords);
        c.prepare(elsewhere);
        PosixFileIo io;
        std::string message;
        try {
            CompactStateFile(io, kState);
        } catch (const FatalError& e) {
            message = e.Message();
        }
        EXPECT_EQ(message, c.failure);
        if (c.failure.empty()) {
            EXPECT_EQ(ReadFile(kState), kCompacted);
            EXPECT_FALSE(fs::exists(fs::symlink_status(kSortWorkFile)));
            EXPECT_FALSE(fs::exists(fs::symlink_status(kDoneWorkFile)));
        }
        c.check(elsewhere);
    }
}

TEST(HostileFiles, TheCompactedFileKeepsTheStateFilesModeAndOwner) {
    testing::TempDirectory dir;
    dir.Write(kState, kRecords);
    ASSERT_EQ(::chmod(kState, 0664), 0);
    // Another owner can only be given by the super-user; anyone else
    // checks the mode alone.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(kState, 65534, 65534), 0);
    }
    PosixFileIo io;
    CompactStateFile(io, kState);
    struct stat st{};
    ASSERT_EQ(::stat(kState, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
    EXPECT_EQ(st.st_uid, root ? 65534u : ::geteuid());
    EXPECT_EQ(st.st_gid, root ? 65534u : ::getegid());
    EXPECT_EQ(ReadFile(kState), kCompacted);
}

// The record changes use the same opening: a state file that is no
// regular file stops them before anything is written.
TEST(HostileFiles, ARecordChangeOnAFifoStateFileStopsAtOnce) {
    testing::TempDirectory dir;
    ASSERT_EQ(::mkfifo(kState, 0644), 0);
    PosixFileIo io;
    try {
        AppendRecord(io, kState, Shop("ACME"));
        ADD_FAILURE() << "appended to a FIFO";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.Message(), "vocatrek: cannot open AL.DAT: it is not a regular file");
    }
}


}  // namespace
}  // namespace vocatrek
