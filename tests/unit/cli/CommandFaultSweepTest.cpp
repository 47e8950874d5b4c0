// The I/O fault sweep of the commands that write files: `export -o FILE`
// (a CSV, a spreadsheet and a calendar), `export --format vdir -o DIR`,
// `export --format ics-vdir -o DIR`, `due` with its lines through its
// temporary files and `import` of an edited sheet (its state files and the
// history), with call k = 1, 2, ... of the command failing in turn, with
// each of EIO and ENOSPC, until a run makes fewer calls than k. Every
// failure ends the command with status 1 and one line on standard error
// naming the file (FILE, its folder, a card or item, a state file passed
// over, the temporary file, the contact history that due and the calendar
// read; a file of the import or of the data directory that the vdir
// export's cards taken in or the calendar's tasks done change) and the
// system's error; what it printed besides is what the clean run printed.
// FILE is the old one or the new one whole, each card, item and state
// file old or new (a renamed shop's contacts with it, a task done on the
// phone never lost), no work file is left beside them and nothing in
// TMPDIR; and the next run on a sound disk writes what the clean run
// wrote. Only the close of a temporary file of
// no name, once read back, may fail unseen: nothing is lost by it.
//
// Figures (fault points, faults injected, failures) are printed and
// recorded as test properties.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iostream>
#include <vector>

#include "cli/Commands.h"
#include "store/history/ContactHistory.h"
#include "tests/support/CommandSweeps.h"
#include "tests/support/FaultyFileIo.h"

