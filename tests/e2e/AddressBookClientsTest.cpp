// The cards through address-book programs nobody here wrote, on the demo
// directory: khard lists every card of `export --format vdir` (none
// refused); vdirsyncer syncs the folder to a Radicale server this test
// starts on a local port, and after one shop is edited and the export
// run again exactly one card changes on the server, after one is deleted
// exactly one is gone. The README's "On your phone" recipe, its
// configuration and commands taken from README.md itself, runs from
// nothing against a fresh server: a card edited on the server (an HTTP
// PUT, as a phone makes it), a number deleted from another there and a
// shop edited in Vocatrek all reach the other side. None of them is
// needed to build or test Vocatrek: without them the cases are skipped
// with one line saying so.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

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
    SpawnResult Client(std::vector<std::string> argv, const std::string& input = "/dev/null") {
        SpawnSpec spec = ProgramAtHome(std::move(argv), dir / "home");
        spec.input = input;
        return Spawn(spec);
    }
    // The directory the README's commands use when given none: the XDG
    // default in the clients' home.
    fs::path RecipeData() const { return dir / "home" / ".local/share/vocatrek"; }
    std::string ExportCards() {
        const SpawnResult run = Vocatrek({"export", "--format", "vdir", "-o", (dir / "cards").string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return run.out;
    }
    // The first shop of a state file not marked deleted changed in place,
    // as the program would.
    void ChangeShop(const std::string& state, std::size_t offset, const std::string& bytes,
                    const fs::path& folder = {}) {
        const fs::path file = (folder.empty() ? dir / "data" : folder) / (state + ".DAT");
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

// The Name of the first shop of a state file not marked deleted.
std::string FirstShopName(const fs::path& stateFile) {
    const std::string data = ReadFile(stateFile);
    for (std::size_t at = 0; at + kRecordBytes <= data.size(); at += kRecordBytes) {
        if (data[at + kRecordBytes - 1] == 'Y') continue;
        std::string name = data.substr(at, 32);
        name.erase(name.find_last_not_of(' ') + 1);
        return name;
    }
    return "";
}

// The Phone of the shop of that Name in a state file; "" when none has it.
std::string PhoneOf(const fs::path& stateFile, const std::string& name) {
    const std::string data = ReadFile(stateFile);
    for (std::size_t at = 0; at + kRecordBytes <= data.size(); at += kRecordBytes) {
        std::string shop = data.substr(at, 32);
        shop.erase(shop.find_last_not_of(' ') + 1);
        if (shop != name) continue;
        std::string phone = data.substr(at + 119, 14);
        phone.erase(phone.find_last_not_of(' ') + 1);
        return phone;
    }
    return "";
}

// The lines of the code block after "<!-- phone recipe: NAME -->" in the
// README, its four blanks of indent taken off; none when it has no such
// marker.
std::vector<std::string> RecipeBlock(const std::string& readme, const std::string& name) {
    std::vector<std::string> lines;
    const std::string marker = "<!-- phone recipe: " + name + " -->\n";
    std::size_t at = readme.find(marker);
    if (at == std::string::npos) return lines;
    at += marker.size();
    while (at < readme.size() && readme[at] == '\n') ++at;
    while (at < readme.size()) {
        const std::size_t end = std::min(readme.find('\n', at), readme.size());
        const std::string line = readme.substr(at, end - at);
        const bool blankInside = line.empty() && end + 1 < readme.size() && readme.compare(end + 1, 4, "    ") == 0;
        if (!line.starts_with("    ") && !blankInside) break;
        lines.push_back(blankInside ? "" : line.substr(4));
        at = end + 1;
    }
    return lines;
}

// The words of a command line of the recipe (it quotes nothing); "~/" at
// the start of a word is the home.
std::vector<std::string> WordsOf(const std::string& line, const fs::path& home) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word.starts_with("~/") ? (home / word.substr(2)).string() : word);
    return words;
}

// text with from made to, which it must hold.
std::string WithReplaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from << " in " << text;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// One HTTP/1.1 request to the server, as a phone's CardDAV client sends
// it; the status of the answer (0 when there is none).
int HttpStatus(int port, const std::string& method, const std::string& path, const std::string& body) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return 0;
    }
    const std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nContent-Type: text/vcard; charset=utf-8\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    for (std::size_t sent = 0; sent < request.size();) {
        const ssize_t n = ::write(fd, request.data() + sent, request.size() - sent);
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) answer.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    int status = 0;
    std::sscanf(answer.c_str(), "HTTP/1.%*d %d", &status);
    return status;
}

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


