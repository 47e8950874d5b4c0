// The vdir export against what runs beside it, with the real `vocatrek`
// and its real system calls, the interleaving driven by ptrace
// (support/TracedProgram.h) so that it is the same at every run:
//   - two exports at once: while the first is stopped before its first
//     rename, the shops change and a second export starts; the second
//     waits for the first ("waiting for another copy ...") and after both
//     the folder holds exactly the cards of the shops as they are now;
//   - a link raced under a card's name: before each call on files of an
//     export, every card's name is made a link to a file outside the
//     folder; the export never writes that file.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <string_view>
#include <set>

#include "support/PtyTerminal.h"
#include "support/TracedProgram.h"
#include "tests/support/Files.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::e2e {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RecordFile;
using testing::Shop;

const std::string kVocatrek = std::string(VOCATREK_BIN_DIR) + "/vocatrek";

// The shops of Illinois at three moments: as a first export wrote them;
// as the export under test reads them (a phone changed: one card to
// rewrite); and as they are once a shop is renamed meanwhile.
std::vector<JobShopRecord> Illinois(int moment) {
    std::vector<JobShopRecord> shops = {Shop("ACME CAD"), Shop(moment == 2 ? "NEW NAME" : "OLD NAME"),
                                        Shop("ZETA DRAFTING")};
    if (moment >= 1) shops[0][Field::Phone] = "(217) 555-0111";
    return shops;
}

// A scratch directory: the data directory, the folder of cards, a
// folder outside it.
struct Scratch {
    fs::path root = testing::FreshTestDirectory("vdir-races");
    fs::path data = root / "data";
    fs::path cards = root / "cards";
    fs::path outside = root / "outside";
    Scratch() {
        fs::create_directories(data);
        fs::create_directories(outside);
        WriteShops(0);
        testing::WriteFile((data / "TX.DAT").string(), RecordFile({Shop("LONE STAR DESIGN")}));
    }
    ~Scratch() { fs::remove_all(root); }
    void WriteShops(int moment) const { testing::WriteFile((data / "IL.DAT").string(), RecordFile(Illinois(moment))); }
    std::vector<std::string> Export(const fs::path& folder) const {
        return {kVocatrek, "-d", data.string(), "export", "--format", "vdir", "-o", folder.string()};
    }
};

Launch VocatrekLaunch(const std::vector<std::string>& argv) {
    Launch launch;
    launch.program = argv.front();
    launch.args.assign(argv.begin() + 1, argv.end());
    launch.env = {{"LANG", "C.UTF-8"}, {"TZ", "UTC"}};
    return launch;
}

int ExitCode(const PlainRun& run) { return WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1; }

// Every card of a folder with its bytes but the lines of the time it was
// written (REV and X-VOCATREK-WRITTEN): two exports a second apart write
// the same shops so. The export's status is no card.
std::map<std::string, std::string> Contents(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name == ".vocatrek-status") continue;
        const std::string card = ReadFile(entry.path().string());
        std::string timeless;
        for (std::size_t at = 0; at < card.size();) {
            const std::size_t end = std::min(card.find('\n', at), card.size() - 1) + 1;
            const std::string_view line(card.data() + at, end - at);
            if (!line.starts_with("REV:") && !line.starts_with("X-VOCATREK-WRITTEN:")) timeless += line;
            at = end;
        }
        files[name] = timeless;
    }
    return files;
}

// The cards an export of the shops of that moment writes into a fresh
// folder.
std::map<std::string, std::string> CardsOf(const Scratch& s, int moment) {
    const fs::path folder = s.root / ("cards-of-" + std::to_string(moment));
    s.WriteShops(moment);
    const PlainRun run = RunWithoutTerminal(VocatrekLaunch(s.Export(folder)));
    EXPECT_EQ(ExitCode(run), 0) << run.err;
    std::map<std::string, std::string> cards = Contents(folder);
    fs::remove_all(folder);
    return cards;
}

TEST(VdirRaces, ASecondExportStartedWhileTheFirstRenamesWaitsAndEveryCardIsThereAfterBoth) {
    const Scratch s;
    const std::map<std::string, std::string> now = CardsOf(s, 2);
    s.WriteShops(0);
    ASSERT_EQ(ExitCode(RunWithoutTerminal(VocatrekLaunch(s.Export(s.cards)))), 0);
    s.WriteShops(1);

    bool started = false;
    std::unique_ptr<PlainProcess> second;
    const TracedRun first = RunTraced(s.Export(s.cards), {}, s.root.string(), [&](const TracedCall& call) {
        if (started || !IsRename(call.number)) return;
        started = true;
        // The first has read the shops; a shop is renamed, and the second
        // export, which reads it so, is held until the first is done.
        s.WriteShops(2);
        second = std::make_unique<PlainProcess>(VocatrekLaunch(s.Export(s.cards)));
        EXPECT_TRUE(second->WaitForError("vocatrek: waiting for another copy of vocatrek to finish with " +
                                         s.cards.string() + "\n"));
    });
    ASSERT_TRUE(started) << "the first export renamed nothing: " << first.err;
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.out, "4 cards in " + s.cards.string() + ": 0 added, 1 rewritten, 3 unchanged, 0 removed, 0 taken in\n");
    const PlainRun after = second->Finish();
    EXPECT_EQ(ExitCode(after), 0) << after.err;
    EXPECT_EQ(after.out, "4 cards in " + s.cards.string() + ": 1 added, 0 rewritten, 3 unchanged, 1 removed, 0 taken in\n");
    EXPECT_EQ(Contents(s.cards), now);
}

TEST(VdirRaces, ALinkPutUnderEveryCardsNameBeforeAnyCallOfAnExportIsNeverWrittenThrough) {
    const Scratch probe;
    std::set<std::string> names;
    for (const int moment : {0, 1}) {
        for (const auto& [name, bytes] : CardsOf(probe, moment)) names.insert(name);
    }
    long placed = 0;
    for (long k = 1;; ++k) {
        const Scratch s;
        ASSERT_EQ(ExitCode(RunWithoutTerminal(VocatrekLaunch(s.Export(s.cards)))), 0);
        s.WriteShops(1);
        const fs::path secret = s.outside / "secret";
        testing::WriteFile(secret.string(), "not a card");
        const TracedRun run = RunTraced(s.Export(s.cards), {}, s.root.string(), [&](const TracedCall& call) {
            if (call.count != k) return;
            // As another user of the folder could, each name at once.
            for (const std::string& name : names) {
                fs::create_symlink(secret, s.cards / ".race");
                fs::rename(s.cards / ".race", s.cards / name);
            }
        });
        if (run.calls < k) break;
        ++placed;
        EXPECT_EQ(run.exitCode, 0) << "links before call " << k << ": " << run.err;
        EXPECT_EQ(ReadFile(secret.string()), "not a card") << "links before call " << k;
    }
    std::cout << "[ figures  ] links put under " << names.size() << " card names before each of " << placed
              << " calls of an export\n";
    EXPECT_GT(placed, 20);
}

}  // namespace
}  // namespace vocatrek::e2e
