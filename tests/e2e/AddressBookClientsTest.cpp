// The cards through address-book programs nobody here wrote, on the demo
// directory: khard lists every card of `export --format vdir` (none
// refused); vdirsyncer syncs the folder to a Radicale server this test
// starts on a local port, and after one shop is edited and the export
// run again exactly one card changes on the server, after one is deleted
// exactly one is gone. Neither is needed to build or test Vocatrek:
// without them the cases are skipped with one line saying so.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <set>

#include "store/records/JobShopRecord.h"
#include "support/RadicaleServer.h"
#include "support/Spawn.h"
#include "support/VdirsyncerPair.h"
#include "tests/support/Files.h"

namespace vocatrek::e2e {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

const std::string kVocatrek = std::string(VOCATREK_BIN_DIR) + "/vocatrek";
const std::string kMkdemo = std::string(VOCATREK_BIN_DIR) + "/mkdemo";

std::size_t CountLines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class AddressBookClients : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing::FreshTestDirectory("cards");
        fs::create_directories(dir / "home");
        const SpawnResult demo = Spawn(Program({kMkdemo, (dir / "data").string()}));
        ASSERT_EQ(demo.exitCode, 0) << demo.err;
        // The shops the export lists: those not marked deleted.
        for (const auto& entry : fs::directory_iterator(dir / "data")) {
            const std::string file = ReadFile(entry.path());
            for (std::size_t at = 0; at + kRecordBytes <= file.size(); at += kRecordBytes)
                if (file[at + kRecordBytes - 1] != 'Y') ++shops;
        }
    }
    void TearDown() override { fs::remove_all(dir); }

    SpawnResult Vocatrek(std::vector<std::string> args) {
        args.insert(args.begin(), {kVocatrek, "-d", (dir / "data").string()});
        return Spawn(Program(args));
    }
    // A program of the system with a home of the test's own.
    std::vector<std::string> Home() const { return OwnHome(dir / "home"); }
    SpawnResult Client(std::vector<std::string> argv) { return Spawn(ProgramAtHome(std::move(argv), dir / "home")); }
    std::string ExportCards() {
        const SpawnResult run = Vocatrek({"export", "--format", "vdir", "-o", (dir / "cards").string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return run.out;
    }
    // The first shop of a state file not marked deleted changed in place,
    // as the program would.
    void ChangeShop(const std::string& state, std::size_t offset, const std::string& bytes) {
        const fs::path file = dir / "data" / (state + ".DAT");
        std::string data = ReadFile(file);
        std::size_t at = 0;
        while (at + kRecordBytes <= data.size() && data[at + kRecordBytes - 1] == 'Y') at += kRecordBytes;
        ASSERT_LE(at + kRecordBytes, data.size()) << state;
        data.replace(at + offset, bytes.size(), bytes);
        WriteFile(file, data);
    }

    fs::path dir;
    std::size_t shops = 0;
};

// The cards a server holds: its files, by name, with their text.
std::map<std::string, std::string> CardsIn(const fs::path& collection) {
    std::map<std::string, std::string> cards;
    for (const auto& entry : fs::directory_iterator(collection))
        if (entry.is_regular_file() && entry.path().filename().string().front() != '.')
            cards[entry.path().filename().string()] = ReadFile(entry.path());
    return cards;
}

TEST_F(AddressBookClients, KhardListsEveryCardOfTheDemoDirectory) {
    if (FindProgram("khard").empty()) GTEST_SKIP() << "khard is not installed: the cards are not shown to it";
    ExportCards();
    WriteFile(dir / "khard.conf", "[addressbooks]\n[[vocatrek]]\npath = " + (dir / "cards").string() +
                                     "\n[general]\ndebug = no\n[vcard]\nskip_unparsable = no\n");
    const SpawnResult list = Client({"khard", "-c", (dir / "khard.conf").string(), "list", "--parsable"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    // A card khard refuses is told on standard error.
    EXPECT_EQ(list.err, "");
    EXPECT_EQ(CountLines(list.out), shops) << list.out;
    std::set<std::string> uids;
    for (std::size_t at = 0; at < list.out.size();) {
        const std::size_t end = list.out.find('\n', at);
        uids.insert(list.out.substr(at, list.out.find('\t', at) - at));
        at = end + 1;
    }
    EXPECT_EQ(uids.size(), shops);
    EXPECT_EQ(uids.begin()->rfind("urn:uuid:", 0), 0u) << *uids.begin();
    std::cout << "khard listed " << CountLines(list.out) << " of " << shops << " cards, refused none\n";
}

TEST_F(AddressBookClients, VdirsyncerCarriesEachChangeOfTheFolderToARadicaleServerCardByCard) {
    for (const char* program : {"vdirsyncer", "radicale"})
        if (FindProgram(program).empty())
            GTEST_SKIP() << program << " is not installed: the cards are not synced to a server";
    // The address book on the server, as Radicale lays it out.
    const fs::path collection = RadicaleServer::Collection(dir / "server", "test", "contacts", "VADDRESSBOOK");
    RadicaleServer server(dir / "server", dir / "radicale.log");
    ASSERT_TRUE(server.WaitUntilItAnswers()) << server.log();

    EXPECT_EQ(ExportCards(), std::to_string(shops) + " cards in " + (dir / "cards").string() + ": " +
                                 std::to_string(shops) + " added, 0 rewritten, 0 unchanged, 0 removed, 0 taken in\n");
    // The configuration of the README's "On your phone", on this server.
    const VdirsyncerPair vdirsyncer(dir, {.pair = "vocatrek", .folder = dir / "cards", .fileext = ".vcf",
                                          .remoteType = "carddav",
                                          .url = "http://127.0.0.1:" + std::to_string(server.port()) + "/test/contacts/",
                                          .conflict = "a wins"},
                                    Home(), server);
    ASSERT_TRUE(vdirsyncer.Discover());
    auto sync = [&] { vdirsyncer.Sync(); };
    sync();
    const std::map<std::string, std::string> first = CardsIn(collection);
    EXPECT_EQ(first.size(), shops);

    // A shop's phone edited: the same card, another text, and only it.
    ChangeShop("IL", 119, "(312) 555-9999");
    const std::string edited = ExportCards();
    EXPECT_NE(edited.find(": 0 added, 1 rewritten, " + std::to_string(shops - 1) + " unchanged, 0 removed, 0 taken in"),
              std::string::npos)
        << edited;
    sync();
    const std::map<std::string, std::string> second = CardsIn(collection);
    ASSERT_EQ(second.size(), first.size());
    std::size_t changed = 0;
    for (const auto& [name, card] : second) {
        ASSERT_TRUE(first.contains(name)) << name;
        if (card == first.at(name)) continue;
        ++changed;
        EXPECT_NE(card.find("(312) 555-9999"), std::string::npos) << card;
    }
    EXPECT_EQ(changed, 1u);

    // A shop of another state marked deleted: its card goes, nothing else.
    ChangeShop("TX", 185, "Y");
    const std::string deleted = ExportCards();
    EXPECT_NE(deleted.find(": 0 added, 0 rewritten, " + std::to_string(shops - 1) + " unchanged, 1 removed, 0 taken in"),
              std::string::npos)
        << deleted;
    sync();
    const std::map<std::string, std::string> third = CardsIn(collection);
    EXPECT_EQ(third.size(), second.size() - 1);
    for (const auto& [name, card] : third) EXPECT_EQ(card, second.at(name)) << name;
    std::cout << "server: " << first.size() << " cards; after the edit " << second.size() << " with " << changed
              << " changed; after the delete " << third.size() << "\n";
}

}  // namespace
}  // namespace vocatrek::e2e
