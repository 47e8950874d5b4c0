// The file of export -o: replaced only when complete, keeping its mode;
// through a link the link's file is replaced; a device is written where
// it is; a failure leaves the old file as it was and nothing beside it.

#include "store/files/OutputFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/FatalError.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

void WriteThrough(OutputFile& file, const std::string& bytes) {
    ASSERT_EQ(::write(file.fd(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

std::size_t Entries(const std::string& dir) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(OutputFileTest, TheOldFileStaysWholeUntilTheNewOneIsCompleteAndKeepsItsMode) {
    testing::TempDirectory dir;
    PosixFileIo io;
    dir.Write("backup.csv", "old");
    ASSERT_EQ(::chmod("backup.csv", 0640), 0);
    {
        OutputFile file(io, "backup.csv");
        WriteThrough(file, "new");
        EXPECT_EQ(dir.Read("backup.csv"), "old");
        EXPECT_EQ(Entries(dir.path()), 2u);
        // Left without Commit (a failure on the way): the old file stays.
    }
    EXPECT_EQ(dir.Read("backup.csv"), "old");
    EXPECT_EQ(Entries(dir.path()), 1u);
    {
        OutputFile file(io, "backup.csv");
        WriteThrough(file, "new");
        file.Commit();
    }
    EXPECT_EQ(dir.Read("backup.csv"), "new");
    struct stat st {};
    ASSERT_EQ(::stat("backup.csv", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(dir.path()), 1u);
}

TEST(OutputFileTest, ALinksFileIsReplacedTheLinkKeptAndADeviceIsWrittenWhereItIs) {
    testing::TempDirectory dir;
    PosixFileIo io;
    std::filesystem::create_directory("real");
    dir.Write("real/shops.csv", "old");
    ASSERT_EQ(::symlink("real/shops.csv", "link.csv"), 0);
    {
        OutputFile file(io, "link.csv");
        WriteThrough(file, "new");
        file.Commit();
    }
    EXPECT_TRUE(std::filesystem::is_symlink("link.csv"));
    EXPECT_EQ(dir.Read("real/shops.csv"), "new");
    {
        OutputFile file(io, "/dev/null");
        WriteThrough(file, "gone");
        file.Commit();
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(OutputFileTest, AFileThatCannotBeMadeIsOneFailureNamingIt) {
    testing::TempDirectory dir;
    PosixFileIo io;
    try {
        OutputFile file(io, "no-such-dir/out.csv");
        ADD_FAILURE() << "made a file in a directory that is not there";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.Message(), "vocatrek: cannot write no-such-dir/out.csv: No such file or directory");
    }
}

}  // namespace
}  // namespace vocatrek
