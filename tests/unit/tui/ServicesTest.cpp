#include "tui/Services.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/HeadlessMachine.h"
#include "platform/KeyCodes.h"
#include "tests/support/HeadlessToolkit.h"
#include "tui/drawing/Panels.h"
#include "tui/Toolkit.h"

namespace vocatrek {
namespace {

namespace fs = std::filesystem;

TEST(InitToolkitTest, AcceptsModesTwoToFiveAndForgetsPanels) {
    struct Case { int mode; bool accepted; };
    const std::vector<Case> cases = {
        {-1, false}, {0, false}, {1, false}, {2, true}, {3, true},
        {4, true},   {5, true},  {6, false}, {7, false},
    };
    for (const Case& c : cases) {
        HeadlessMachine m;
        Toolkit tk{m};
        std::vector<std::uint16_t> save(80 * 25);
        ASSERT_TRUE(OpenPanel(tk, 2, testing::PanelAt(1, 1, 10, 5, 1, 31, ""), save));
        EXPECT_EQ(InitToolkit(tk, c.mode), c.accepted) << c.mode;
        EXPECT_EQ(PanelIsOpen(tk, 2), !c.accepted) << c.mode;
    }
}

TEST(ReadKeyTest, CharacterCodeOrMinusScanCode) {
    struct Case { KeyCode key; int result; };
    const std::vector<Case> cases = {
        {KeyForCharacter('a'), 97}, {KeyForCharacter('A'), 65}, {KeyForCharacter(1), 1},
        {kKeyReturn, 13},           {kKeyEsc, 27},              {kKeyF1, -59},
        {kKeyF10, -68},             {kKeyUp, -72},              {kKeyDown, -80},
        {kKeyLeft, -75},            {kKeyRight, -77},           {kKeyHome, -71},
        {kKeyEnd, -79},             {kKeyPgUp, -73},            {kKeyPgDn, -81},
        {kKeyIns, -82},             {kKeyDel, -83},             {0x0082, 0x82},
    };
    HeadlessMachine m;
    Toolkit tk{m};
    for (const Case& c : cases) m.Key(c.key);
    for (const Case& c : cases) EXPECT_EQ(ReadKey(tk), c.result) << std::hex << c.key;
    EXPECT_THROW(ReadKey(tk), ScriptExhausted);
}

// Counts the questions put to the printer port.
class CountingMachine : public HeadlessMachine {
public:
    std::uint8_t PrinterStatus(int port) override {
        ++asked;
        return HeadlessMachine::PrinterStatus(port);
    }
    int asked = 0;
};

TEST(PrinterStatusTest, PortsOneToThreeOnly) {
    CountingMachine m;
    Toolkit tk{m};
    for (int port : {0, 4, -1, 255}) EXPECT_EQ(PrinterStatus(tk, port), 0) << port;
    EXPECT_EQ(m.asked, 0);

    m.printerStatus = 0x90;
    EXPECT_EQ(PrinterStatus(tk, 1), 144);
    m.printerStatus = 0xD0;
    EXPECT_EQ(PrinterStatus(tk, 1), 208);
    m.printerStatus = 0x20;
    EXPECT_EQ(PrinterStatus(tk, 1), 32);
    // Only LPT1 exists.
    for (int port : {2, 3}) {
        const int status = PrinterStatus(tk, port);
        EXPECT_NE(status, 144) << port;
        EXPECT_NE(status, 208) << port;
    }
    EXPECT_EQ(m.asked, 5);
    EXPECT_TRUE(m.printed.empty());
}

TEST(MouseServiceTest, AbsentMouseDoesNothing) {
    HeadlessMachine m;
    m.mouseButtons = 0;
    Toolkit tk{m};
    m.MousePress(3, 4);
    EXPECT_FALSE(MousePresent(tk));
    ShowMouse(tk);
    EXPECT_TRUE(tk.mouse.cursorHidden);
    EXPECT_EQ(ReadMouse(tk).buttons, 0);
    EXPECT_EQ(m.PendingEvents(), 1u);
}

TEST(MouseServiceTest, FoundLazilyAndThenStaysPresent) {
    HeadlessMachine m;
    m.mouseButtons = 0;
    Toolkit tk{m};
    EXPECT_FALSE(MousePresent(tk));
    m.mouseButtons = 3;
    EXPECT_TRUE(MousePresent(tk));
    EXPECT_EQ(tk.mouse.buttonCount, 3);
    EXPECT_TRUE(tk.mouse.cursorHidden) << "finding the mouse hides its cursor";
    m.mouseButtons = 0;
    EXPECT_TRUE(MousePresent(tk));
}

TEST(MouseServiceTest, UnbalancedShowAndHide) {
    HeadlessMachine m;
    Toolkit tk{m};
    HideMouse(tk);
    HideMouse(tk);
    ShowMouse(tk);
    EXPECT_FALSE(tk.mouse.cursorHidden);
    ShowMouse(tk);
    HideMouse(tk);
    EXPECT_TRUE(tk.mouse.cursorHidden);
}

TEST(MouseServiceTest, ReadsOneEventPerCall) {
    HeadlessMachine m;
    Toolkit tk{m};
    m.Click(7, 12);
    const MouseState press = ReadMouse(tk);
    EXPECT_EQ(press.buttons, 1);
    EXPECT_EQ(press.row, 7);
    EXPECT_EQ(press.col, 12);
    const MouseState release = ReadMouse(tk);
    EXPECT_EQ(release.buttons, 0);
    EXPECT_EQ(release.col, 12);
}

class TotalFileSizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/vtrek-size-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        previous = fs::current_path();
        fs::current_path(dir);
        Make("AL.DAT", 186);
        Make("AK.DAT", 372);
        Make("AZ.TXT", 10);
        Make(".AS.DAT", 50);       // hidden
        fs::create_directory("AR.DAT");  // not a regular file
        Make("!!TEMP!!.SRT", 7);
        Make("!!TEMPXX.SRT", 3);
        fs::create_directory("sub");
        Make("sub/CA.DAT", 1000);
    }
    void TearDown() override {
        fs::current_path(previous);
        fs::remove_all(dir);
    }
    static void Make(const std::string& name, std::size_t size) {
        std::ofstream(name, std::ios::binary) << std::string(size, 'x');
    }
    fs::path dir, previous;
};

