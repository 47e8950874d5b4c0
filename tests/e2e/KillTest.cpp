// The main program killed (SIGKILL) at random moments while it saves an
// edit and compacts a large state file: afterwards the state file holds
// exactly the old records or exactly the new ones, and the next run's
// compaction finishes and cleans up whatever the killed one left.
//
// Half the kills come at a moment drawn from the whole save and compaction,
// half a random few hundred microseconds after a step starts (the sort
// file appears, the new file appears, the new file takes the state
// file's name), so that the short steps are hit too.
//
// Kills: VOCATREK_KILLS (default 20; the full run is 200), over a file of
// VOCATREK_KILL_RECORDS records (default 5000), moments drawn with seed
// VOCATREK_KILL_SEED (default 1). The figures are printed at the end:
//   VOCATREK_KILLS=200 build/<dir>/tests/e2e/KillTest

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "support/MainProgram.h"
#include "support/PtyTerminal.h"
#include "tests/support/Files.h"

namespace vocatrek::e2e {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr std::size_t kRecord = 186;
constexpr std::size_t kLine = kRecord + 2;
constexpr std::size_t kStatusAt = 185;
constexpr const char* kStateFile = "AL.DAT";
constexpr const char* kSortFile = "!!TEMP!!.SRT";
constexpr const char* kDoneFile = "!!DONE!!.SRT";

long EnvNumber(const char* name, long fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::strtol(value, nullptr, 10) : fallback;
}

using testing::ReadFile;

std::vector<std::string> Records(const std::string& file) {
    std::vector<std::string> records;
    for (std::size_t at = 0; at + kRecord <= file.size(); at += kRecord) records.push_back(file.substr(at, kRecord));
    return records;
}

std::string Join(const std::vector<std::string>& records) {
    std::string all;
    for (const std::string& r : records) all += r;
    return all;
}

// What compaction makes of a file: the records not marked deleted, in
// byte order.
std::string Compacted(const std::string& file) {
    std::vector<std::string> kept;
    for (const std::string& r : Records(file))
        if (r[kStatusAt] != 'Y') kept.push_back(r);
    std::sort(kept.begin(), kept.end());
    return Join(kept);
}

// The sort work file as compaction writes it, before it is sorted.
std::string SortLines(const std::string& file) {
    std::string lines;
    for (const std::string& r : Records(file))
        if (r[kStatusAt] != 'Y') lines += r + "\r\n";
    return lines;
}

std::string LargeState(long count, unsigned seed) {
    const fs::path dir = fs::temp_directory_path() / ("vocatrek-kill-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / kStateFile;
    const std::string command = std::string(VOCATREK_BIN_DIR) + "/mkdemo --large " + std::to_string(count) + " " +
                                file.string() + " " + std::to_string(seed);
    if (std::system(command.c_str()) != 0) return {};
    std::string bytes = ReadFile(file);
    fs::remove_all(dir);
    // The shop the program opens on must be editable.
    if (bytes.size() >= kRecord) bytes[kStatusAt] = 'N';
    return bytes;
}

// From the state list to the edit form's menu with record 1 changed (its
// first letter overwritten); the menu's selection on "Keep Changes", so
// Return saves and compacts. Returns the screen awaited in vain, or "".
std::string OpenEditedRecordMenu(PtyTerminal& term) {
    if (!term.WaitForText("Massachusetts")) return "the state list";
    term.Key(VTERM_KEY_HOME);
    term.Key(VTERM_KEY_ENTER);
    if (!term.WaitForText("View/Edit/Add Shops")) return "the state menu";
    term.Key(VTERM_KEY_UP);
    term.Key(VTERM_KEY_UP);
    term.Key(VTERM_KEY_ENTER);
    if (!term.WaitForText("Viewing Job Shops")) return "the viewer";
    term.Key(VTERM_KEY_HOME);
    if (!term.WaitForText("Editing Job Shops")) return "the edit form";
    term.Send("Q");
    for (int i = 0; i < 12; ++i) term.Key(VTERM_KEY_ENTER);
    if (!term.WaitForText("Keep Changes")) return "the edit menu";
    term.Key(VTERM_KEY_UP);
    term.Key(VTERM_KEY_UP);
    if (!term.WaitQuiet(100ms)) return "a quiet terminal on the menu";
    return {};
}

// What a test needs to know when a run did not go as expected.
std::string Describe(PtyTerminal& term) {
    std::string text = "in " + term.Directory() + ":";
    for (const auto& entry : fs::directory_iterator(term.Directory()))
        text += " " + entry.path().filename().string() + " (" +
                std::to_string(entry.is_regular_file() ? entry.file_size() : 0) + ")";
    const auto status = term.WaitExit(0ms);
    text += status ? ", ended with status " + std::to_string(*status) : ", still running";
    return text + "\n" + term.ScreenText();
}

ino_t InodeOf(const fs::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Reads the terminal without pausing until condition holds (or the
// timeout passes): a step that lasts a millisecond is not missed.
bool Watch(PtyTerminal& term, const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        term.Pump();
        if (condition()) return true;
    }
    return false;
}

bool WorkFilesGone(const std::string& dir) {
    return !fs::exists(fs::path(dir) / kSortFile) && !fs::exists(fs::path(dir) / kDoneFile);
}


enum class Phase { Saving, BeforeSort, DuringSort, DuringCopy, AfterRename, Finished, kCount };
constexpr const char* kPhaseNames[] = {"saving the edit", "before the sort", "during the sort",
                                       "during the copy", "after the rename", "after compaction"};

enum class Outcome { Unedited, Old, New, Corrupt, kCount };
constexpr const char* kOutcomeNames[] = {"old (edit not yet saved)", "old (edit saved)", "new", "corrupt"};

struct Versions {
    std::string original;  // as the test wrote it
    std::string edited;    // after the edit was saved, before compaction
    std::string compacted;
};

// Where the killed run was, from what it left.
Phase PhaseOf(const std::string& dir, const std::string& state, const Versions& v) {
    const fs::path sortFile = fs::path(dir) / kSortFile;
    const fs::path doneFile = fs::path(dir) / kDoneFile;
    if (fs::exists(doneFile)) return Phase::DuringCopy;
    if (state == v.compacted) return fs::exists(sortFile) ? Phase::AfterRename : Phase::Finished;
    if (!fs::exists(sortFile)) return state == v.original ? Phase::Saving : Phase::BeforeSort;
    const std::string lines = ReadFile(sortFile);
    const std::string unsorted = SortLines(v.edited);
    if (lines.size() < unsorted.size() || lines == unsorted) return Phase::BeforeSort;
    return Phase::DuringSort;
}

Outcome OutcomeOf(const std::string& state, const Versions& v) {
    if (state == v.original) return Outcome::Unedited;
    if (state == v.edited) return Outcome::Old;
    if (state == v.compacted) return Outcome::New;
    return Outcome::Corrupt;
}

// Every file the killed run left, for the next run.
std::map<std::string, std::string> FilesOf(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = ReadFile(entry.path());
    return files;
}

TEST(Kill, StateFileIsOldOrNewAfterAKillAndTheNextRunCleansUp) {
    const long kills = EnvNumber("VOCATREK_KILLS", 20);
    const long count = EnvNumber("VOCATREK_KILL_RECORDS", 5000);
    const auto seed = static_cast<unsigned>(EnvNumber("VOCATREK_KILL_SEED", 1));
    Versions v;
    v.original = LargeState(count, seed);
    ASSERT_EQ(v.original.size(), static_cast<std::size_t>(count) * kRecord) << "mkdemo --large failed";

    // Runs that are not killed give the new file and the time the save
    // and compaction take (the shortest of three).
    std::chrono::milliseconds took = std::chrono::hours(1);
    for (int run = 0; run < 3; ++run) {
        PtyTerminal term(MainProgramLaunch({{kStateFile, v.original}}));
        ASSERT_EQ(OpenEditedRecordMenu(term), "") << Describe(term);
        const auto start = Clock::now();
        term.Key(VTERM_KEY_ENTER);
        ASSERT_TRUE(term.WaitUntil(
            [&] {
                const fs::path state = fs::path(term.Directory()) / kStateFile;
                return WorkFilesGone(term.Directory()) && fs::file_size(state) < v.original.size();
            },
            120s))
            << term.ScreenText();
        took = std::min(took, std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start));
        v.compacted = ReadFile(fs::path(term.Directory()) / kStateFile);
        ASSERT_TRUE(term.WaitForText("Viewing Job Shops")) << term.ScreenText();
    }
    // The edited file: the original with record 1 replaced by the one
    // record of the new file the original does not hold.
    {
        std::vector<std::string> before = Records(Compacted(v.original));
        std::vector<std::string> after = Records(v.compacted);
        std::vector<std::string> added;
        std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(added));
        ASSERT_EQ(added.size(), 1u) << "the edit changed one record";
        v.edited = v.original;
        v.edited.replace(0, kRecord, added[0]);
        ASSERT_EQ(Compacted(v.edited), v.compacted);
    }
    std::printf("[ figures  ] %ld records; save and compaction take %lld ms unkilled\n", count,
                static_cast<long long>(took.count()));

    std::mt19937 random(seed);
    // Kills are spread over the whole save and compaction, and a little
    // beyond, where nothing may be left half done either.
    std::uniform_int_distribution<long long> moment(0, took.count());
    std::uniform_int_distribution<int> step(0, 2);
    std::uniform_int_distribution<long long> killDelay(0, 500);  // microseconds
    long byPhase[static_cast<int>(Phase::kCount)] = {};
    long byOutcome[static_cast<int>(Outcome::kCount)] = {};
    std::map<std::pair<int, int>, long> table;
    long recovered = 0;
    for (long k = 0; k < kills; ++k) {
        std::map<std::string, std::string> left;
        std::string state;
        {
            PtyTerminal term(MainProgramLaunch({{kStateFile, v.original}}));
            ASSERT_EQ(OpenEditedRecordMenu(term), "") << "kill " << k << " " << Describe(term);
            const fs::path dir = term.Directory();
            const ino_t oldInode = InodeOf(dir / kStateFile);
            std::function<bool()> started;
            switch (k % 2 ? step(random) : -1) {
                case 0: started = [&] { return fs::exists(dir / kSortFile); }; break;
                case 1: started = [&] { return fs::exists(dir / kDoneFile); }; break;
                case 2: started = [&] { return InodeOf(dir / kStateFile) != oldInode; }; break;
                default: break;
            }
            const auto delay = started ? std::chrono::microseconds(killDelay(random))
                                       : std::chrono::microseconds(std::chrono::milliseconds(moment(random)));
            term.Key(VTERM_KEY_ENTER);
            // A short step can come and go between two looks; the watch
            // then ends when the compaction is over, instead of running
            // out its time.
            const auto over = [&] { return InodeOf(dir / kStateFile) != oldInode && WorkFilesGone(dir); };
            if (started) Watch(term, [&] { return started() || over(); }, 60s);
            const auto at = Clock::now() + delay;
            Watch(term, [&] { return Clock::now() >= at; }, 60s);
            term.Signal(SIGKILL);
            const auto status = term.WaitExit();
            ASSERT_TRUE(status && WIFSIGNALED(*status) && WTERMSIG(*status) == SIGKILL) << "kill " << k;
            state = ReadFile(fs::path(term.Directory()) / kStateFile);
            const Phase phase = PhaseOf(term.Directory(), state, v);
            const Outcome outcome = OutcomeOf(state, v);
            ++byPhase[static_cast<int>(phase)];
            ++byOutcome[static_cast<int>(outcome)];
            ++table[{static_cast<int>(phase), static_cast<int>(outcome)}];
            EXPECT_NE(outcome, Outcome::Corrupt) << "kill " << k << " " << kPhaseNames[static_cast<int>(phase)];
            left = FilesOf(term.Directory());
        }

        // The next run, on everything the killed one left: its compaction
        // finishes, leaves no work file and keeps every record.
        PtyTerminal next(MainProgramLaunch(left));
        ASSERT_EQ(OpenEditedRecordMenu(next), "") << "after kill " << k << " " << Describe(next);
        next.Key(VTERM_KEY_ENTER);
        const std::vector<std::string> before = Records(Compacted(state));
        ASSERT_TRUE(next.WaitUntil([&] { return WorkFilesGone(next.Directory()); }, 120s));
        ASSERT_TRUE(next.WaitForText("Viewing Job Shops")) << next.ScreenText();
        const std::vector<std::string> after = Records(ReadFile(fs::path(next.Directory()) / kStateFile));
        ASSERT_EQ(after.size(), before.size()) << "after kill " << k;
        EXPECT_TRUE(std::is_sorted(after.begin(), after.end())) << "after kill " << k;
        std::vector<std::string> kept;
        std::set_intersection(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(kept));
        EXPECT_GE(kept.size() + 1, before.size()) << "after kill " << k << ": all but the edited record kept";
        if (kept.size() + 1 >= before.size() && WorkFilesGone(next.Directory())) ++recovered;
        next.Key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(10)));
        next.WaitExit();
    }

    std::printf("[ figures  ] %ld kills, seed %u\n", kills, seed);
    for (int p = 0; p < static_cast<int>(Phase::kCount); ++p) {
        std::printf("[ figures  ]   %-18s %4ld:", kPhaseNames[p], byPhase[p]);
        for (int o = 0; o < static_cast<int>(Outcome::kCount); ++o)
            if (long n = table[{p, o}]) std::printf("  %s %ld", kOutcomeNames[o], n);
        std::printf("\n");
    }
    std::printf("[ figures  ] outcomes:");
    for (int o = 0; o < static_cast<int>(Outcome::kCount); ++o) std::printf("  %s %ld", kOutcomeNames[o], byOutcome[o]);
    std::printf("\n[ figures  ] next runs recovered: %ld of %ld\n", recovered, kills);
    EXPECT_EQ(byOutcome[static_cast<int>(Outcome::Corrupt)], 0);
    EXPECT_EQ(recovered, kills);
}

}  // namespace
}  // namespace vocatrek::e2e
