#include "app/screens/BossKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>
#include <string>

#include "platform/KeyCodes.h"
#include "tests/support/HeadlessToolkit.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"
#include "tui/drawing/Panels.h"
#include "tui/Services.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {
namespace {

using testing::ScreenDump;

constexpr int kScreenBytes = TextScreen::kCells * 2;

// Header: type, segment B800h, offset 0, then the given length.
std::string Header(int length) {
    std::string h = {'\xFD', '\x00', '\xB8', '\x00', '\x00'};
    h += static_cast<char>(length & 0xFF);
    h += static_cast<char>(length >> 8 & 0xFF);
    return h;
}

// n bytes of screen data where every byte tells its position.
std::string Data(int n) {
    std::string d;
    for (int i = 0; i < n; ++i) d += static_cast<char>(i * 7 % 251 + 1);
    return d;
}

class BossKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An open menu over the desktop: a window with its shadow, a
        // panel, and a status line.
        TextScreen& screen = s.machine.Screen();
        testing::FillScreen(screen, 0xC5, 112);
        for (int c = 0; c < TextScreen::kCols; ++c) screen.Char(24, c) = 'S';
        ASSERT_TRUE(OpenWindow(s.tk, testing::WindowAt(8, 30, 9, 20, 0, 0, 2, 2)));
        ASSERT_TRUE(OpenPanel(s.tk, 3, testing::PanelAt(30, 8, 49, 16, 1, 124, "Menu"), s.ps.WindowSaveAreas.panel3));
        screen.cursor = {9, 31, true, 6, 7};
        screen.focus = {9, 30};  // the menu's current item
        ShowMouse(s.tk);
    }

    void WritePicture(const std::string& bytes) { s.dir.Write(kBossScreenFile, bytes); }

    // Runs the boss key; true when it returned, false when it still waited
    // for Esc at the end of the script.
    bool Run() {
        try {
            BossKey(s.ps);
            return true;
        } catch (const ScriptExhausted&) {
            return false;
        }
    }

    const TextScreen& Screen() { return s.machine.Screen(); }

    testing::ProgramSession s;
};

TEST_F(BossKeyTest, ShowsThePictureAndThrowsAwayEveryKeyButEsc) {
    const std::string data = Data(kScreenBytes);
    WritePicture(Header(kScreenBytes) + data);
    for (KeyCode key : {kKeyReturn, kKeyF10, kKeyF2, kKeySpace, kKeyUp, KeyForCharacter('q')})
        s.machine.Key(key);
    s.machine.Click(0, 0);

    ASSERT_FALSE(Run());
    EXPECT_EQ(std::string(Screen().bytes.begin(), Screen().bytes.end()), data);
    EXPECT_EQ(Screen().cursor.row, 0);
    EXPECT_EQ(Screen().cursor.col, 0);
    EXPECT_FALSE(Screen().cursor.visible);
    EXPECT_TRUE(s.tk.mouse.cursorHidden);
    EXPECT_EQ(Screen().focus, ScreenFocus{}) << "nothing of the program is current behind the picture";
}

TEST_F(BossKeyTest, EscPutsBackEveryCellShadowsAndStatusLineIncluded) {
    WritePicture(Header(kScreenBytes) + Data(kScreenBytes));
    s.machine.Key(kKeyF10);
    s.machine.Key(kKeyReturn);
    s.machine.Key(kKeyEsc);
    s.machine.Key(kKeyF1);  // the caller's next key stays for the caller
    TextScreen before = Screen();

    ASSERT_TRUE(Run());
    EXPECT_TRUE(Screen().bytes == before.bytes) << ScreenDump(Screen());
    EXPECT_EQ(Screen().cursor.row, 0);
    EXPECT_EQ(Screen().cursor.col, 0);
    EXPECT_FALSE(Screen().cursor.visible);
    EXPECT_FALSE(s.tk.mouse.cursorHidden);
    EXPECT_EQ(Screen().focus, (ScreenFocus{9, 30})) << "the menu's item is current again";
    EXPECT_FALSE(PanelIsOpen(s.tk, 20));
    EXPECT_TRUE(PanelIsOpen(s.tk, 3));
    EXPECT_EQ(s.tk.windows.count, 1);
    EXPECT_EQ(s.machine.PendingEvents(), 1u);
}

TEST_F(BossKeyTest, PicturesThatDoNotFillTheScreenLeaveTheRestBlank) {
    struct Case {
        const char* what;
        std::string file;
        int shownBytes;  // data bytes copied from the file
    };
    const Case cases[] = {
        {"no file", "", -1},
        {"header cut short", Header(kScreenBytes).substr(0, 4), 0},
        {"header only", Header(kScreenBytes), 0},
        {"length 0", Header(0) + Data(kScreenBytes), 0},
        {"shorter than its header says", Header(kScreenBytes) + Data(100), 100},
        {"header says less than there is", Header(10) + Data(kScreenBytes), 10},
        {"odd length", Header(3) + Data(3), 3},
        {"more than a screen", Header(65535) + Data(6000), kScreenBytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::ProgramSession session;
        TextScreen& screen = session.machine.Screen();
        for (auto& byte : screen.bytes) byte = 0xEE;
        if (c.shownBytes >= 0) session.dir.Write(kBossScreenFile, c.file);
        try {
            BossKey(session.ps);
            ADD_FAILURE() << "ended without Esc";
        } catch (const ScriptExhausted&) {
        }
        const TextScreen& picture = screen;
        const std::string data = Data(kScreenBytes);
        const int copied = std::max(c.shownBytes, 0);
        for (int i = 0; i < kScreenBytes; ++i) {
            const int expected = i < copied ? static_cast<std::uint8_t>(data[i])
                                            : (i % 2 == 0 ? ' ' : 0);
            if (picture.bytes[i] != expected) {
                ADD_FAILURE() << "byte " << i << " is " << int(picture.bytes[i]) << ", not "
                              << expected;
                break;
            }
        }
    }
}

TEST_F(BossKeyTest, WithoutAProgramDirectoryThePictureIsTakenFromTheCurrentOne) {
    // The session's directory is also the current directory.
    const std::string data = Data(kScreenBytes);
    WritePicture(Header(kScreenBytes) + data);
    s.ps.programDirectory.clear();
    EXPECT_EQ(BossScreenPath(s.ps), "VTREK-BK.OVL");
    ASSERT_FALSE(Run());
    EXPECT_EQ(std::string(Screen().bytes.begin(), Screen().bytes.end()), data);

    s.ps.programDirectory = "/opt/vocatrek/";
    EXPECT_EQ(BossScreenPath(s.ps), "/opt/vocatrek/VTREK-BK.OVL");
}

TEST_F(BossKeyTest, ARefusedPanelLeavesTheScreenAlone) {
    // Panel 20 held by someone else: without the saved screen the picture
    // could not be taken away again, so it is not shown.
    std::vector<std::uint16_t> area(4);
    ASSERT_TRUE(OpenPanel(s.tk, 20, testing::PanelAt(1, 1, 2, 2, 0, 7, ""), area));
    WritePicture(Header(kScreenBytes) + Data(kScreenBytes));
    const TextScreen before = Screen();
    s.machine.Key(kKeyEsc);

    ASSERT_TRUE(Run());
    EXPECT_TRUE(Screen().bytes == before.bytes);
    EXPECT_EQ(s.machine.PendingEvents(), 1u);
}

}  // namespace
}  // namespace vocatrek
