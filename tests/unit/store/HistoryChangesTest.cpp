// Appending to the contact history: what the file holds afterwards, byte
// for byte; torn lines moved aside, files that are not ours, links; a
// write that fails part-way cut back; and the fault and crash sweeps,
// with every call of an append failing (or the program stopping dead
// there) in turn: the file is then wholly old or wholly new, never half.

#include "store/history/HistoryChanges.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/FatalError.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

namespace fs = std::filesystem;
using testing::FaultyFileIo;
using testing::IoCall;

const std::string kHeader = std::string(kHistoryHeader) + "\r\n";

Contact ContactOf(const std::string& name, const CalendarDate& date, const std::string& note = "") {
    return ContactWith("IL", PackRecord(testing::Shop(name)), date, ContactMethod::Mail, note);
}

const Contact kAcme = ContactOf("ACME", {2026, 5, 4}, "first letter");
const Contact kBeta = ContactOf("BETA", {2026, 5, 5});

std::vector<std::string> NamesIn(const std::string& bytes) {
    std::vector<std::string> names;
    for (const Contact& c : ParseContactHistory(bytes).contacts) names.push_back(c.shop.name);
    return names;
}

class HistoryChangesTest : public ::testing::Test {
protected:
    testing::TempDirectory dir;
    PosixFileIo posix;
    FaultyFileIo io{posix};
    std::string History() const { return dir.Read(kHistoryFile); }
};

TEST_F(HistoryChangesTest, TheFirstAppendMakesTheFileWithItsHeaderAndLaterOnesGoAtTheEnd) {
    EXPECT_EQ(AppendContact(io, kAcme), HistoryOutcome::Saved);
    EXPECT_EQ(History(), kHeader + HistoryLine(kAcme));
    EXPECT_EQ(AppendContact(io, kBeta), HistoryOutcome::Saved);
    EXPECT_EQ(History(), kHeader + HistoryLine(kAcme) + HistoryLine(kBeta));
    // An empty file (made by hand, or the first write never came) is given its header.
    dir.Write(kHistoryFile, "");
    AppendContact(io, kBeta);
    EXPECT_EQ(History(), kHeader + HistoryLine(kBeta));
}

TEST_F(HistoryChangesTest, AnAppendIsOneWriteUnderTheLockThenFlushedToDisk) {
    AppendContact(io, kAcme);  // made: its name is synced too
    const long made = io.calls();
    EXPECT_EQ(io.Count(IoCall::WriteAt, kHistoryFile), 1);
    EXPECT_EQ(io.Count(IoCall::Fsync, kHistoryFile), 1);
    EXPECT_EQ(io.Count(IoCall::Fsync, "."), 1);

    AppendContact(io, kBeta);
    long flock = 0, write = 0, sync = 0, unlock = 0;
    for (long k = made; k < io.calls(); ++k) {
        const testing::IoEvent& e = io.log()[static_cast<std::size_t>(k)];
        if (e.call == IoCall::Flock && flock == 0) flock = k;
        if (e.call == IoCall::WriteAt) {
            write = k;
            EXPECT_EQ(e.path, kHistoryFile);
        }
        if (e.call == IoCall::Fsync) {
            sync = k;
            EXPECT_EQ(e.path, kHistoryFile) << "only a new file's name is synced";
        }
        if (e.call == IoCall::Close && e.path == ".") unlock = k;
    }
    EXPECT_EQ(io.Count(IoCall::WriteAt, kHistoryFile), 2);
    EXPECT_LT(flock, write);
    EXPECT_LT(write, sync);
    EXPECT_LT(sync, unlock);
}

