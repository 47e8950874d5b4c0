// `export --format vdir`: the folder made, one card a shop under its
// UUID; an export again touches no unchanged card (its inode and time
// stay) and rewrites only the one whose text changed; stale cards go
// only when they carry Vocatrek's mark and belong to a state read
// through, so other files, other states (--state) and a state file
// passed over keep theirs; a link under a card's name is not followed.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "cli/commands/ExportCommand.h"
#include "cli/vcard/ShopUuids.h"
#include "platform/FatalError.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

namespace fs = std::filesystem;
using testing::RecordFile;
using testing::Shop;

struct Exported {
    int status;
    std::string out, err;
};

Exported ExportVdir(const std::string& dir, std::vector<std::string> states = {}) {
    PosixFileIo io;
    std::ostringstream out, err;
    ExportOptions options;
    options.format = ExportFormat::Vdir;
    options.outputFile = dir;
    options.states = std::move(states);
    const int status = RunExport(io, options, out, err);
    return {status, out.str(), err.str()};
}

std::string UuidOf(const std::string& code, const JobShopRecord& shop) {
    return ShopUuids().Next(code, PackRecord(shop));
}

// Each file of the folder, by name, with its inode.
std::map<std::string, ino_t> Inodes(const std::string& dir) {
    std::map<std::string, ino_t> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        struct stat status {};
        ::stat(entry.path().c_str(), &status);
        files[entry.path().filename().string()] = status.st_ino;
    }
    return files;
}

time_t ModifiedAt(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mtime;
}

void SetOld(const std::string& path) {
    const timeval old[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimes(path.c_str(), old);
}

TEST(VdirExportTest, OneCardAShopInAFolderMadeWithItsParents) {
    testing::TempDirectory data;
    data.Write("IL.DAT", RecordFile({Shop("ACME CAD"), Shop("GONE", "Y"), Shop("ZETA DRAFTING")}));
    data.Write("TX.DAT", RecordFile({Shop("LONE STAR")}));
    const Exported run = ExportVdir("cards/shops");
    EXPECT_EQ(run.status, kDone) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, "3 cards in cards/shops: 3 added, 0 rewritten, 0 unchanged, 0 removed\n");
    const std::map<std::string, ino_t> files = Inodes("cards/shops");
    ASSERT_EQ(files.size(), 3u);
    const std::string acme = "cards/shops/" + UuidOf("IL", Shop("ACME CAD")) + ".vcf";
    const std::string card = data.Read(acme);
    EXPECT_NE(card.find("UID:urn:uuid:" + UuidOf("IL", Shop("ACME CAD")) + "\r\n"), std::string::npos) << card;
    EXPECT_NE(card.find("CATEGORIES:Vocatrek,IL\r\nX-VOCATREK-STATE:IL\r\n"), std::string::npos) << card;
    EXPECT_TRUE(data.Exists("cards/shops/" + UuidOf("TX", Shop("LONE STAR")) + ".vcf"));
}

TEST(VdirExportTest, AnExportAgainRewritesOnlyTheCardWhoseTextChanged) {
    testing::TempDirectory data;
    JobShopRecord acme = Shop("ACME CAD");
    data.Write("IL.DAT", RecordFile({acme, Shop("ZETA DRAFTING")}));
    ASSERT_EQ(ExportVdir("cards").status, kDone);
    for (const auto& [name, inode] : Inodes("cards")) SetOld("cards/" + name);
    const std::map<std::string, ino_t> before = Inodes("cards");

    const Exported same = ExportVdir("cards");
    EXPECT_EQ(same.out, "2 cards in cards: 0 added, 0 rewritten, 2 unchanged, 0 removed\n");
    EXPECT_EQ(Inodes("cards"), before);
    for (const auto& [name, inode] : before) EXPECT_EQ(ModifiedAt("cards/" + name), 1000000000) << name;

    acme[Field::Phone] = "(217) 555-0111";
    data.Write("IL.DAT", RecordFile({acme, Shop("ZETA DRAFTING")}));
    const Exported edited = ExportVdir("cards");
    EXPECT_EQ(edited.out, "2 cards in cards: 0 added, 1 rewritten, 1 unchanged, 0 removed\n");
    const std::string acmeFile = UuidOf("IL", acme) + ".vcf";
    const std::map<std::string, ino_t> after = Inodes("cards");
    ASSERT_EQ(after.size(), 2u);
    for (const auto& [name, inode] : after) EXPECT_EQ(inode == before.at(name), name != acmeFile) << name;
    EXPECT_NE(data.Read("cards/" + acmeFile).find("TEL;TYPE=WORK,VOICE:(217) 555-0111\r\n"), std::string::npos);
}

