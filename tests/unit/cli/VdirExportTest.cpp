// `export --format vdir`: the folder made, one card a shop under its
// UUID; an export again touches no unchanged card (its inode and time
// stay) and rewrites only the one whose text changed; stale cards go
// only when they carry Vocatrek's mark and belong to a state read
// through, so other files, other states (--state) and a state file
// passed over keep theirs; a link under a card's name is not followed.
// One export at a time: a second one at any call of the first is refused
// (or waits), and every card is there after both; a link put under a
// card's name at any call of an export is never written through; a FIFO
// or a folder under a card's name is named and passed over; the work
// files a stopped export left are removed by the next.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "cli/commands/ExportCommand.h"
#include "store/records/ShopIds.h"
#include "platform/FatalError.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/Files.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/OtherCopy.h"
#include "tests/support/PassThroughFileIo.h"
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

Exported ExportVdirThrough(FileIo& io, const std::string& dir, bool noWait = false,
                           const PauseFor& pause = SleepFor, std::vector<std::string> states = {}) {
    std::ostringstream out, err;
    ExportOptions options;
    options.format = ExportFormat::Vdir;
    options.outputFile = dir;
    options.states = std::move(states);
    options.noWait = noWait;
    const int status = RunExport(io, options, out, err, {}, pause);
    return {status, out.str(), err.str()};
}

Exported ExportVdir(const std::string& dir, std::vector<std::string> states = {}) {
    PosixFileIo io;
    return ExportVdirThrough(io, dir, false, SleepFor, std::move(states));
}

std::string UuidOf(const std::string& code, const JobShopRecord& shop) {
    return ShopIds().Assign(code, PackRecord(shop));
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

// The same of the cards alone: the files of a card's extension.
std::map<std::string, ino_t> CardInodes(const std::string& dir) {
    std::map<std::string, ino_t> cards = Inodes(dir);
    std::erase_if(cards, [](const auto& file) { return !file.first.ends_with(".vcf"); });
    return cards;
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
    EXPECT_EQ(run.out, "3 cards in cards/shops: 3 added, 0 rewritten, 0 unchanged, 0 removed, 0 taken in\n");
    const std::map<std::string, ino_t> files = CardInodes("cards/shops");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_TRUE(data.Exists("cards/shops/.vocatrek-status"));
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
    const std::map<std::string, ino_t> before = CardInodes("cards");
    const std::map<std::string, ino_t> folder = Inodes("cards");

    const Exported same = ExportVdir("cards");
    EXPECT_EQ(same.out, "2 cards in cards: 0 added, 0 rewritten, 2 unchanged, 0 removed, 0 taken in\n");
    // Not a card touched, nor the status: nothing changed.
    EXPECT_EQ(Inodes("cards"), folder);
    for (const auto& [name, inode] : folder) EXPECT_EQ(ModifiedAt("cards/" + name), 1000000000) << name;

    acme[Field::Phone] = "(217) 555-0111";
    data.Write("IL.DAT", RecordFile({acme, Shop("ZETA DRAFTING")}));
    const Exported edited = ExportVdir("cards");
    EXPECT_EQ(edited.out, "2 cards in cards: 0 added, 1 rewritten, 1 unchanged, 0 removed, 0 taken in\n");
    const std::string acmeFile = UuidOf("IL", acme) + ".vcf";
    const std::map<std::string, ino_t> after = CardInodes("cards");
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
    EXPECT_EQ(illinois.out, "1 card in cards: 0 added, 0 rewritten, 1 unchanged, 2 removed, 0 taken in\n");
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
    EXPECT_EQ(all.out, "2 cards in cards: 1 added, 0 rewritten, 1 unchanged, 1 removed, 0 taken in\n");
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
    EXPECT_EQ(run.out, "1 card in cards: 0 added, 1 rewritten, 0 unchanged, 0 removed, 0 taken in\n");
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

// The shops of Illinois as a first export saw them, and now: a shop
// renamed since (its card is another), one whose phone changed.
const std::vector<JobShopRecord> kShopsBefore = {Shop("ACME CAD"), Shop("OLD NAME"), Shop("ZETA DRAFTING")};
std::vector<JobShopRecord> ShopsNow() {
    std::vector<JobShopRecord> shops = {Shop("ACME CAD"), Shop("NEW NAME"), Shop("ZETA DRAFTING")};
    shops[2][Field::Phone] = "(217) 555-0111";
    return shops;
}

// The card files of the shops, by name.
std::set<std::string> CardNames(const std::vector<JobShopRecord>& shops) {
    std::set<std::string> names;
    for (const JobShopRecord& shop : shops) names.insert(UuidOf("IL", shop) + ".vcf");
    return names;
}

std::set<std::string> NamesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& [name, inode] : Inodes(dir)) names.insert(name);
    return names;
}