TEST_F(HistoryChangesTest, ATornLastLineIsMovedAsideAndNeverCompletedIntoAContact) {
    struct Case {
        const char* what;
        std::string before;
        std::string after;  // what the append leaves, kBeta's line at its end
        std::string cut;    // what HISTORY.CUT holds then
        std::vector<std::string> names;
    };
    const std::string acme = HistoryLine(kAcme);
    const Case cases[] = {
        {"torn in a field", kHeader + acme.substr(0, 25), kHeader + HistoryLine(kBeta), acme.substr(0, 25), {"BETA"}},
        {"torn inside an open quote", kHeader + "2026-05-04,IL,\"ACME, IN", kHeader + HistoryLine(kBeta),
         "2026-05-04,IL,\"ACME, IN", {"BETA"}},
        // The line is all there but for its LF: still a write that was
        // stopped, never told as done.
        {"torn between CR and LF", kHeader + acme + acme.substr(0, acme.size() - 1),
         kHeader + acme + HistoryLine(kBeta), acme.substr(0, acme.size() - 1), {"ACME", "BETA"}},
        {"torn in the header", kHeader.substr(0, 30), kHeader + HistoryLine(kBeta), "", {"BETA"}},
        {"no torn line", kHeader + acme, kHeader + acme + HistoryLine(kBeta), "", {"ACME", "BETA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir.path() + "/" + kHistoryCutFile);
        dir.Write(kHistoryFile, c.before);
        AppendContact(io, kBeta);
        EXPECT_EQ(History(), c.after);
        EXPECT_EQ(NamesIn(History()), c.names);
        EXPECT_EQ(dir.Exists(kHistoryCutFile) ? dir.Read(kHistoryCutFile) : "", c.cut);
    }
}

TEST_F(HistoryChangesTest, TornLinesFoundAtSeveralAppendsAreKeptOneAfterTheOtherAndALongOneWhole) {
    // Longer than one look back from the end of the file.
    const std::string longTorn = "2026-05-04,IL,\"" + std::string(9000, 'A');
    dir.Write(kHistoryFile, kHeader + HistoryLine(kAcme) + longTorn);
    AppendContact(io, kBeta);
    dir.Write(kHistoryFile, History() + "2026-05-05,IL,BE");
    AppendContact(io, kBeta);
    EXPECT_EQ(History(), kHeader + HistoryLine(kAcme) + HistoryLine(kBeta) + HistoryLine(kBeta));
    EXPECT_EQ(dir.Read(kHistoryCutFile), longTorn + "2026-05-05,IL,BE");
}

TEST_F(HistoryChangesTest, AFileThatIsNotAContactHistoryIsNotAppendedTo) {
    for (const std::string& other : {std::string("List,Name,Address\r\nIL,ACME,1 MAIN\r\n"),
                                      std::string("a text without a line end that is no header"),
                                      std::string("Date,State,Name\r\n")}) {
        dir.Write(kHistoryFile, other);
        try {
            AppendContact(io, kAcme);
            ADD_FAILURE() << "appended to " << other;
        } catch (const FatalError& e) {
            EXPECT_EQ(e.Message(), "vocatrek: cannot write HISTORY.CSV: it is not a contact history: its first "
                                   "line is not the header");
        }
        EXPECT_EQ(History(), other);
    }
}

TEST_F(HistoryChangesTest, ALinkIsFollowedToItsTargetAndALinkToNothingIsRefused) {
    const std::string elsewhere = dir.path() + "/elsewhere";
    fs::create_directory(elsewhere);
    fs::create_symlink(elsewhere + "/history.csv", dir.path() + "/" + kHistoryFile);
    EXPECT_THROW(AppendContact(io, kAcme), FatalError);
    EXPECT_FALSE(fs::exists(elsewhere + "/history.csv")) << "a link to nothing made its target";

    std::ofstream(elsewhere + "/history.csv", std::ios::binary) << kHeader + HistoryLine(kAcme);
    AppendContact(io, kBeta);
    EXPECT_TRUE(fs::is_symlink(dir.path() + "/" + kHistoryFile));
    EXPECT_EQ(NamesIn(dir.Read("elsewhere/history.csv")), (std::vector<std::string>{"ACME", "BETA"}));
}

// Call k of the operation fails (or the program stops there) on a file
// that held before; the file must then hold before or after, and the
// next operation must work on what is left.
struct SweepFigures {
    long points = 0, failures = 0;
};

template <typename Operation>
SweepFigures Sweep(const testing::TempDirectory& dir, const std::string& before, const std::string& after,
                   Operation operation, bool crash) {
    SweepFigures figures;
    PosixFileIo posix;
    {
        dir.Write(kHistoryFile, before);
        FaultyFileIo probe(posix);
        operation(probe);
        EXPECT_EQ(dir.Read(kHistoryFile), after) << "the run without a fault";
        figures.points = probe.calls();
    }
    for (long k = 1; k <= figures.points; ++k) {
        for (const int error : {EIO, ENOSPC, EACCES}) {
            dir.Write(kHistoryFile, before);
            std::filesystem::remove(dir.path() + "/" + kHistoryWorkFile);
            FaultyFileIo io(posix);
            io.skipSync = true;
            if (crash) io.CrashAt(k);
            else io.FailAt(k, error);
            bool stopped = false;
            try {
                operation(io);
            } catch (const FatalError&) {
                stopped = true;
            } catch (const testing::SimulatedCrash&) {
                stopped = true;
            }
            const std::string now = dir.Read(kHistoryFile);
            EXPECT_TRUE(now == before || now == after) << "call " << k << ": " << now;
            if (!crash) {
                EXPECT_TRUE(stopped) << "call " << k << " failed unnoticed";
                EXPECT_FALSE(dir.Exists(kHistoryWorkFile)) << "call " << k << " left the work file";
            }
            if (stopped) ++figures.failures;
            // What is left takes the same operation again.
            PosixFileIo again;
            dir.Write(kHistoryFile, now);
            if (now == before) {
                operation(again);
                EXPECT_EQ(dir.Read(kHistoryFile), after) << "call " << k << ": the operation again";
            }
            if (crash) break;  // one stop per call is enough
        }
    }
    return figures;
}

TEST_F(HistoryChangesTest, EveryCallOfAnAppendFailingLeavesTheFileOldOrNew) {
    const std::string before = kHeader + HistoryLine(kAcme);
    const std::string after = before + HistoryLine(kBeta);
    for (const bool crash : {false, true}) {
        SCOPED_TRACE(crash ? "stopped dead" : "failing");
        const SweepFigures f = Sweep(dir, before, after, [](FileIo& with) { AppendContact(with, kBeta); }, crash);
        EXPECT_GT(f.points, 5);
        EXPECT_GT(f.failures, 0);
    }
    // A new file too: none, or header and line.
    for (const bool crash : {false, true}) {
        SCOPED_TRACE(crash ? "new file, stopped dead" : "new file, failing");
        Sweep(dir, "", kHeader + HistoryLine(kBeta), [](FileIo& with) { AppendContact(with, kBeta); }, crash);
    }
}

TEST_F(HistoryChangesTest, AWriteCutShortByAFullDiskIsCutBackAndTheRetryRecordsTheContactOnce) {
    struct Case {
        const char* what;
        std::size_t written;  // bytes the one write takes before the disk is full
    };
    const Case cases[] = {{"twenty bytes", 20}, {"all but the LF", HistoryLine(kBeta).size() - 1}, {"none", 0}};
    long write = 0;
    {
        dir.Write(kHistoryFile, kHeader + HistoryLine(kAcme));
        FaultyFileIo probe(posix);
        AppendContact(probe, kBeta);
        for (std::size_t k = 0; k < probe.log().size(); ++k)
            if (probe.log()[k].call == IoCall::WriteAt) write = static_cast<long>(k) + 1;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = kHeader + HistoryLine(kAcme);
        dir.Write(kHistoryFile, before);
        FaultyFileIo full(posix);
        if (c.written > 0) {
            full.ShortWriteAt(write, c.written);
            full.FailAt(write + 1, ENOSPC);
        } else {
            full.FailAt(write, ENOSPC);
        }
        EXPECT_THROW(AppendContact(full, kBeta), FatalError);
        EXPECT_EQ(History(), before) << "the contact told as failed is not in the file";
        EXPECT_EQ(full.Count(IoCall::Truncate, kHistoryFile), 1);

        AppendContact(posix, kBeta);
        EXPECT_EQ(History(), before + HistoryLine(kBeta)) << "the retry records it once";
        EXPECT_FALSE(dir.Exists(kHistoryCutFile));
    }
}

}  // namespace
}  // namespace vocatrek