TEST_F(TotalFileSizeTest, Specifications) {
    struct Case { std::string spec; std::int32_t total; };
    const std::vector<Case> cases = {
        {"A?.DAT", 558},
        {"*.DAT", 558},
        {"AL.DAT", 186},
        {"AK.*", 372},
        {"A*", 568},
        {"*", 568 + 7 + 3},
        {"al.dat", 0},
        {"!!TEMP!!.SRT", 7},
        {"!!TEMP??.SRT", 10},
        {"NONE.DAT", 0},
        {"", 0},
        {"sub/*.DAT", 1000},
        {"./sub/C?.DAT", 1000},
        {"missing/*.DAT", 0},
        {"sub/", 0},
        {dir.string() + "/A?.DAT", 558},
    };
    for (const Case& c : cases) EXPECT_EQ(TotalFileSize(c.spec), c.total) << c.spec;
}

TEST_F(TotalFileSizeTest, SpecificationOfAtMost64Characters) {
    auto spec = [](int prefixes, std::string_view name) {
        std::string text;
        for (int i = 0; i < prefixes; ++i) text += "./";
        return text + std::string(name);
    };
    ASSERT_EQ(spec(29, "AL.DAT").size(), 64u);
    EXPECT_EQ(TotalFileSize(spec(29, "AL.DAT")), 186);
    // A doubled slash is harmless, so only the length refuses this one.
    ASSERT_EQ(spec(28, "/AL.DAT").size(), 63u);
    EXPECT_EQ(TotalFileSize(spec(28, "/AL.DAT")), 186);
    ASSERT_EQ(spec(29, "/AL.DAT").size(), 65u);
    EXPECT_EQ(TotalFileSize(spec(29, "/AL.DAT")), 0);
}

TEST_F(TotalFileSizeTest, TotalAbove32BitsIsCappedNotWrapped) {
    for (const char* name : {"BIG1.DAT", "BIG2.DAT"}) {
        const int fd = open(name, O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t{3} << 30), 0);  // sparse: no disk used
        close(fd);
    }
    EXPECT_EQ(TotalFileSize("BIG?.DAT"), std::numeric_limits<std::int32_t>::max());
}

}  // namespace
}  // namespace vocatrek
