// The launcher on a real terminal: the splash screen, the space bar, the
// exec of VOCATREK.OVL, and what the user sees when it cannot be run.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ListDate.h"
#include "support/PtyTerminal.h"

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

Launch LauncherLaunch(const std::string& program = kLauncher) {
    Launch launch;
    launch.program = program;
    return launch;
}

void MakeExecutable(const std::string& path) { ASSERT_EQ(::chmod(path.c_str(), 0755), 0) << path; }

int ExitCode(std::optional<int> status) {
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

void ExpectRestored(const PtyTerminal& t) {
    EXPECT_FALSE(t.AltScreen());
    EXPECT_TRUE(t.Cursor().visible);
    EXPECT_EQ(t.MouseMode(), 0);
    EXPECT_EQ(t.Modes().c_lflag, t.InitialModes().c_lflag);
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
    t.Send("\x1b");
    EXPECT_EQ(ExitCode(t.WaitExit()), 0);
    ExpectRestored(t);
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
    launch.files = {{"VOCATREK.OVL", kStandIn}};
    PtyTerminal t(launch);
    MakeExecutable(t.Directory() + "/VOCATREK.OVL");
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
    launch.files = {{"VOCATREK.OVL", kStandIn}};
    PtyTerminal t(launch);
    MakeExecutable(t.Directory() + "/VOCATREK.OVL");
    ASSERT_TRUE(t.WaitForText(kMakerName)) << t.ScreenText();
    t.Send(" ");
    EXPECT_EQ(ExitCode(t.WaitExit()), 7);
    EXPECT_TRUE(fs::exists(t.Directory() + "/ran"));
}

TEST(Launcher, AMissingMainProgramIsNamedOnTheRestoredTerminal) {
    LoneLauncher lone;
    Launch launch = LauncherLaunch(lone.path);
    launch.cols = 160;  // the whole line on one row
    PtyTerminal t(launch);
    ASSERT_TRUE(t.WaitForText(kMakerName)) << t.ScreenText();
    t.Send(" ");
    EXPECT_EQ(ExitCode(t.WaitExit()), 1);
    ExpectRestored(t);
    const std::string line =
        "vocatrek: cannot run " + lone.dir + "/VOCATREK.OVL: No such file or directory";
    EXPECT_NE(t.ScreenText().find(line), std::string::npos) << t.ScreenText();
}

}  // namespace
}  // namespace vocatrek::e2e