// The card of the server that holds the shop of that Name of a state:
// its name there and its text.
std::pair<std::string, std::string> ServerCardOf(const fs::path& collection, const std::string& code,
                                                 const std::string& name) {
    for (const auto& [file, card] : CardsIn(collection))
        if (card.find("ORG:" + name + "\r\n") != std::string::npos &&
            card.find("X-VOCATREK-STATE:" + code + "\r\n") != std::string::npos)
            return {file, card};
    return {};
}

TEST_F(AddressBookClients, TheReadmeRecipeWorksAsWrittenOnAFreshServerAndEditsGoBothWays) {
    for (const char* program : {"vdirsyncer", "radicale"})
        if (FindProgram(program).empty())
            GTEST_SKIP() << program << " is not installed: the README's recipe is not run";
    const std::string readme = ReadFile(std::string(VOCATREK_SOURCE_DIR) + "/README.md");
    std::string config;
    for (const std::string& line : RecipeBlock(readme, "config")) config += line + "\n";
    const std::vector<std::string> once = RecipeBlock(readme, "once");
    const std::vector<std::string> eachTime = RecipeBlock(readme, "each time");
    ASSERT_FALSE(config.empty() || once.empty() || eachTime.empty()) << "README.md has lost its recipe's marks";

    // A server holding nothing; the recipe's account made this server's.
    RadicaleServer server(dir / "server", dir / "radicale.log");
    ASSERT_TRUE(server.WaitUntilItAnswers()) << server.log();
    config = WithReplaced(config, "url = \"https://dav.example.org/alice/\"",
                          "url = \"http://127.0.0.1:" + std::to_string(server.port()) + "/test/\"");
    config = WithReplaced(config, "username = \"alice\"", "username = \"test\"");
    config = WithReplaced(config, "password.fetch = [\"command\", \"pass\", \"dav\"]", "password = \"test\"");
    const fs::path home = dir / "home";
    fs::create_directories(home / ".config/vdirsyncer");
    WriteFile(home / ".config/vdirsyncer/config", config);
    fs::create_directories(RecipeData().parent_path());
    const SpawnResult demo = Spawn(Program({kMkdemo, RecipeData().string()}));
    ASSERT_EQ(demo.exitCode, 0) << demo.err;

    // Each command of a block as the README gives it, the answers typed in.
    WriteFile(dir / "answers", "y\ny\n");
    auto runRecipe = [&](const std::vector<std::string>& commands, const std::string& input) {
        std::vector<SpawnResult> runs;
        for (const std::string& line : commands) {
            std::vector<std::string> argv = WordsOf(line, home);
            if (argv.empty()) continue;
            if (argv.front() == "vocatrek") argv.front() = kVocatrek;
            runs.push_back(Client(argv, input));
            EXPECT_EQ(runs.back().exitCode, 0) << line << ":\n" << runs.back().out << runs.back().err << server.log();
        }
        return runs;
    };
    runRecipe(once, (dir / "answers").string());
    const fs::path collection = dir / "server" / "collection-root" / "test" / "vocatrek";
    ASSERT_TRUE(fs::exists(collection / ".Radicale.props")) << "discover made no address book";
    std::vector<SpawnResult> first = runRecipe(eachTime, "/dev/null");
    ASSERT_EQ(first.size(), 3u);
    EXPECT_NE(first[1].out.find(std::to_string(shops) + " added, 0 rewritten, 0 unchanged, 0 removed, 0 taken in"),
              std::string::npos)
        << first[1].out;
    ASSERT_EQ(CardsIn(collection).size(), shops) << first[2].out << first[2].err;

    // On the server, as a phone changes them: a shop's number, and another's
    // number deleted; in Vocatrek, a third shop's number.
    const std::string edited = FirstShopName(RecipeData() / "IL.DAT");
    const std::string lost = FirstShopName(RecipeData() / "CA.DAT");
    const std::string here = FirstShopName(RecipeData() / "TX.DAT");
    const auto [editedFile, editedCard] = ServerCardOf(collection, "IL", edited);
    const auto [lostFile, lostCard] = ServerCardOf(collection, "CA", lost);
    ASSERT_FALSE(editedFile.empty() || lostFile.empty()) << edited << ", " << lost;
    const std::string oldPhone = PhoneOf(RecipeData() / "IL.DAT", edited);
    const std::string lostPhone = PhoneOf(RecipeData() / "CA.DAT", lost);
    EXPECT_EQ(HttpStatus(server.port(), "PUT", "/test/vocatrek/" + editedFile,
                         WithReplaced(editedCard, "VOICE:" + oldPhone, "VOICE:(309) 555-7777")),
              201);
    EXPECT_EQ(HttpStatus(server.port(), "PUT", "/test/vocatrek/" + lostFile,
                         WithReplaced(lostCard, "TEL;TYPE=WORK,VOICE:" + lostPhone + "\r\n", "")),
              201);
    ChangeShop("TX", 119, "(713) 555-9999", RecipeData());

    std::vector<SpawnResult> second = runRecipe(eachTime, "/dev/null");
    ASSERT_EQ(second.size(), 3u);
    const std::string& exported = second[1].out;
    EXPECT_NE(exported.find("IL " + edited + ": Phone " + oldPhone + " → (309) 555-7777, from its card\n"),
              std::string::npos)
        << exported;
    EXPECT_NE(exported.find(": 0 added, 2 rewritten, " + std::to_string(shops - 2) + " unchanged, 0 removed, 1 taken in"),
              std::string::npos)
        << exported;
    // Both edits on both sides, and the number deleted on the phone back.
    EXPECT_EQ(PhoneOf(RecipeData() / "IL.DAT", edited), "(309) 555-7777");
    EXPECT_EQ(PhoneOf(RecipeData() / "TX.DAT", here), "(713) 555-9999");
    EXPECT_EQ(PhoneOf(RecipeData() / "CA.DAT", lost), lostPhone);
    EXPECT_NE(ServerCardOf(collection, "IL", edited).second.find("VOICE:(309) 555-7777"), std::string::npos);
    EXPECT_NE(ServerCardOf(collection, "TX", here).second.find("VOICE:(713) 555-9999"), std::string::npos);
    EXPECT_NE(ServerCardOf(collection, "CA", lost).second.find("VOICE:" + lostPhone), std::string::npos)
        << ServerCardOf(collection, "CA", lost).second;
    std::size_t inFolder = 0;
    for (const auto& [file, card] : CardsIn(home / ".contacts/vocatrek")) {
        inFolder += card.find("555-7777") != std::string::npos ? 1 : 0;
        inFolder += card.find("(713) 555-9999") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(inFolder, 2u);
    EXPECT_EQ(CardsIn(collection).size(), shops);

    // In step: the recipe again changes nothing on either side.
    std::vector<SpawnResult> third = runRecipe(eachTime, "/dev/null");
    ASSERT_EQ(third.size(), 3u);
    EXPECT_NE(third[1].out.find(": 0 added, 0 rewritten, " + std::to_string(shops) + " unchanged, 0 removed, 0 taken in"),
              std::string::npos)
        << third[1].out;
    for (const SpawnResult& sync : {third[0], third[2]})
        EXPECT_EQ((sync.out + sync.err).find("Copying"), std::string::npos) << sync.out << sync.err;
    std::cout << "the README's recipe on a fresh server: " << shops << " cards; a phone's edit taken in, a number it "
              << "deleted put back, an edit here carried to the server\n";
}

}  // namespace
}  // namespace vocatrek::e2e
