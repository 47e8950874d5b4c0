// The status of a folder of items: its groups written and read back (each
// in UUID order, an entry of a UUID given twice the last one), an item's
// digest of its bytes; none when there is no status, none and damaged
// when the file is not a status of entries of this size.

#include <gtest/gtest.h>

#include <string>

#include "cli/vdir/FolderStatus.h"
#include "tests/support/Files.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

// Another writer never holds the folder in these tests.
struct NeverWait : LockWaiter {
    bool KeepWaiting(const std::string&) override { return false; }
};

Uuid UuidOf(std::uint8_t first) {
    Uuid uuid{};
    uuid[0] = first;
    uuid[15] = static_cast<std::uint8_t>(first ^ 0x5A);
    return uuid;
}

constexpr std::size_t kBase = 5;

// A folder opened and locked for the test.
struct OpenFolder {
    PosixFileIo io;
    NeverWait waiter;
    ItemFolder folder{io, "items", [](std::string_view) { return false; }};
    OpenFolder() { EXPECT_EQ(folder.Begin(waiter), LockOutcome::Held); }
    ~OpenFolder() { folder.Finish(); }
};

TEST(FolderStatusTest, GroupsWrittenAreReadBackInUuidOrder) {
    testing::TempDirectory dir;
    {
        OpenFolder open;
        NewFolderStatus status(open.folder, kBase);
        StatusGroup il(kBase);
        il.Append(UuidOf(9), UuidOf(1), UuidOf(2), "nine ");
        il.Append(UuidOf(3), UuidOf(4), UuidOf(5), "three");
        il.Append(UuidOf(9), UuidOf(6), UuidOf(7), "again");
        StatusGroup tx(kBase);
        tx.Append(UuidOf(1), UuidOf(8), UuidOf(8), "one  ");
        status.Add("IL", il);
        status.Add("TX", tx);
        status.Commit();
    }
    OpenFolder open;
    const FolderStatus read(open.folder, kBase);
    EXPECT_FALSE(read.damaged());
    EXPECT_EQ(read.groups(), (std::vector<std::string>{"IL", "TX"}));
    const StatusGroup il = read.Group("IL");
    ASSERT_EQ(il.size(), 2u);
    EXPECT_EQ(il.uuid(0), UuidOf(3));
    EXPECT_EQ(il.base(0), "three");
    EXPECT_EQ(il.uuid(1), UuidOf(9));
    EXPECT_EQ(il.seen(1), UuidOf(6));
    EXPECT_EQ(il.made(1), UuidOf(7));
    EXPECT_EQ(il.base(1), "again");
    EXPECT_EQ(il.Find(UuidOf(9)), 1u);
    EXPECT_FALSE(il.Find(UuidOf(4)));
    EXPECT_EQ(read.Group("TX").size(), 1u);
    EXPECT_EQ(read.Group("CA").size(), 0u);
}

TEST(FolderStatusTest, NoStatusOrOneThatIsNoneOfThisFolderHoldsNoEntries) {
    struct Case {
        const char* what;
        std::string bytes;  // of the status file; none: no file
        bool damaged;
    };
    const std::string header = std::string("vocatrek status\n") + std::string("\x05\0\0\0", 4);
    const Case cases[] = {
        {"no file", "", false},
        {"another file", "BEGIN:VCARD\r\n", true},
        {"entries of another size", std::string("vocatrek status\n") + std::string("\xBA\0\0\0\0\0\0\0", 8), true},
        {"a group past the end", header + std::string("\x01\0\0\0", 4) + std::string("IL\0\0\0\0\0\0\x09\0\0\0", 12),
         true},
    };
    for (const Case& c : cases) {
        testing::TempDirectory dir;
        std::filesystem::create_directory("items");
        if (!c.bytes.empty()) dir.Write("items/.vocatrek-status", c.bytes);
        OpenFolder open;
        const FolderStatus read(open.folder, kBase);
        EXPECT_EQ(read.damaged(), c.damaged) << c.what;
        EXPECT_TRUE(read.groups().empty()) << c.what;
        EXPECT_EQ(read.Group("IL").size(), 0u) << c.what;
    }
}

TEST(FolderStatusTest, AnItemsDigestIsOfItsBytes) {
    EXPECT_EQ(ItemDigest("BEGIN:VCARD\r\n"), ItemDigest("BEGIN:VCARD\r\n"));
    EXPECT_NE(ItemDigest("BEGIN:VCARD\r\n"), ItemDigest("BEGIN:VCARD\n"));
    EXPECT_NE(ItemDigest(""), ItemDigest(std::string(1, '\0')));
}

}  // namespace
}  // namespace vocatrek::cli