TEST(VdirExportTest, OnlyStaleCardsWithTheMarkOfAStateReadThroughAreRemoved) {
    testing::TempDirectory data;
    data.Write("IL.DAT", RecordFile({Shop("ACME CAD"), Shop("ZETA DRAFTING")}));
    data.Write("TX.DAT", RecordFile({Shop("LONE STAR")}));
    ASSERT_EQ(ExportVdir("cards").status, kDone);
    const std::string zeta = UuidOf("IL", Shop("ZETA DRAFTING")) + ".vcf";
    const std::string lone = UuidOf("TX", Shop("LONE STAR")) + ".vcf";
    // The user's own files: a card without the mark, a note, a card of ours
    // under another extension, and a stale card of ours.
    data.Write("cards/friend.vcf", "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:1\r\nFN:Friend\r\nEND:VCARD\r\n");
    data.Write("cards/notes.txt", "X-VOCATREK-STATE:IL\r\n");
    data.Write("cards/kept.vcf.bak", data.Read("cards/" + zeta));
    data.Write("cards/renamed-shop.vcf", data.Read("cards/" + zeta));

    // Zeta deleted, Lone Star renamed: only Illinois is exported.
    data.Write("IL.DAT", RecordFile({Shop("ACME CAD"), Shop("ZETA DRAFTING", "Y")}));
    data.Write("TX.DAT", RecordFile({Shop("LONE STAR RENAMED")}));
    const Exported illinois = ExportVdir("cards", {"IL"});
    EXPECT_EQ(illinois.out, "1 card in cards: 0 added, 0 rewritten, 1 unchanged, 2 removed\n");
    EXPECT_FALSE(data.Exists("cards/" + zeta));
    EXPECT_FALSE(data.Exists("cards/renamed-shop.vcf"));
    for (const std::string& kept : {std::string("friend.vcf"), std::string("notes.txt"), std::string("kept.vcf.bak"), lone})
        EXPECT_TRUE(data.Exists("cards/" + kept)) << kept;

    // Texas passed over (its file cannot be read): its card stays; the
    // export says so and fails.
    fs::remove("TX.DAT");
    fs::create_directory("TX.DAT");
    const Exported passedOver = ExportVdir("cards");
    EXPECT_EQ(passedOver.status, kFailed);
    EXPECT_NE(passedOver.err.find("TX.DAT"), std::string::npos) << passedOver.err;
    EXPECT_TRUE(data.Exists("cards/" + lone));
    // Texas read again: the renamed shop is a new card, the old one goes.
    fs::remove("TX.DAT");
    data.Write("TX.DAT", RecordFile({Shop("LONE STAR RENAMED")}));
    const Exported all = ExportVdir("cards");
    EXPECT_EQ(all.out, "2 cards in cards: 1 added, 0 rewritten, 1 unchanged, 1 removed\n");
    EXPECT_FALSE(data.Exists("cards/" + lone));
    EXPECT_TRUE(data.Exists("cards/friend.vcf"));
}

TEST(VdirExportTest, ALinkUnderACardsNameIsReplacedNotFollowed) {
    testing::TempDirectory data;
    data.Write("IL.DAT", RecordFile({Shop("ACME CAD")}));
    data.Write("elsewhere.txt", "not a card");
    fs::create_directory("cards");
    const std::string card = "cards/" + UuidOf("IL", Shop("ACME CAD")) + ".vcf";
    fs::create_symlink("../elsewhere.txt", card);
    const Exported run = ExportVdir("cards");
    EXPECT_EQ(run.out, "1 card in cards: 0 added, 1 rewritten, 0 unchanged, 0 removed\n");
    EXPECT_EQ(data.Read("elsewhere.txt"), "not a card");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(card)));
}

TEST(VdirExportTest, AFolderThatCannotBeMadeIsOneLine) {
    testing::TempDirectory data;
    data.Write("IL.DAT", RecordFile({Shop("ACME CAD")}));
    data.Write("plain-file", "x");
    struct Case {
        std::string dir, message;
    };
    const Case cases[] = {
        {"plain-file", "vocatrek: cannot make plain-file: a file of that name is there"},
        {"plain-file/cards", "vocatrek: cannot make plain-file/cards: Not a directory"},
    };
    for (const Case& c : cases) {
        try {
            ExportVdir(c.dir);
            ADD_FAILURE() << c.dir;
        } catch (const FatalError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

}  // namespace
}  // namespace vocatrek::cli
