// Ctrl+Z and Ctrl+C typed to the main program on a real terminal: Ctrl+Z
// gives the terminal back and stops the program until it is continued,
// which brings its screen back exactly as it was; Ctrl+C ends it as SIGINT
// does, leaving the data as it was before an edit in progress.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <vector>

#include "support/MainProgram.h"
#include "support/ProgramSteps.h"
#include "support/PtyTerminal.h"
#include "support/TerminalChecks.h"
#include "tests/support/Files.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::e2e {
namespace {

constexpr std::string_view kCtrlZ = "\x1a";
constexpr std::string_view kCtrlC = "\x03";

const std::string kShops = testing::FileOfShopsNamed({"ALPHA DESIGN", "BRAVO CAD"});

using testing::ReadFile;

// The main program on Alabama's two shops, in the viewer on the first.
class InTheViewer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenAlabamaViewer(t));
        ASSERT_TRUE(t.WaitForText("ALPHA DESIGN")) << t.ScreenText();
        ASSERT_TRUE(t.WaitQuiet());
    }
    // Ctrl+Z: stopped with the terminal given back; then SIGCONT: the
    // screen as it was.
    void SuspendAndContinue() {
        const std::vector<std::string> before = ScreenLook(t);
        t.Send(kCtrlZ);
        ASSERT_TRUE(t.WaitStopped()) << t.ScreenText();
        t.Pump();
        ExpectTerminalRestored(t, "stopped");
        t.Signal(SIGCONT);
        ASSERT_TRUE(t.WaitUntil([&] { return t.AltScreen() && ScreenLook(t) == before; }))
            << t.ScreenText() << "\n" << FirstDifference(before, ScreenLook(t));
        EXPECT_NE(t.MouseMode(), 0) << "mouse reporting on again";
        EXPECT_FALSE(t.Modes().c_lflag & (ECHO | ICANON)) << "raw again";
    }

    PtyTerminal t{MainProgramLaunch({{"AL.DAT", kShops}})};
};

TEST_F(InTheViewer, CtrlZStopsAndContinuingRestoresTheScreen) {
    ASSERT_NO_FATAL_FAILURE(SuspendAndContinue());
    t.Key(VTERM_KEY_PAGEUP);
    ASSERT_TRUE(t.WaitForText("BRAVO CAD")) << "keys act again: " << t.ScreenText();
    // A second time: the stop is armed again after the first.
    ASSERT_NO_FATAL_FAILURE(SuspendAndContinue());
    ASSERT_NO_FATAL_FAILURE(QuitFromViewer(t));
}

TEST_F(InTheViewer, CtrlZWhileEditingComesBackToTheSameField) {
    t.Key(VTERM_KEY_HOME);  // Edit Entry
    ASSERT_TRUE(t.WaitForText("Editing Job Shops")) << t.ScreenText();
    t.Send("X");
    ASSERT_TRUE(t.WaitForText("XLPHA DESIGN")) << t.ScreenText();
    ASSERT_TRUE(t.WaitQuiet());
    ASSERT_NO_FATAL_FAILURE(SuspendAndContinue());
    EXPECT_TRUE(t.Cursor().visible) << "the text cursor is back in the field";
    t.Send("Y");
    ASSERT_TRUE(t.WaitForText("XYPHA DESIGN")) << "typing goes on where it was: " << t.ScreenText();
}

TEST_F(InTheViewer, CtrlCWhileEditingEndsAsSigintWithNothingWritten) {
    t.Key(VTERM_KEY_HOME);  // Edit Entry
    ASSERT_TRUE(t.WaitForText("Editing Job Shops")) << t.ScreenText();
    t.Send("ZULU");
    ASSERT_TRUE(t.WaitForText("ZULUA DESIGN")) << t.ScreenText();
    t.Send(kCtrlC);
    const auto status = t.WaitExit();
    ASSERT_TRUE(status.has_value()) << t.ScreenText();
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGINT) << *status;
    ExpectTerminalRestored(t, "Ctrl+C");
    EXPECT_EQ(ReadFile(t.Directory() + "/AL.DAT"), kShops) << "the edit was abandoned";
}

}  // namespace
}  // namespace vocatrek::e2e