// A data directory whose cards a first export wrote, its shops changed
// since.
void ExportedThenChanged(const testing::TempDirectory& data) {
    data.Write("IL.DAT", RecordFile(kShopsBefore));
    ASSERT_EQ(ExportVdir("cards").status, kDone);
    data.Write("IL.DAT", RecordFile(ShopsNow()));
}

// A folder whose lock locks nothing: exports as they were before the
// folder had one.
class FolderLockIgnored : public testing::PassThroughFileIo {
public:
    using PassThroughFileIo::PassThroughFileIo;
    int Flock(int fd, int operation) override {
        return PathOf(fd) == "cards" ? 0 : PassThroughFileIo::Flock(fd, operation);
    }
};

// Export A, which has read the shops as they were, and at its call k the
// shops change and export B runs (giving up at once when the folder is
// held), then B again after A when it was refused. What the folder holds
// at the end, and whether B was refused.
struct TwoExports {
    std::set<std::string> cards;
    bool refused = false;
    bool refusedInOneLine = true;
    bool touchedWhileRefused = false;
    long calls = 0;
};
TwoExports ExportTwiceAtOnce(long k, bool folderLocks) {
    testing::TempDirectory data;
    data.Write("IL.DAT", RecordFile(kShopsBefore));
    EXPECT_EQ(ExportVdir("cards").status, kDone);
    data.Write("cards/notes.txt", "the user's");
    PosixFileIo posix;
    testing::FaultyFileIo counting(posix);
    FolderLockIgnored unlocked(counting);
    FileIo& io = folderLocks ? static_cast<FileIo&>(counting) : unlocked;
    TwoExports result;
    counting.onCall = [&](const testing::IoEvent&) {
        if (counting.calls() != k) return;
        data.Write("IL.DAT", RecordFile(ShopsNow()));
        const std::map<std::string, ino_t> before = Inodes("cards");
        const Exported second = ExportVdirThrough(posix, "cards", true);
        if (second.status == kDone) return;
        result.refused = true;
        result.refusedInOneLine =
            second.err == "vocatrek: another copy of vocatrek is working in cards: nothing exported\n" &&
            second.out.empty() && second.status == kFailed;
        result.touchedWhileRefused = Inodes("cards") != before;
    };
    EXPECT_EQ(ExportVdirThrough(io, "cards").status, kDone) << "call " << k;
    counting.onCall = nullptr;
    result.calls = counting.calls();
    if (result.refused) {
        EXPECT_EQ(ExportVdir("cards").status, kDone);
    }
    result.cards = NamesIn("cards");
    return result;
}

TEST(VdirExportTest, ASecondExportAtAnyCallOfTheFirstIsRefusedWhileItHoldsTheFolderAndNoCardIsLost) {
    std::set<std::string> expected = CardNames(ShopsNow());
    expected.insert("notes.txt");
    expected.insert(".vocatrek-status");
    long refused = 0, points = 0;
    for (long k = 1;; ++k) {
        const TwoExports run = ExportTwiceAtOnce(k, true);
        if (run.calls < k) break;
        ++points;
        EXPECT_EQ(run.cards, expected) << "the second export at call " << k;
        EXPECT_TRUE(run.refusedInOneLine) << "call " << k;
        EXPECT_FALSE(run.touchedWhileRefused) << "call " << k;
        refused += run.refused ? 1 : 0;
    }
    // From the folder's lock to the end of the first, every call.
    EXPECT_GT(refused, 10);

    // Without the folder's lock, the first removes the renamed shop's new
    // card, or writes its old one back.
    long lost = 0, unlockedPoints = 0;
    for (long k = 1;; ++k) {
        const TwoExports run = ExportTwiceAtOnce(k, false);
        if (run.calls < k) break;
        ++unlockedPoints;
        lost += run.cards != expected ? 1 : 0;
    }
    std::cout << "[ figures  ] a second export at each of " << points << " calls: refused at " << refused
              << ", no card lost; without the folder's lock a card lost or stale at " << lost << " of "
              << unlockedPoints << "\n";
    EXPECT_GT(lost, 0) << "the control did not lose a card";
}

TEST(VdirExportTest, AnExportWaitsForTheFolderAndSaysSoAfterASecondOrWithNoWaitFailsAtOnce) {
    testing::TempDirectory data;
    ExportedThenChanged(data);
    const std::map<std::string, ino_t> before = Inodes("cards");
    // Another export holds the folder.
    const testing::OtherCopy other("cards");
    PosixFileIo posix;
    const Exported refused = ExportVdirThrough(posix, "cards", true);
    EXPECT_EQ(refused.status, kFailed);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "vocatrek: another copy of vocatrek is working in cards: nothing exported\n");
    EXPECT_EQ(Inodes("cards"), before);

    // Waiting: told once after a second of tenths, done once let go.
    std::ostringstream told;
    int pauses = 0;
    PosixFileIo io;
    std::ostringstream out, err;
    ExportOptions options;
    options.format = ExportFormat::Vdir;
    options.outputFile = "cards";
    const int status = RunExport(io, options, out, err, {}, [&](int ms) {
        EXPECT_EQ(ms, 100);
        if (++pauses == 15) {
            told << err.str();
            other.Done();
        }
    });
    EXPECT_EQ(status, kDone) << err.str();
    EXPECT_EQ(told.str(), "vocatrek: waiting for another copy of vocatrek to finish with cards\n");
    EXPECT_EQ(err.str(), told.str());
    EXPECT_EQ(out.str(), "3 cards in cards: 1 added, 1 rewritten, 1 unchanged, 1 removed, 0 taken in\n");
}

