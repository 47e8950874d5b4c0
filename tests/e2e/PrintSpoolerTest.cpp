// Printing through the system's print spooler: a private scheduler with a
// raw queue, the real program on a real terminal, and what reaches the
// queue's far end.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/ChildProcess.h"
#include "support/MainProgram.h"
#include "support/PrintSpooler.h"
#include "support/PtyTerminal.h"
#include "tests/support/Files.h"

extern char** environ;

namespace vocatrek::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kQueue = "shopfloor";
constexpr const char* kNotReady = "Printer NOT Ready !!!";

using testing::ReadFile;

// The demo's Massachusetts: 35 shops, the state the list opens on.
std::string DemoState() {
    char pattern[] = "/tmp/vocatrek-demoXXXXXX";
    if (!::mkdtemp(pattern)) return {};
    const fs::path dir = pattern;
    const ChildRun run = RunChild({std::string(VOCATREK_BIN_DIR) + "/mkdemo", dir.string()},
                                  EnvironmentWith(environ, {}), {}, std::chrono::seconds(30));
    std::string state = run.Succeeded() ? ReadFile(dir / "MA.DAT") : std::string();
    fs::remove_all(dir);
    return state;
}

Launch Program(const std::string& state, std::map<std::string, std::string> extraEnv) {
    Launch launch = MainProgramLaunch({{"MA.DAT", state}});
    if (const char* path = std::getenv("PATH")) launch.env["PATH"] = path;
    for (auto& [k, v] : extraEnv) launch.env[k] = v;
    return launch;
}

// From the state list (on Massachusetts) to the state menu's print
// sub-menu.
void OpenPrintMenu(PtyTerminal& term) {
    ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("View/Edit/Add Shops")) << term.ScreenText();
    for (int i = 0; i < 3; ++i) term.Key(VTERM_KEY_UP);  // "  Help" -> "  Print Entire State"
    term.Key(VTERM_KEY_ENTER);
}

void ChoosePhoneNumbers(PtyTerminal& term) {
    ASSERT_TRUE(term.WaitForText("Phone Numbers")) << term.ScreenText();
    for (int i = 0; i < 4; ++i) term.Key(VTERM_KEY_UP);  // "  Help" -> "  Phone Numbers"
    term.Key(VTERM_KEY_ENTER);
}

// From the state list to the viewer's print menu, then the full
// information of the first shop.
void PrintAllInformationOfFirstShop(PtyTerminal& term) {
    ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("View/Edit/Add Shops")) << term.ScreenText();
    for (int i = 0; i < 2; ++i) term.Key(VTERM_KEY_UP);  // "  Help" -> "  View/Edit/Add Shops"
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("Record 1 ")) << term.ScreenText();
    term.Key(VTERM_KEY_END);
    ASSERT_TRUE(term.WaitForText("Print All Information")) << term.ScreenText();
    for (int i = 0; i < 2; ++i) term.Key(VTERM_KEY_UP);  // "  Help" -> "  Print All Information"
    term.Key(VTERM_KEY_ENTER);
}

bool StatusLineSays(PtyTerminal& term, std::string_view text) {
    return term.WaitUntil([&] { return term.Row(25).find(text) != std::string::npos; });
}

class PrintSpoolerTest : public ::testing::Test {
protected:
    void SetUp() override {
        state = DemoState();
        ASSERT_FALSE(state.empty()) << "mkdemo made no MA.DAT";
        ASSERT_TRUE(spooler.Running())
            << "the print scheduler could not be started on this machine, so printing through "
               "it is untested: "
            << spooler.Problem();
        ASSERT_TRUE(catcher.Listening());
        ASSERT_TRUE(spooler.AddQueue(kQueue, catcher));
    }
    std::map<std::string, std::string> Env(std::string destination = kQueue) {
        return {{"CUPS_SERVER", spooler.Server()}, {"PRINTER", destination}, {"HOME", spooler.Home()}};
    }
    // Until the catcher has `count` jobs and the scheduler holds none.
    bool JobsArrived(PtyTerminal& term, std::size_t count) {
        return term.WaitUntil([&] {
            return catcher.Jobs().size() >= count && spooler.PendingJobs(kQueue) == 0;
        });
    }

