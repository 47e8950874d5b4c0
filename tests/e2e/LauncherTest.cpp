// The launcher on a real terminal: the splash screen, the space bar, the
// exec of VOCATREK.OVL with the terminal handed over (no shell screen in
// between, the keys typed ahead kept), and what the user sees when it
// cannot be run.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ListDate.h"
#include "platform/terminal/TerminalHandover.h"
#include "support/Probe.h"
#include "support/PtyTerminal.h"
#include "support/TerminalChecks.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kLauncher = std::string(VOCATREK_BIN_DIR) + "/vocatrek";
constexpr std::string_view kMakerName = "T A R R O W M A I N E   S O F T W A R E";
constexpr std::string_view kPrompt = "Hit SPACE BAR to continue";
constexpr std::string_view kStateList = "Alabama";

// A script standing in for the main program: it leaves a mark in the
// working directory and ends with status 7.
const std::string kStandIn = "#!/bin/sh\necho started > ran\nexit 7\n";

// Sequences that leave the alternate screen: the shell's screen would
// show through.
constexpr std::string_view kLeaveAltScreen[] = {"\x1b[?1049l", "\x1b[?1047l", "\x1b[?47l"};
constexpr std::string_view kEnterAltScreen = "\x1b[?1049h";

// Typed during the splash: thrown away at the prompt (x, Return), the
// space bar, then End and Return for the main program.
constexpr std::string_view kTypedAhead = "x\r \x1b[F\r";

// A copy of the launcher alone in a directory of its own, so that no
// VOCATREK.OVL lies beside it.
struct LoneLauncher {
    LoneLauncher() {
        char pattern[] = "/tmp/vocatrek-launcher-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        path = dir + "/vocatrek";
        fs::copy_file(kLauncher, path);
    }
    ~LoneLauncher() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string dir, path;
};

// A home directory of this test's own: without a state file in the
// working directory the launcher takes the data directory under it.
const std::string& ScratchHome() {
    static const struct Home {
        Home() {
            char pattern[] = "/tmp/vocatrek-home-XXXXXX";
            if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
            path = pattern;
        }
        ~Home() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
        std::string path;
    } home;
    return home.path;
}

Launch LauncherLaunch(const std::string& program = kLauncher) {
    Launch launch;
    launch.program = program;
    launch.env["HOME"] = ScratchHome();
    return launch;
}

void MakeExecutable(const std::string& path) { ASSERT_EQ(::chmod(path.c_str(), 0755), 0) << path; }