TEST(VdirExportTest, ALinkPutUnderACardsNameAtAnyCallIsNeverWrittenThrough) {
    const std::set<std::string> names = [] {
        std::set<std::string> all = CardNames(ShopsNow());
        all.merge(CardNames(kShopsBefore));
        return all;
    }();
    long placed = 0;
    for (long k = 1;; ++k) {
        testing::TempDirectory data;
        testing::Elsewhere outside;
        const std::string target = (outside.path / "outside.txt").string();
        testing::WriteFile(target, "not a card");
        ExportedThenChanged(data);
        PosixFileIo posix;
        testing::FaultyFileIo io(posix);
        // Every card's name made a link to the file outside, as another
        // user of the folder could make it, between any two calls.
        io.onCall = [&](const testing::IoEvent&) {
            if (io.calls() != k) return;
            for (const std::string& name : names) {
                fs::create_symlink(target, "cards/.link");
                fs::rename("cards/.link", "cards/" + name);
            }
        };
        const Exported run = ExportVdirThrough(io, "cards");
        if (io.calls() < k) break;
        ++placed;
        EXPECT_EQ(run.status, kDone) << "links at call " << k << ": " << run.err;
        EXPECT_EQ(testing::ReadFile(target), "not a card") << "links at call " << k;
    }
    std::cout << "[ figures  ] links put under " << names.size() << " card names at each of " << placed
              << " calls of an export\n";
    EXPECT_GT(placed, 20);
}

TEST(VdirExportTest, WhatIsNoRegularFileUnderACardsNameIsNamedAndPassedOver) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
        bool (*still)(const fs::path&);
    };
    const Case cases[] = {
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
         [](const fs::path& p) { return fs::is_fifo(p); }},
        {"a folder", [](const std::string& path) { fs::create_directory(path); },
         [](const fs::path& p) { return fs::is_directory(p); }},
    };
    for (const Case& c : cases) {
        testing::TempDirectory data;
        ExportedThenChanged(data);
        // The card to be rewritten, and a name of the user's.
        const std::string zeta = "cards/" + UuidOf("IL", ShopsNow()[2]) + ".vcf";
        fs::remove(zeta);
        ASSERT_NO_FATAL_FAILURE(c.make(zeta)) << c.what;
        ASSERT_EQ(::mkfifo("cards/users.vcf", 0644), 0);
        const Exported run = ExportVdir("cards");
        EXPECT_EQ(run.status, kFailed) << c.what;
        EXPECT_EQ(run.err, "vocatrek: cannot write " + zeta + ": it is not a regular file\n") << c.what;
        EXPECT_EQ(run.out, "2 cards in cards: 1 added, 0 rewritten, 1 unchanged, 1 removed, 0 taken in\n") << c.what;
        EXPECT_TRUE(c.still(zeta)) << c.what;
        EXPECT_TRUE(fs::is_fifo("cards/users.vcf")) << c.what;
        EXPECT_TRUE(data.Exists("cards/" + UuidOf("IL", ShopsNow()[1]) + ".vcf")) << c.what;
    }
}

TEST(VdirExportTest, TheWorkFilesAStoppedExportLeftAreRemovedByTheNext) {
    testing::TempDirectory data;
    ExportedThenChanged(data);
    const std::string card = UuidOf("IL", ShopsNow()[0]) + ".vcf";
    data.Write("cards/." + card + ".Stop01", "BEGIN:VCARD\r\n");
    data.Write("cards/." + card + ".Live01", "BEGIN:VCARD\r\n");
    data.Write("cards/.friend.vcf.Stop01", "the user's");
    data.Write("cards/.notes.txt.Stop01", "the user's");
    const int live = ::open(("cards/." + card + ".Live01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    ASSERT_EQ(ExportVdir("cards").status, kDone);
    EXPECT_FALSE(data.Exists("cards/." + card + ".Stop01"));
    for (const std::string& kept : {"." + card + ".Live01", std::string(".friend.vcf.Stop01"), std::string(".notes.txt.Stop01")})
        EXPECT_TRUE(data.Exists("cards/" + kept)) << kept;
    ::close(live);
}

}  // namespace
}  // namespace vocatrek::cli