    std::string state;
    PrintSpooler spooler;
    JobCatcher catcher;
};

TEST_F(PrintSpoolerTest, ThePhoneListArrivesAsOneJobWithTheBytesThePortWouldHavePrinted) {
    // What LPT1 prints without a destination: the spool file.
    std::string raw;
    {
        PtyTerminal term(Program(state, {{"CUPS_SERVER", spooler.Server()}}));
        ASSERT_NO_FATAL_FAILURE(OpenPrintMenu(term));
        ASSERT_NO_FATAL_FAILURE(ChoosePhoneNumbers(term));
        ASSERT_TRUE(term.WaitUntil([&] {
            return fs::exists(fs::path(term.Directory()) / "LPT1.PRN") &&
                   term.ScreenText().find("Printing...") == std::string::npos;
        })) << term.ScreenText();
        raw = ReadFile(fs::path(term.Directory()) / "LPT1.PRN");
        // The spool file in full, where the program was started.
        EXPECT_TRUE(StatusLineSays(term, "Printed 35 shops to " +
                                             (fs::canonical(term.Directory()) / "LPT1.PRN").string()))
            << term.Row(25);
    }
    ASSERT_FALSE(raw.empty());
    EXPECT_EQ(catcher.Jobs().size(), 0u) << "no destination named: nothing goes to the spooler";

    PtyTerminal term(Program(state, Env()));
    ASSERT_NO_FATAL_FAILURE(OpenPrintMenu(term));
    ASSERT_NO_FATAL_FAILURE(ChoosePhoneNumbers(term));
    ASSERT_TRUE(JobsArrived(term, 1)) << term.ScreenText();
    EXPECT_FALSE(fs::exists(fs::path(term.Directory()) / "LPT1.PRN"));

    const std::vector<std::string> jobs = catcher.Jobs();
    ASSERT_EQ(jobs.size(), 1u) << "the whole run is one job";
    EXPECT_EQ(spooler.CompletedJobs(kQueue), 1);
    // The phone list is plain ASCII: byte for byte what the port printed,
    // CR LF and all, in 65-line pages.
    EXPECT_EQ(jobs[0], raw);
    EXPECT_NE(jobs[0].find(".........................Phone: "), std::string::npos);
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = jobs[0].find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines % 65, 0u) << lines;
    const auto titles = spooler.JobTitles();
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], "Vocatrek MA.DAT");
    EXPECT_EQ(term.Row(25).find(kNotReady), std::string::npos) << term.Row(25);
    EXPECT_TRUE(StatusLineSays(term, "Printed 35 shops to shopfloor")) << term.Row(25);
    // The next key takes the note down and moves the highlight as ever.
    term.Key(VTERM_KEY_DOWN);
    EXPECT_TRUE(term.WaitUntil([&] { return term.Row(25).find("Printed") == std::string::npos; }))
        << term.Row(25);
}

// An instance of a printer, as lpoptions makes one: the scheduler is asked
// about the printer, and the job goes to the whole name, so it is printed
// with the instance's options.
TEST_F(PrintSpoolerTest, AnInstancePrintsWithItsOptions) {
    const std::string instance = std::string(kQueue) + "/draft";
    ASSERT_TRUE(spooler.AddInstance(instance, "cpi=17"));
    PtyTerminal term(Program(state, Env(instance)));
    ASSERT_NO_FATAL_FAILURE(OpenPrintMenu(term));
    ASSERT_NO_FATAL_FAILURE(ChoosePhoneNumbers(term));
    ASSERT_TRUE(JobsArrived(term, 1)) << term.ScreenText();
    EXPECT_EQ(catcher.Jobs().size(), 1u);
    EXPECT_NE(catcher.Jobs()[0].find(".........................Phone: "), std::string::npos);
    EXPECT_EQ(spooler.JobTitles(), std::vector<std::string>{"Vocatrek MA.DAT"});
    const auto options = spooler.JobOptions();
    ASSERT_EQ(options.size(), 1u);
    EXPECT_NE((" " + options[0] + " ").find(" cpi=17 "), std::string::npos) << options[0];
    EXPECT_TRUE(StatusLineSays(term, "Printed 35 shops to " + instance)) << term.Row(25);
    EXPECT_EQ(term.Row(25).find(kNotReady), std::string::npos) << term.Row(25);
}

