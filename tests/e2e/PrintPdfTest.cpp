// The PDF runs through a real print scheduler: a private cupsd with a raw
// queue whose far end the test holds. `vocatrek print` and the program's
// print menu each hand the scheduler one job: a PDF, its title, and its
// paper named in the job's options as CUPS takes it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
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

constexpr const char* kQueue = "labeler";

// Whether the job's options (as the scheduler handed them to the queue's
// backend) hold option exactly.
bool Holds(const std::string& options, const std::string& option) {
    return (" " + options + " ").find(" " + option + " ") != std::string::npos;
}

class PrintPdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vocatrek-pdfXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        const ChildRun made = RunChild({std::string(VOCATREK_BIN_DIR) + "/mkdemo", (dir / "data").string()},
                                       EnvironmentWith(environ, {}), {}, std::chrono::seconds(30));
        ASSERT_TRUE(made.Succeeded());
        fs::create_directories(dir / "config" / "vocatrek");
        testing::WriteFile((dir / "config" / "vocatrek" / "settings").string(),
                           "paper = letter\nreturn-address = Jane Doe\\n1 Oak St\\nSpringfield, IL 62701\n");
        ASSERT_TRUE(spooler.Running()) << "the print scheduler could not be started on this machine, so printing "
                                          "through it is untested: "
                                       << spooler.Problem();
        ASSERT_TRUE(catcher.Listening());
        ASSERT_TRUE(spooler.AddQueue(kQueue, catcher));
    }
    void TearDown() override { fs::remove_all(dir); }

    std::map<std::string, std::string> Env() const {
        std::map<std::string, std::string> env = {{"CUPS_SERVER", spooler.Server()},
                                                  {"HOME", spooler.Home()},
                                                  {"XDG_CONFIG_HOME", (dir / "config").string()},
                                                  {"LANG", "C.UTF-8"}};
        if (const char* path = std::getenv("PATH")) env["PATH"] = path;
        return env;
    }
    PlainRun Print(std::vector<std::string> args, std::map<std::string, std::string> extra = {}) {
        Launch launch;
        launch.program = std::string(VOCATREK_BIN_DIR) + "/vocatrek";
        args.insert(args.begin(), {"print"});
        args.insert(args.end(), {"-d", (dir / "data").string(), "--state", "MA"});
        launch.args = args;
        launch.env = Env();
        for (auto& [name, value] : extra) launch.env[name] = value;
        return RunWithoutTerminal(launch);
    }
    bool JobsArrived(std::size_t count) {
        return Eventually([&] { return catcher.Jobs().size() >= count && spooler.PendingJobs(kQueue) == 0; });
    }

    fs::path dir;
    PrintSpooler spooler;
    JobCatcher catcher;
};

TEST_F(PrintPdfTest, ACommandsPrintIsOneJobOfPdfBytesWithItsMediaNamed) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string line, title, media;
    };
    const Case cases[] = {
        {{"labels", "-P", kQueue}, {}, "printed 33 labels on 2 sheets to labeler; 1 shop has no address\n",
         "Vocatrek address labels 5160", "media=na_letter_8.5x11in"},
        // The destination the text printouts take, too.
        {{"envelopes"}, {{"PRINTER", kQueue}}, "printed 33 envelopes to labeler; 1 shop has no address\n",
         "Vocatrek envelopes 10", "media=na_number-10_4.125x9.5in"},
        {{"envelopes", "--envelope", "C5"}, {{"LPDEST", kQueue}}, "printed 33 envelopes to labeler; 1 shop has no address\n",
         "Vocatrek envelopes C5", "media=iso_c5_162x229mm"},
        {{"labels", "--sheet", "L7160", "-P", kQueue}, {}, "printed 33 labels on 2 sheets to labeler; 1 shop has no address\n",
         "Vocatrek address labels L7160", "media=iso_a4_210x297mm"},
    };
    std::size_t jobs = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const PlainRun run = Print(c.args, c.env);
        ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status << ": " << run.err;
        EXPECT_EQ(run.out, c.line);
        EXPECT_EQ(run.err, "");
        ASSERT_TRUE(JobsArrived(++jobs));
        const std::string job = catcher.Jobs().back();
        EXPECT_EQ(job.substr(0, 5), "%PDF-");
        EXPECT_NE(job.find("%%EOF"), std::string::npos) << "the whole PDF";
        EXPECT_EQ(spooler.JobTitles().back(), c.title);
        EXPECT_TRUE(Holds(spooler.JobOptions().back(), c.media)) << spooler.JobOptions().back();
    }
    // Nothing was written beside the data.
    EXPECT_FALSE(fs::exists(dir / "data" / "LABELS.PDF"));
    EXPECT_FALSE(fs::exists(dir / "data" / "ENVELOPES.PDF"));
}

TEST_F(PrintPdfTest, AQueueThatIsNotReadyIsToldAndGetsNothing) {
    ASSERT_TRUE(spooler.Disable(kQueue));
    const PlainRun run = Print({"labels", "-P", kQueue});
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.status;
    EXPECT_EQ(run.err, "vocatrek: cannot print to labeler: Printer NOT Ready !!!\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(spooler.CompletedJobs(kQueue) + spooler.PendingJobs(kQueue), 0);
}

// The program's print menu of the shops due: a label sheet to the
// destination of LPT1, one job, the paper named; the offer to record
// answered N.
TEST_F(PrintPdfTest, TheProgramsLabelSheetIsOneJobToTheDestinationOfLpt1) {
    Launch launch = MainProgramLaunch({{"MA.DAT", testing::ReadFile(dir / "data" / "MA.DAT")}});
    for (auto& [name, value] : Env()) launch.env[name] = value;
    launch.env["PRINTER"] = kQueue;
    PtyTerminal term(launch);
    ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();
    term.Send("D");
    ASSERT_TRUE(term.WaitForText("Due after how many days")) << term.ScreenText();
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("shops due")) << term.ScreenText();
    term.Send("P");
    ASSERT_TRUE(term.WaitForText("Label Sheet")) << term.ScreenText();
    for (int i = 0; i < 4; ++i) term.Key(VTERM_KEY_UP);  // "  Help" -> "  Label Sheet"
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitUntil([&] { return term.Row(25).find("as sent today by Mail? (Y/N)") != std::string::npos; }))
        << term.ScreenText();
    ASSERT_TRUE(JobsArrived(1)) << term.ScreenText();
    term.Send("n");
    ASSERT_TRUE(term.WaitUntil([&] { return term.Row(25).find(" to labeler") != std::string::npos; }))
        << term.Row(25);
    EXPECT_EQ(catcher.Jobs().size(), 1u);
    EXPECT_EQ(catcher.Jobs()[0].substr(0, 5), "%PDF-");
    EXPECT_EQ(spooler.JobTitles(), std::vector<std::string>{"Vocatrek address labels 5160"});
    EXPECT_TRUE(Holds(spooler.JobOptions()[0], "media=na_letter_8.5x11in")) << spooler.JobOptions()[0];
    EXPECT_FALSE(fs::exists(fs::path(term.Directory()) / "LABELS.PDF"));
}

}  // namespace
}  // namespace vocatrek::e2e
