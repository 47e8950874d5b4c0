// A shop's lines found by searching the history's bytes for its Id: the
// same contacts, in the same order with the same line numbers, as the
// history read whole gives, whatever the blocks cut; the lines that
// only name the Id elsewhere, the damaged, too long and torn ones, left
// out as the whole reading leaves them out; and which file was read.

#include "store/history/ShopLines.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "store/history/HistoryChanges.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

const std::string kHeader(kHistoryHeader);

RecordBytes ShopNamed(const std::string& name) { return PackRecord(testing::Shop(name)); }

std::string LineOf(const RecordBytes& shop, int day, std::string_view note, const std::string& id = {},
                   const ContactDetails& details = {}) {
    return HistoryLine(ContactWith("IL", shop, {2026, 3, day % 28 + 1}, ContactMethod::Phone, note, details, id));
}

std::vector<std::string> Notes(const std::vector<Contact>& contacts) {
    std::vector<std::string> notes;
    for (const Contact& c : contacts) notes.push_back(c.note);
    return notes;
}

// ACME and its twin among 2,000 lines of others, with lines that hold
// ACME's Id but are no contact of it.
struct LongHistory {
    LongHistory() {
        const RecordBytes acme = ShopNamed("ACME CAD");
        const RecordBytes other = ShopNamed("OTHER WORKS");
        ids = {ShopIdOf("IL", acme), ShopIdOf("IL", acme, 2)};
        bytes = kHeader + "\r\n";
        for (int k = 0; k < 2000; ++k) {
            if (k % 397 == 5) bytes += LineOf(acme, k, "acme " + std::to_string(k));
            if (k % 601 == 9) bytes += LineOf(acme, k, "twin " + std::to_string(k), ids[1]);
            if (k == 700) {
                ContactDetails naming;
                naming.reference = ids[0];
                bytes += LineOf(other, k, "names acme", {}, naming);
            }
            if (k == 800) bytes += "2026-03-01,IL,\"ACME CAD,broken quote," + ids[0] + "\r\n";
            if (k == 900) bytes += std::string(70000, 'x') + "," + ids[0] + "\r\n";
            if (k == 1000) bytes += "\r\n";
            bytes += LineOf(other, k, "other " + std::to_string(k));
        }
        const std::string torn = LineOf(acme, 3, "torn acme");
        bytes += torn.substr(0, torn.size() - 2);
    }
    std::vector<std::string> ids;
    std::string bytes;
};

TEST(ShopLinesTest, TheShopsAndItsTwinsLinesAreFoundAsTheWholeReadingFindsThemWhereverBlocksCut) {
    testing::TempDirectory dir;
    const LongHistory history;
    dir.Write(kHistoryFile, history.bytes);
    PosixFileIo io;
    const std::vector<Contact> whole = ShopHistory(ReadContactHistory(io), history.ids);
    ASSERT_EQ(whole.size(), 6u + 4u) << "six of ACME's own, four of its twin";
    for (const std::size_t block : {std::size_t{1}, std::size_t{97}, std::size_t{4096}, HistoryReader::kBlockBytes}) {
        const ShopLines found = ReadShopLines(io, history.ids, block);
        EXPECT_TRUE(found.head.present);
        EXPECT_EQ(found.contacts, whole) << block;
        EXPECT_EQ(Notes(ReadShopLines(io, {history.ids[1]}, block).contacts),
                  (std::vector<std::string>{"twin 610", "twin 1812", "twin 9", "twin 1211"}))
            << block;
    }
    for (const Contact& c : whole) EXPECT_TRUE(c.note.starts_with("acme") || c.note.starts_with("twin")) << c.note;
    EXPECT_TRUE(ReadShopLines(io, {ShopIdOf("IL", ShopNamed("NOBODY"))}).contacts.empty());
}

TEST(ShopLinesTest, AFileOfTheEarlierColumnsIsFoundByEachLinesKey) {
    testing::TempDirectory dir;
    dir.Write(kHistoryFile, std::string(kEarlierHistoryHeader) + "\r\n" +
                                "2026-05-04,IL,ACME CAD,62701,Mail,first,,,,,\r\n"
                                "2026-05-05,IL,ZETA,62701,Mail,zeta,,,,,\r\n"
                                "2026-05-06,IL,ACME CAD,62701,Phone,second,,,,,\r\n");
    PosixFileIo io;
    const ShopLines found = ReadShopLines(io, {ShopIdOfKey({"IL", "ACME CAD", "62701"})});
    EXPECT_TRUE(found.head.earlierColumns);
    EXPECT_EQ(Notes(found.contacts), (std::vector<std::string>{"second", "first"}));
}

TEST(ShopLinesTest, AMissingFileHasNoneAndTheFileReadIsTheOneAChangeWouldLeaveUnlessItChanged) {
    testing::TempDirectory dir;
    PosixFileIo io;
    EXPECT_FALSE(ReadShopLines(io, {"urn:uuid:x"}).head.present);

    const RecordBytes acme = ShopNamed("ACME CAD");
    ASSERT_EQ(AppendContact(io, ContactWith("IL", acme, {2026, 5, 4}, ContactMethod::Mail, "one")),
              HistoryOutcome::Saved);
    const ShopLines read = ReadShopLines(io, {ShopIdOf("IL", acme)});
    ASSERT_EQ(read.contacts.size(), 1u);
    FileStatus now;
    ASSERT_EQ(io.PathStatus(kHistoryFile, now), 0);
    EXPECT_TRUE(SameFile(now, read.file));

    // The same bytes, their change set back a second: another change.
    struct stat st {};
    ASSERT_EQ(stat(kHistoryFile, &st), 0);
    st.st_mtim.tv_sec -= 1;
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, kHistoryFile, times, 0), 0);
    ASSERT_EQ(io.PathStatus(kHistoryFile, now), 0);
    EXPECT_FALSE(SameFile(now, read.file));
    // Another file of the same bytes, and the same file longer.
    FileStatus moved = read.file;
    moved.inode += 1;
    EXPECT_FALSE(SameFile(moved, read.file));
    ASSERT_EQ(AppendContact(io, ContactWith("IL", acme, {2026, 5, 5}, ContactMethod::Mail, "two")),
              HistoryOutcome::Saved);
    ASSERT_EQ(io.PathStatus(kHistoryFile, now), 0);
    EXPECT_NE(now.size, read.file.size);
    EXPECT_FALSE(SameFile(now, read.file));
}

}  // namespace
}  // namespace vocatrek