TEST_F(PrintSpoolerTest, AnEntryPrintsAsOneUtf8Job) {
    std::string raw;
    {
        PtyTerminal term(Program(state, {}));
        ASSERT_NO_FATAL_FAILURE(PrintAllInformationOfFirstShop(term));
        ASSERT_TRUE(term.WaitUntil([&] {
            return fs::exists(fs::path(term.Directory()) / "LPT1.PRN") &&
                   term.ScreenText().find("Print All Information") == std::string::npos;
        })) << term.ScreenText();
        raw = ReadFile(fs::path(term.Directory()) / "LPT1.PRN");
    }
    ASSERT_NE(raw.find("Sent Resum\x8A"), std::string::npos) << "code page 437 on the port";

    PtyTerminal term(Program(state, Env()));
    ASSERT_NO_FATAL_FAILURE(PrintAllInformationOfFirstShop(term));
    ASSERT_TRUE(JobsArrived(term, 1)) << term.ScreenText();
    const std::vector<std::string> jobs = catcher.Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    std::string expected = raw;
    expected.replace(expected.find('\x8A'), 1, "\u00e8");
    EXPECT_EQ(jobs[0], expected) << "UTF-8, otherwise byte for byte";
    EXPECT_EQ(jobs[0].find('\x8A'), std::string::npos);
    EXPECT_EQ(spooler.JobTitles(), std::vector<std::string>{"Vocatrek MA.DAT"});
}

// The work-search log of the command line goes to the same printer: one
// job, titled, its code page 437 pages as UTF-8.
TEST_F(PrintSpoolerTest, TheWorkSearchLogPrintsAsOneJob) {
    char pattern[] = "/tmp/vocatrek-logXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    testing::WriteFile((dir / "HISTORY.CSV").string(),
                       "Date,State,Name,Zip,Method,Note,Address,City,Attention,Phone,Fax\r\n"
                       "2026-12-21,MA,B\xC3\x9CRO TECH,01607,Mail,r\xC3\xA9sum\xC3\xA9 v3,1 MAIN ST,BOSTON,,,\r\n");
    Launch launch;
    launch.program = std::string(VOCATREK_BIN_DIR) + "/vocatrek";
    launch.args = {"log", "-d", dir.string(), "--from", "2026-12-21", "--to", "2026-12-27", "--print"};
    launch.env = Env();
    if (const char* path = std::getenv("PATH")) launch.env["PATH"] = path;
    launch.env["LANG"] = "C.UTF-8";
    const PlainRun run = RunWithoutTerminal(launch);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status << ": " << run.err;
    EXPECT_EQ(run.out, "printed 1 contact (1 page) to shopfloor\n");
    EXPECT_FALSE(fs::exists(dir / "LPT1.PRN"));
    // lp has taken the job; it reaches the queue's far end on its own time.
    ASSERT_TRUE(Eventually([&] { return catcher.Jobs().size() >= 1 && spooler.PendingJobs(kQueue) == 0; }));
    const std::vector<std::string> jobs = catcher.Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = jobs[0].find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 60u);
    EXPECT_NE(jobs[0].find("Employer: B\xC3\x9CRO TECH\r\n"), std::string::npos) << jobs[0];
    EXPECT_NE(jobs[0].find("Note:     r\xC3\xA9sum\xC3\xA9 v3\r\n"), std::string::npos) << jobs[0];
    EXPECT_EQ(spooler.JobTitles(), std::vector<std::string>{"Vocatrek work-search log"});

    // Not ready: said, nothing printed.
    ASSERT_TRUE(spooler.Disable(kQueue));
    const PlainRun refused = RunWithoutTerminal(launch);
    EXPECT_TRUE(WIFEXITED(refused.status) && WEXITSTATUS(refused.status) == 1);
    EXPECT_EQ(refused.err, "vocatrek: cannot print to shopfloor: Printer NOT Ready !!!\n");
    EXPECT_EQ(catcher.Jobs().size(), 1u);
    fs::remove_all(dir);
}

