// The work files of the outputs the command line replaces whole: a
// leftover of a stopped export that nobody holds is removed by the next
// export of the same name; one held (a live export's) is kept, and so is
// anything else (another name, another pattern, a link, a FIFO, a folder).
// A work file taken by another export's clean-up in the moment between
// its making and its lock is noticed, and another is made.

#include "store/files/WorkFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "store/files/OutputFile.h"
#include "store/files/FullIo.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/Files.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

namespace fs = std::filesystem;

// The folder of the test, open as an export opens it.
struct Folder {
    int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ~Folder() { ::close(fd); }
};

bool IsOutCsv(std::string_view name) { return name == "out.csv"; }

TEST(WorkFileTest, OnlyAnUnheldWorkFileOfTheNameIsRemoved) {
    testing::TempDirectory dir;
    testing::Elsewhere outside;
    testing::WriteFile((outside.path / "target").string(), "outside");
    struct Case {
        std::string name;
        std::function<void(const std::string&)> make;
        bool removed;
    };
    auto file = [&](const std::string& name) { dir.Write(name, "left"); };
    int held = -1;
    const Case cases[] = {
        {".out.csv.AbC123", file, true},
        {".out.csv.HeLd99",
         [&](const std::string& name) {
             file(name);
             // A live export's: its lock is held.
             held = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
             ASSERT_EQ(::flock(held, LOCK_EX), 0);
         },
         false},
        {"out.csv", file, false},
        {".out.csv.bak", file, false},
        {".out.csv.AbC1234", file, false},
        {"out.csv.AbC123", file, false},
        {".other.csv.AbC123", file, false},
        {".out.csv.LiNk00", [&](const std::string& name) { fs::create_symlink(outside.path / "target", name); }, false},
        {".out.csv.FiFo00", [](const std::string& name) { ASSERT_EQ(::mkfifo(name.c_str(), 0644), 0); }, false},
        {".out.csv.DiR000", [](const std::string& name) { fs::create_directory(name); }, false},
    };
    for (const Case& c : cases) ASSERT_NO_FATAL_FAILURE(c.make(c.name)) << c.name;
    PosixFileIo io;
    Folder folder;
    RemoveLeftWorkFiles(io, folder.fd, "out.csv", IsOutCsv);
    for (const Case& c : cases) EXPECT_EQ(!fs::exists(fs::symlink_status(c.name)), c.removed) << c.name;
    EXPECT_EQ(testing::ReadFile((outside.path / "target").string()), "outside");
    ::close(held);
}

TEST(WorkFileTest, AWorkFileTakenByAnotherExportsCleanUpBeforeItsLockIsMadeAgain) {
    testing::TempDirectory dir;
    dir.Write("out.csv", "old");
    PosixFileIo posix;
    testing::FaultyFileIo io(posix);
    Folder folder;
    // Between the making of the first work file and its lock, another
    // export of out.csv clears up: nobody holds the new file yet.
    int cleanUps = 0;
    io.onCall = [&](const testing::IoEvent& e) {
        if (e.call == testing::IoCall::Flock && cleanUps++ == 0) {
            PosixFileIo other;
            RemoveLeftWorkFiles(other, folder.fd, "out.csv", IsOutCsv);
        }
    };
    FileStatus old;
    ASSERT_EQ(posix.LinkStatus("out.csv", old), 0);
    WorkFile file(io, folder.fd, "out.csv", "out.csv", &old);
    io.onCall = nullptr;
    WriteAll(io, file.fd(), file.shown(), "new", 3, 0);
    file.Commit();
    EXPECT_EQ(dir.Read("out.csv"), "new");
    // The first one made was gone once locked: a second was made.
    EXPECT_EQ(io.Count(testing::IoCall::OpenAt), 2);
    EXPECT_EQ(std::distance(fs::directory_iterator("."), {}), 1);
}

TEST(WorkFileTest, TheNextExportOfAFileRemovesTheWorkFileAStoppedOneLeft) {
    testing::TempDirectory dir;
    dir.Write("out.csv", "old");
    dir.Write(".out.csv.Stop01", "half writ");
    dir.Write(".out.csv.Live01", "being written");
    const int live = ::open(".out.csv.Live01", O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    PosixFileIo io;
    {
        OutputFile file(io, dir.path() + "/out.csv");
        WriteAll(io, file.fd(), file.name(), "new", 3);
        file.Commit();
    }
    EXPECT_EQ(dir.Read("out.csv"), "new");
    EXPECT_FALSE(dir.Exists(".out.csv.Stop01"));
    EXPECT_EQ(dir.Read(".out.csv.Live01"), "being written");
    ::close(live);
}

}  // namespace
}  // namespace vocatrek
