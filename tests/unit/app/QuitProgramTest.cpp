#include "app/screens/QuitProgram.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "store/records/StateFile.h"
#include "tests/support/HeadlessToolkit.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"
#include "tui/drawing/Panels.h"
#include "tui/Services.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {
namespace {

using testing::ScreenDump;

// Every cell a blank in light grey on black.
bool ScreenIsCleared(const TextScreen& screen) {
    for (int i = 0; i < TextScreen::kCells; ++i)
        if (screen.bytes[2 * i] != ' ' || screen.bytes[2 * i + 1] != 0x07) return false;
    return true;
}

class QuitProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        TextScreen& screen = s.machine.Screen();
        testing::FillScreen(screen, 0xC5, 112);
        screen.cursor = {12, 40, true, 6, 7};
    }

    testing::ProgramSession s;
};

TEST_F(QuitProgramTest, LetsGoOfEverythingStillHeldAndClearsTheScreen) {
    // The viewer's state: its state file open, windows and panels on the
    // screen, the mouse pointer shown.
    s.WriteStateFile("AL.DAT", {testing::SampleRecord("Alpha"), testing::SampleRecord("Beta")});
    const std::string fileBefore = s.dir.Read("AL.DAT");
    s.ps.StateFile = "AL.DAT";
    OpenStateFile(s.io, s.ps.channel, "AL.DAT");
    ASSERT_TRUE(s.ps.channel.IsOpen());
    ASSERT_TRUE(OpenWindow(s.tk, testing::WindowAt(2, 2, 20, 30, 28, 2, 2, 2)));
    ASSERT_TRUE(OpenWindow(s.tk, testing::WindowAt(4, 40, 5, 20, 0, 0, 2, 2)));
    ASSERT_TRUE(OpenWindow(s.tk, testing::WindowAt(10, 10, 5, 20, 79, 2, 2, 2)));
    ASSERT_TRUE(OpenPanel(s.tk, 3, testing::PanelAt(40, 4, 59, 8, 1, 124, ""), s.ps.WindowSaveAreas.panel3));
    ShowMouse(s.tk);

    EXPECT_EQ(QuitProgram(s.ps), EntryPoint::End);

    EXPECT_FALSE(s.ps.channel.IsOpen());
    EXPECT_EQ(s.dir.Read("AL.DAT"), fileBefore);
    EXPECT_TRUE(s.tk.mouse.cursorHidden);
    EXPECT_EQ(s.tk.panels.openCount, 0);
    EXPECT_FALSE(PanelIsOpen(s.tk, 3));
    // Only the top window is closed; the ones below are not restored
    // first, and the cleared screen shows none of them.
    EXPECT_EQ(s.tk.windows.count, 2);
    EXPECT_TRUE(ScreenIsCleared(s.machine.Screen())) << ScreenDump(s.machine.Screen());
    EXPECT_EQ(s.machine.Screen().cursor.row, 0);
    EXPECT_EQ(s.machine.Screen().cursor.col, 0);
}

TEST_F(QuitProgramTest, WithNothingOpenItStillEndsOnAClearedScreen) {
    EXPECT_EQ(QuitProgram(s.ps), EntryPoint::End);
    EXPECT_TRUE(ScreenIsCleared(s.machine.Screen()));
    EXPECT_EQ(s.tk.windows.count, 0);
    EXPECT_FALSE(s.ps.channel.IsOpen());
}

TEST_F(QuitProgramTest, EndsTheProgramsRunWithoutWaitingForInput) {
    EXPECT_TRUE(s.RunFrom(EntryPoint::QuitProgram));
    EXPECT_EQ(s.machine.blockingWaits, 0);
    EXPECT_TRUE(ScreenIsCleared(s.machine.Screen()));
}

}  // namespace
}  // namespace vocatrek