int ExitCode(std::optional<int> status) {
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

std::size_t Count(std::string_view text, std::string_view part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// What the terminal was sent until now kept the program's screen up.
void ExpectNoShellScreen(const PtyTerminal& t) {
    for (std::string_view leave : kLeaveAltScreen)
        EXPECT_EQ(t.Output().find(leave), std::string::npos) << "left the alternate screen";
    // Entered twice, the terminal would save the cursor again, losing the
    // shell's.
    EXPECT_EQ(Count(t.Output(), kEnterAltScreen), 1u);
}

TEST(Launcher, SplashThenTheSpaceBarStartsTheMainProgram) {
    PtyTerminal t(LauncherLaunch());
    ASSERT_TRUE(t.WaitForText(kMakerName)) << t.ScreenText();
    ASSERT_TRUE(t.WaitForText("Presents...")) << t.ScreenText();
    const CellLook name = t.Cell(20, 22);  // bright white on blue
    EXPECT_EQ(name.text, "T");
    EXPECT_EQ((std::array{name.fgR, name.fgG, name.fgB}), (std::array{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ((std::array{name.bgR, name.bgG, name.bgB}), (std::array{0x00, 0x00, 0xAA}));

    // A key ends the pauses (it stays in the buffer) and is then ignored at
    // the prompt, as are Return and Esc.
    t.Send("x");
    ASSERT_TRUE(t.WaitForText(kPrompt)) << t.ScreenText();
    EXPECT_NE(t.Row(18).find("DATE COMPILED: " + std::string(kListDate)), std::string::npos)
        << t.Row(18);
    t.Send("\r\x1b");
    t.WaitQuiet(300ms);
    EXPECT_NE(t.ScreenText().find(kPrompt), std::string::npos) << t.ScreenText();

    t.Send(" ");
    ASSERT_TRUE(t.WaitForText(kStateList)) << t.ScreenText();
    ExpectNoShellScreen(t);
    EXPECT_TRUE(t.AltScreen());
    t.Send("\x1b");
    EXPECT_EQ(ExitCode(t.WaitExit()), 0);
    ExpectTerminalRestored(t);
}

TEST(Launcher, KeysTypedDuringTheSplashReachTheStateList) {
    Launch launch = LauncherLaunch();
    launch.files["WY.DAT"] = testing::FileOfShopsNamed({"WIND RIVER DRAFTING"});
    PtyTerminal t(launch);
    ASSERT_TRUE(t.WaitForText(kMakerName)) << t.ScreenText();
    t.Send(kTypedAhead);
    // End went to Wyoming, Return opened its menu; from "  Help" up to
    // "  View/Edit/Add Shops" shows its shops.
    ASSERT_TRUE(t.WaitForText("View/Edit/Add Shops")) << t.ScreenText();
    ExpectNoShellScreen(t);
    t.Send("\x1b[A\x1b[A\r");
    ASSERT_TRUE(t.WaitForText("WIND RIVER DRAFTING")) << t.ScreenText();
    t.Key(VTERM_KEY_FUNCTION(10));
    EXPECT_EQ(ExitCode(t.WaitExit()), 0) << t.ScreenText();
    ExpectTerminalRestored(t);
}

// The keys as the program run in the launcher's place reads them: the
// terminal probe installed as VOCATREK.OVL logs every key it receives.
TEST(Launcher, TheSpaceBarAndTheKeysAfterItAreHandedOverInOrder) {
    LoneLauncher lone;
    fs::copy_file(ProbeLaunch().program, lone.dir + "/VOCATREK.OVL");
    PtyTerminal t(LauncherLaunch(lone.path));
    ASSERT_TRUE(t.WaitForText(kMakerName)) << t.ScreenText();
    t.Send(kTypedAhead);
    ASSERT_TRUE(t.WaitForText("EVENTS 3 ")) << t.ScreenText();
    EXPECT_EQ(t.Row(3).substr(0, 17), "k3920 k4F00 k1C0D") << t.Row(3);
    ExpectNoShellScreen(t);
    t.Send(kProbeQuit);
    EXPECT_EQ(ExitCode(t.WaitExit()), 0) << t.ScreenText();
    ExpectTerminalRestored(t);
}

// A marker left in the environment where nothing was handed over (the
// line is not raw), or one that does not parse: the program takes the
// terminal anew, reads no keys from it and gives back the real settings.
TEST(Launcher, AStaleOrMalformedHandoverMarkerIsIgnored) {
    termios noEcho{};
    noEcho.c_cflag = CS8 | CREAD;
    const std::vector<KeyCode> keys = {0x4F00, 0x1C0D};
    const std::string markers[] = {EncodeHandover(noEcho, keys), "0:0:0:0:0:0:zz:4F00"};
    for (const std::string& marker : markers) {
        SCOPED_TRACE(marker);
        Launch launch = ProbeLaunch();
        launch.env[kHandoverVariable] = marker;
        Probe p(launch);
        ASSERT_TRUE(p.Ready()) << p.term().ScreenText();
        p.term().WaitQuiet();
        EXPECT_EQ(p.Log(), "");
        EXPECT_TRUE(p.term().AltScreen());
        EXPECT_EQ(Count(p.term().Output(), kEnterAltScreen), 1u);
        p.term().Send(kProbeQuit);
        EXPECT_EQ(ExitCode(p.term().WaitExit()), 0);
        ExpectTerminalRestored(p.term());
    }
}

TEST(Launcher, EarlySpaceBarIsKeptUntilThePrompt) {
    PtyTerminal t(LauncherLaunch());
    ASSERT_TRUE(t.WaitForText(kMakerName)) << t.ScreenText();
    t.Send(" ");
    ASSERT_TRUE(t.WaitForText(kStateList)) << t.ScreenText();
    t.Send("\x1b");
    EXPECT_EQ(ExitCode(t.WaitExit()), 0);
}

TEST(Launcher, TheInstalledProgramWinsOverOneInTheCurrentDirectory) {
    Launch launch = LauncherLaunch();
    // A directory of old data, with a program file among the state files.
    launch.files = {{"VOCATREK.OVL", kStandIn}, {"WY.DAT", testing::FileOfShopsNamed({"WIND RIVER DRAFTING"})}};
    launch.executables = {"VOCATREK.OVL"};
    PtyTerminal t(launch);
    ASSERT_TRUE(t.WaitForText(kMakerName)) << t.ScreenText();
    t.Send(" ");
    ASSERT_TRUE(t.WaitForText(kStateList)) << t.ScreenText();
    EXPECT_FALSE(fs::exists(t.Directory() + "/ran"));
    t.Send("\x1b");
    EXPECT_EQ(ExitCode(t.WaitExit()), 0);
}

TEST(Launcher, WithoutAnInstalledProgramTheCurrentDirectoryIsUsed) {
    LoneLauncher lone;
    Launch launch = LauncherLaunch(lone.path);
    launch.files = {{"VOCATREK.OVL", kStandIn}, {"WY.DAT", testing::FileOfShopsNamed({"WIND RIVER DRAFTING"})}};
    launch.executables = {"VOCATREK.OVL"};
    PtyTerminal t(launch);
    ASSERT_TRUE(t.WaitForText(kMakerName)) << t.ScreenText();
    t.Send(" ");
    EXPECT_EQ(ExitCode(t.WaitExit()), 7);
    EXPECT_TRUE(fs::exists(t.Directory() + "/ran"));
}

// Checked before the splash: the line comes at once, on a terminal the
// launcher never took (no escape sequence was sent).
TEST(Launcher, AMainProgramThatCannotBeRunIsNamedBeforeTheSplash) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::string file;  // named in the line, under the launcher's directory or "."
        std::string error;
    };
    const Case cases[] = {
        {"missing", {}, "own", "No such file or directory"},
        {"not executable, beside the launcher", {}, "own-text", "Permission denied"},
        {"not executable, in the current directory",
         {{"VOCATREK.OVL", kStandIn}, {"WY.DAT", testing::FileOfShopsNamed({"WIND RIVER DRAFTING"})}}, "./VOCATREK.OVL",
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoneLauncher lone;
        std::string named = c.file;
        if (c.file == "own" || c.file == "own-text") named = lone.dir + "/VOCATREK.OVL";
        if (c.file == "own-text") {
            fs::copy_file(kLauncher, named);
            ASSERT_EQ(::chmod(named.c_str(), 0644), 0);
        }
        Launch launch = LauncherLaunch(lone.path);
        launch.files = c.files;
        launch.cols = 160;  // the whole line on one row
        PtyTerminal t(launch);
        EXPECT_EQ(ExitCode(t.WaitExit()), 1);
        const std::string line = "vocatrek: cannot run " + named + ": " + c.error;
        EXPECT_TRUE(t.WaitForText(line)) << t.ScreenText();
        EXPECT_EQ(t.Output().find("\x1b["), std::string::npos) << "the terminal was not touched";
        EXPECT_EQ(t.Output().find(kMakerName), std::string::npos) << "no splash";
        ExpectSameLineSettings(t.Modes(), t.InitialModes(), c.what);
    }
}

TEST(Launcher, WithADataDirectoryTheProgramRunsInIt) {
    LoneLauncher lone;
    {
        std::ofstream(lone.dir + "/VOCATREK.OVL") << kStandIn;
    }
    MakeExecutable(lone.dir + "/VOCATREK.OVL");
    const std::string data = lone.dir + "/jobs";
    fs::create_directory(data);
    for (const char* option : {"-d", "--data"}) {
        Launch launch = LauncherLaunch(lone.path);
        launch.args = {option, data};
        PtyTerminal t(launch);
        ASSERT_TRUE(t.WaitForText(kMakerName)) << t.ScreenText();
        t.Send(" ");
        EXPECT_EQ(ExitCode(t.WaitExit()), 7);
        EXPECT_TRUE(fs::exists(data + "/ran")) << option;
        EXPECT_FALSE(fs::exists(t.Directory() + "/ran")) << option;
        fs::remove(data + "/ran");
    }
}

// --ascii and --cursor reach the main program as the variables it reads;
// without them the user's own variables pass through untouched.
TEST(Launcher, TheProgramsFlagsReachTheMainProgramAsItsVariables) {
    LoneLauncher lone;
    {
        std::ofstream(lone.dir + "/VOCATREK.OVL")
            << "#!/bin/sh\necho \"ascii=$VOCATREK_ASCII cursor=$VOCATREK_CURSOR\" > ran\nexit 7\n";
    }
    MakeExecutable(lone.dir + "/VOCATREK.OVL");
    const std::string data = lone.dir + "/jobs";
    fs::create_directory(data);
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string seen;
    } cases[] = {
        {{}, {}, "ascii= cursor="},
        {{"--ascii"}, {}, "ascii=1 cursor="},
        {{"--cursor"}, {}, "ascii= cursor=1"},
        {{"--cursor", "--ascii"}, {}, "ascii=1 cursor=1"},
        {{}, {{"VOCATREK_ASCII", "1"}, {"VOCATREK_CURSOR", "0"}}, "ascii=1 cursor=0"},
        {{"--cursor"}, {{"VOCATREK_CURSOR", "0"}}, "ascii= cursor=1"},
    };
    for (const Case& c : cases) {
        Launch launch = LauncherLaunch(lone.path);
        launch.args = c.args;
        launch.args.insert(launch.args.end(), {"-d", data});
        for (const auto& [name, value] : c.env) launch.env[name] = value;
        PtyTerminal t(launch);
        ASSERT_TRUE(t.WaitForText(kMakerName)) << t.ScreenText();
        t.Send(" ");
        EXPECT_EQ(ExitCode(t.WaitExit()), 7);
        std::ifstream ran(data + "/ran");
        std::string seen;
        std::getline(ran, seen);
        EXPECT_EQ(seen, c.seen) << c.seen;
        fs::remove(data + "/ran");
    }
}

TEST(Launcher, AMissingDataDirectoryIsNamedBeforeTheTerminalIsTaken) {
    Launch launch = LauncherLaunch();
    launch.cols = 160;
    launch.args = {"-d", "/nonexistent-vocatrek-data"};
    PtyTerminal t(launch);
    EXPECT_EQ(ExitCode(t.WaitExit()), 1);
    EXPECT_FALSE(t.AltScreen());
    EXPECT_EQ(t.Output().find(kEnterAltScreen), std::string::npos);
    EXPECT_NE(t.ScreenText().find("vocatrek: cannot enter /nonexistent-vocatrek-data: No such file or directory"),
              std::string::npos)
        << t.ScreenText();
}

}  // namespace
}  // namespace vocatrek::e2e