TEST_F(PrintSpoolerTest, ADestinationThatCannotPrintIsNotReady) {
    struct Case {
        const char* what;
        std::string destination;
        bool disable;
    };
    const Case cases[] = {
        {"a destination that does not exist", "no-such-printer", false},
        {"an instance of a printer that does not exist", "no-such-printer/draft", false},
        {"a disabled queue", kQueue, true},
        {"an instance of a disabled queue", std::string(kQueue) + "/draft", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.disable) {
            ASSERT_TRUE(spooler.Disable(kQueue));
        }
        PtyTerminal term(Program(state, Env(c.destination)));
        ASSERT_NO_FATAL_FAILURE(OpenPrintMenu(term));
        ASSERT_TRUE(StatusLineSays(term, kNotReady)) << term.ScreenText();
        // The message takes one key; the state menu is back, nothing printed.
        term.Key(VTERM_KEY_ENTER);
        ASSERT_TRUE(term.WaitUntil(
            [&] { return term.Row(25).find(kNotReady) == std::string::npos; }))
            << term.Row(25);
        EXPECT_NE(term.ScreenText().find("View/Edit/Add Shops"), std::string::npos);
        EXPECT_EQ(term.ScreenText().find("Phone Numbers"), std::string::npos);
        EXPECT_FALSE(fs::exists(fs::path(term.Directory()) / "LPT1.PRN"));
    }
    EXPECT_EQ(catcher.Jobs().size(), 0u);
    EXPECT_EQ(spooler.CompletedJobs(kQueue) + spooler.PendingJobs(kQueue), 0);
}

TEST_F(PrintSpoolerTest, AJobTheSpoolerRefusesIsToldAtTheNextWait) {
    PtyTerminal term(Program(state, Env()));
    ASSERT_NO_FATAL_FAILURE(OpenPrintMenu(term));
    ASSERT_TRUE(term.WaitForText("Phone Numbers")) << term.ScreenText();
    // Ready when asked; refusing by the time the job is handed on.
    ASSERT_TRUE(spooler.Reject(kQueue));
    ASSERT_NO_FATAL_FAILURE(ChoosePhoneNumbers(term));
    ASSERT_TRUE(StatusLineSays(term, kNotReady)) << term.ScreenText();
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitUntil([&] { return term.Row(25).find(kNotReady) == std::string::npos; }))
        << term.Row(25);
    // Nothing else changes: the print sub-menu is still there.
    EXPECT_NE(term.ScreenText().find("Phone Numbers"), std::string::npos) << term.ScreenText();
    EXPECT_EQ(catcher.Jobs().size(), 0u);
}

TEST_F(PrintSpoolerTest, ASchedulerThatDoesNotAnswerIsNotReadyWithinAboutASecond) {
    // A socket that takes connections and never answers them.
    const std::string silent = fs::path(spooler.Server()).parent_path() / "silent.sock";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, silent.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(fd, 8), 0);

    PtyTerminal term(Program(state, {{"CUPS_SERVER", silent}, {"PRINTER", kQueue}}));
    ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("View/Edit/Add Shops")) << term.ScreenText();
    for (int i = 0; i < 3; ++i) term.Key(VTERM_KEY_UP);
    const auto asked = std::chrono::steady_clock::now();
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(StatusLineSays(term, kNotReady)) << term.ScreenText();
    const auto waited = std::chrono::steady_clock::now() - asked;
    // About a second of asking, with room for a loaded machine.
    EXPECT_LT(waited, std::chrono::seconds(4));
    ::close(fd);
}

}  // namespace
}  // namespace vocatrek::e2e
