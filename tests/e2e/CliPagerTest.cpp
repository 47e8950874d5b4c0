// log and help through the pager, with stand-in pagers that copy their
// input to a file: used on a terminal, never on a pipe nor with
// --no-pager; $PAGER split into words; a pager that cannot be started
// told, the log then on the terminal; one that quits early no failure;
// Ctrl+C while it runs the pager's, not the command's; a pager killed
// with the terminal raw leaves it as it was.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <string>

#include "store/history/ContactHistory.h"
#include "support/PtyTerminal.h"
#include "support/TerminalChecks.h"
#include "tests/support/Files.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kVocatrek = std::string(VOCATREK_BIN_DIR) + "/vocatrek";

// The stand-in pager: records its words, then copies its input to a file;
// nothing reaches the terminal.
constexpr const char* kCopyingPager =
    "#!/bin/sh\n"
    "printf '%s\\n' \"$@\" > pager-words\n"
    "exec cat > pager-copy\n";

// A contact a day from 2000-01-01 on, in Alabama: count of them, the
// log's pages (60 lines each) a few hundred bytes a contact.
std::string History(int contacts) {
    std::string history = std::string(kHistoryHeader) + "\r\n";
    const RecordBytes shop = PackRecord(testing::Record({.name = "ACME CAD", .city = "MOBILE"}));
    for (int day = 0; day < contacts; ++day)
        history += HistoryLine(
            ContactWith("AL", shop, DateFromDays(DaysFromEpoch({2000, 1, 1}) + day), ContactMethod::Mail, "a note"));
    return history;
}

Launch LogLaunch(std::vector<std::string> args, std::map<std::string, std::string> env, int contacts = 3) {
    Launch launch;
    launch.program = kVocatrek;
    launch.args = std::move(args);
    launch.env = {{"TERM", "xterm-256color"}, {"LANG", "C.UTF-8"}, {"PATH", "/usr/bin:/bin"}, {"TZ", "UTC"}};
    for (const auto& [name, value] : env) launch.env[name] = value;
    const RecordBytes shop = PackRecord(testing::Record({.name = "ACME CAD", .city = "MOBILE"}));
    launch.files = {{"AL.DAT", std::string(shop.begin(), shop.end())},
                    {std::string(kHistoryFile), History(contacts)},
                    {"pager.sh", kCopyingPager}};
    launch.executables = {"pager.sh"};
    return launch;
}

const std::vector<std::string> kLog = {"log", "--from", "2000-01-01", "--to", "2009-12-31"};

int ExitCode(std::optional<int> status) { return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1; }

TEST(CliPager, OnATerminalLogAndHelpGoThroughThePagerWordForWord) {
    struct Case {
        std::vector<std::string> args;
        const char* starts;  // the text the pager is given
    } cases[] = {
        {kLog, "WORK-SEARCH CONTACT LOG"},
        {{"help", "log"}, "the work-search log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front());
        PtyTerminal term(LogLaunch(c.args, {{"PAGER", "./pager.sh --first 'two words'"}}));
        ASSERT_EQ(ExitCode(term.WaitExit()), 0) << term.ScreenText();
        const std::string copy = testing::ReadFile(term.Directory() + "/pager-copy");
        EXPECT_EQ(copy.rfind(c.starts, 0), 0u) << copy;
        EXPECT_EQ(testing::ReadFile(term.Directory() + "/pager-words"), "--first\ntwo words\n");
        EXPECT_EQ(term.Output().find(c.starts), std::string::npos) << "the text is the pager's to show";
    }
}

TEST(CliPager, NeverOnAPipeNorWithNoPager) {
    const PlainRun piped = RunWithoutTerminal(LogLaunch(kLog, {{"PAGER", "./pager.sh"}}));
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out.rfind("WORK-SEARCH CONTACT LOG", 0), 0u) << piped.out;

    std::vector<std::string> noPager = kLog;
    noPager.push_back("--no-pager");
    PtyTerminal term(LogLaunch(noPager, {{"PAGER", "./pager.sh"}}));
    ASSERT_EQ(ExitCode(term.WaitExit()), 0) << term.ScreenText();
    EXPECT_NE(term.Output().find("Employer: ACME CAD"), std::string::npos) << term.Output();
    EXPECT_FALSE(fs::exists(term.Directory() + "/pager-copy"));
    // cat, or a PAGER of no word, is no pager at all.
    for (const char* none : {"cat", " "}) {
        PtyTerminal plain(LogLaunch({"help", "log"}, {{"PAGER", none}}));
        ASSERT_EQ(ExitCode(plain.WaitExit()), 0) << none;
        EXPECT_NE(plain.Output().find("the work-search log"), std::string::npos) << none << plain.Output();
    }
}

TEST(CliPager, APagerThatCannotBeStartedIsToldAndTheLogFollows) {
    PtyTerminal term(LogLaunch(kLog, {{"PAGER", "/nonexistent/less -R"}}));
    ASSERT_EQ(ExitCode(term.WaitExit()), 0) << term.ScreenText();
    // All the terminal was sent: the log is longer than its screen.
    const std::string& screen = term.Output();
    EXPECT_NE(screen.find("vocatrek: cannot start the pager /nonexistent/less: No such file or directory; the text "
                          "follows without it"),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find("Employer: ACME CAD"), std::string::npos) << screen;
}

TEST(CliPager, APagerThatQuitsEarlyIsNoFailure) {
    // Far more than a pipe holds: the log's writes meet a pager gone.
    PtyTerminal term(LogLaunch(kLog, {{"PAGER", "head -c 10"}}, 1500));
    ASSERT_EQ(ExitCode(term.WaitExit()), 0) << term.ScreenText();
    EXPECT_EQ(term.Output(), "WORK-SEARC") << "head's ten bytes, and nothing said";
}

TEST(CliPager, CtrlCWhileThePagerRunsIsThePagers) {
    Launch launch = LogLaunch(kLog, {{"PAGER", "./waiting.sh"}});
    // As less does: Ctrl+C does not end it; it ends when the user is done.
    launch.files["waiting.sh"] =
        "#!/bin/sh\n"
        "trap '' INT\n"
        "echo pager-ready\n"
        "read answer </dev/tty\n"
        "exec cat > pager-copy\n";
    launch.executables.insert("waiting.sh");
    PtyTerminal term(launch);
    ASSERT_TRUE(term.WaitForText("pager-ready")) << term.ScreenText();
    term.Send("\x03");
    term.Send("q\r");
    const std::optional<int> status = term.WaitExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_FALSE(WIFSIGNALED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(ExitCode(status), 0);
    EXPECT_EQ(testing::ReadFile(term.Directory() + "/pager-copy").rfind("WORK-SEARCH CONTACT LOG", 0), 0u);
}

TEST(CliPager, APagerKilledWithTheTerminalRawLeavesItAsItWas) {
    Launch launch = LogLaunch(kLog, {{"PAGER", "./raw.sh"}});
    launch.files["raw.sh"] =
        "#!/bin/sh\n"
        "stty raw -echo </dev/tty\n"
        "kill -KILL $$\n";
    launch.executables.insert("raw.sh");
    PtyTerminal term(launch);
    ASSERT_EQ(ExitCode(term.WaitExit()), 0) << term.ScreenText();
    ExpectSameLineSettings(term.Modes(), term.InitialModes(), "after the pager");
}

}  // namespace
}  // namespace vocatrek::e2e