namespace vocatrek::cli {
namespace {

using testing::CommandRun;
using testing::CommandScratch;
using testing::SweepCommand;

using Files = std::map<std::string, std::string>;

struct InjectedError {
    int error;
    const char* name;
};
constexpr InjectedError kErrors[] = {{EIO, "EIO"}, {ENOSPC, "ENOSPC"}};

// "IL.DAT", any state file's name.
bool IsStateFileName(const std::string& name) {
    return name.size() == 6 && std::isupper(static_cast<unsigned char>(name[0])) &&
           std::isupper(static_cast<unsigned char>(name[1])) && name.compare(2, 4, ".DAT") == 0;
}

// A run that had a call fail, judged.
struct FailedRun {
    std::string wrong;         // "" when sound
    bool passedOver = false;   // its one line named a state file, which it passed over for the others
};

// The run must end with status 1 and one line that names the file (the
// output or a folder above it, a card, a state file, the temporary file)
// and the error, and print nothing the clean run did not.
FailedRun JudgeFailedRun(const CommandScratch& s, const CommandRun& ran, const CommandRun& clean,
                         const InjectedError& err, const testing::IoEvent& at) {
    FailedRun judged;
    std::string& wrong = judged.wrong;
    if (ran.status != kFailed) wrong += "status " + std::to_string(ran.status) + "; ";
    const std::vector<std::string> told = testing::LinesOf(ran.err);
    if (told.size() != 1) {
        wrong += "told in " + std::to_string(told.size()) + " lines: " + ran.err;
        return judged;
    }
    std::string line = told.front();
    const std::string reason = std::string(": ") + std::strerror(err.error);
    // An import stopped between its renames goes on to say which state
    // files hold it, and that the history is still to follow.
    if (s.command() == SweepCommand::Import && line.find(reason + "; ") != std::string::npos)
        line.resize(line.find(reason + "; ") + reason.size());
    const std::string opening = "vocatrek: cannot ";
    const std::size_t verbEnd = line.find(' ', opening.size());
    if (line.rfind(opening, 0) != 0 || !line.ends_with(reason) || verbEnd == std::string::npos ||
        verbEnd + 1 + reason.size() > line.size()) {
        wrong += "told '" + line + "'; ";
        return judged;
    }
    const std::string named = line.substr(verbEnd + 1, line.size() - reason.size() - verbEnd - 1);
    const std::string output = s.OutputPath();
    const bool vdir = testing::KeepsAFolder(s.command());
    // A vdir export that passed a state file over went on to its summary;
    // one that failed taking cards into the shops named a file of the data
    // directory and ended there.
    judged.passedOver = IsStateFileName(named) && (!vdir || ran.out.ends_with(" taken in\n"));
    const bool fits = (output + "/").rfind(named + "/", 0) == 0 || named.rfind(output + "/", 0) == 0 ||
                      judged.passedOver || named.rfind("a temporary file of the due list", 0) == 0 ||
                      named == kHistoryFile || s.IsItsFile(named);
    if (!fits) wrong += "the file named, '" + named + "' (the call was on " + at.path + "); ";
    const std::vector<std::string> cleanLines = testing::LinesOf(clean.out);
    for (const std::string& printed : testing::LinesOf(ran.out)) {
        // A vdir export that passed a state over counts fewer cards.
        const bool count = testing::KeepsAFolder(s.command()) && judged.passedOver && printed.ends_with(" taken in");
        if (!count && std::find(cleanLines.begin(), cleanLines.end(), printed) == cleanLines.end())
            wrong += "printed '" + printed + "'; ";
    }
    return judged;
}

class CommandFaultSweep : public ::testing::TestWithParam<SweepCommand> {};

TEST_P(CommandFaultSweep, EveryFailingCallIsOneLineAndLeavesTheOldOutputOrTheNew) {
    CommandScratch s(GetParam());
    const testing::CommandProbe probe = testing::ProbeCommand(s);
    const CommandRun& clean = probe.clean;
    ASSERT_EQ(clean.status, kDone) << clean.err;
    ASSERT_EQ(clean.err, "");
    const Files& made = probe.made;
    PosixFileIo posix;
    if (GetParam() == SweepCommand::Due) {
        // The lines went through the temporary files, which are gone.
        ASSERT_GE(std::count_if(probe.log.begin(), probe.log.end(),
                                [](const testing::IoEvent& e) { return e.call == testing::IoCall::OpenUnnamed; }),
                  4);
        ASSERT_TRUE(made.empty());
    } else {
        ASSERT_NE(made, s.before());
    }
    if (GetParam() == SweepCommand::ExportVdir) {
        // The phone's edit and its card went into the shops.
        ASSERT_TRUE(clean.out.ends_with(" 2 taken in\n")) << clean.out;
        ASSERT_NE(made.at("data/IL.DAT"), s.before().at("data/IL.DAT"));
        ASSERT_NE(made.at("data/TX.DAT"), s.before().at("data/TX.DAT"));
    }
    if (GetParam() == SweepCommand::ExportCalendarVdir) {
        // The task done on the phone became a contact.
        ASSERT_TRUE(clean.out.ends_with(" 1 taken in\n")) << clean.out;
        ASSERT_NE(made.at("data/HISTORY.CSV"), s.before().at("data/HISTORY.CSV"));
    }

    long injected = 0, failures = 0;
    for (const InjectedError& err : kErrors) {
        for (long k = 1; k <= probe.calls(); ++k) {
            s.Prepare();
            testing::FaultyFileIo io(posix);
            io.skipSync = true;
            io.FailAt(k, err.error);
            const CommandRun ran = s.Run(io);
            if (io.calls() < k) continue;
            ++injected;
            const testing::IoEvent& at = probe.log[static_cast<std::size_t>(k - 1)];
            // A file of no name closed once read back loses nothing when
            // the close fails: the run is the clean one.
            const bool unseen = at.call == testing::IoCall::Close && at.path.rfind("(unnamed", 0) == 0;
            FailedRun judged;
            if (unseen)
                judged.wrong = ran.status == kDone && ran.out == clean.out ? "" : "status, output; ";
            else
                judged = JudgeFailedRun(s, ran, clean, err, at);
            std::string wrong = judged.wrong;
            wrong += s.WrongOutputs(made, judged.passedOver ? CommandScratch::Ending::FailedPassingAStateOver
                                                            : CommandScratch::Ending::Failed);
            wrong += s.WrongNextRun(clean, made);
            if (wrong.empty()) continue;
            ++failures;
            ADD_FAILURE() << testing::NameOf(GetParam()) << ", " << err.name << " at call " << k << " ("
                          << testing::NameOf(at.call) << " " << at.path << "): " << wrong;
        }
    }
    std::cout << "[ figures  ] fault sweep, " << testing::NameOf(GetParam()) << ": " << probe.calls()
              << " fault points, " << injected << " faults injected, " << failures << " failures\n";
    RecordProperty("fault_points", static_cast<int>(probe.calls()));
    RecordProperty("faults_injected", static_cast<int>(injected));
    RecordProperty("failures", static_cast<int>(failures));
    EXPECT_EQ(failures, 0);
    EXPECT_GT(injected, 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandFaultSweep, ::testing::ValuesIn(testing::kSweepCommands),
                         [](const auto& param) { return std::string(testing::TestNameOf(param.param)); });

}  // namespace
}  // namespace vocatrek::cli
