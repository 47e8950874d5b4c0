// The judging of input before the program sees it, in the table and in a
// whole session on the headless machine (which judges as the terminal
// does): Ctrl+C and Ctrl+Z, refused characters, and a terminal too small.

#include "platform/terminal/InputGate.h"

#include <gtest/gtest.h>

#include "app/screens/EditEntry.h"
#include "platform/KeyCodes.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"

namespace vocatrek {
namespace {

using testing::AttrAt;
using testing::ProgramSession;
using testing::RowText;
using testing::ScreenDump;

TEST(InputGate, Verdicts) {
    using K = InputKind;
    using V = InputVerdict;
    const struct {
        const char* what;
        InputKind kind;
        KeyCode key;
        bool fits;
        InputVerdict verdict;
    } cases[] = {
        {"a key", K::Key, KeyForCharacter('a'), true, V::Deliver},
        {"a press", K::MousePress, 0, true, V::Deliver},
        {"a release", K::OtherMouse, 0, true, V::Deliver},
        {"Ctrl+C", K::Key, kKeyCtrlC, true, V::Interrupt},
        {"Ctrl+Z", K::Key, kKeyCtrlZ, true, V::Suspend},
        {"Ctrl+C too small", K::Key, kKeyCtrlC, false, V::Interrupt},
        {"Ctrl+Z too small", K::Key, kKeyCtrlZ, false, V::Suspend},
        {"other control keys are keys", K::Key, KeyForCharacter(0x1C), true, V::Deliver},
        {"a character the code page lacks", K::NotInCodePage, 0, true, V::Refuse},
        {"a key too small", K::Key, kKeyEsc, false, V::Refuse},
        {"a press too small", K::MousePress, 0, false, V::Refuse},
        {"a release too small", K::OtherMouse, 0, false, V::Drop},
        {"a refused character too small", K::NotInCodePage, 0, false, V::Refuse},
    };
    for (const auto& c : cases) EXPECT_EQ(JudgeInput(c.kind, c.key, c.fits), c.verdict) << c.what;
    EXPECT_EQ(kKeyCtrlC, 0x2E03);
    EXPECT_EQ(kKeyCtrlZ, 0x2C1A);
}

// The state list: Massachusetts (row 15, from column 23) highlighted.
bool MassachusettsHighlighted(const TextScreen& s) { return AttrAt(s, 15, 25) != 0x17; }

TEST(InputGate, WhileTooSmallKeysAndClicksAreRefusedAndTheScreenStays) {
    ProgramSession session;
    HeadlessMachine& m = session.machine;
    m.Resize(20, 70);
    m.Key(kKeyRight);              // would move the highlight
    m.Click(6, 7);                 // would choose Alabama
    m.Wheel(10, 10, 1);            // would move, silently dropped
    m.Key(kKeyEsc);                // would quit
    m.Resize(25, 79);              // still too narrow
    m.Key(kKeyReturn);             // would open Massachusetts' menu
    m.Resize(30, 100);
    EXPECT_FALSE(session.RunFromStart()) << "the program did not end";
    const TextScreen& s = m.Screen();
    EXPECT_TRUE(MassachusettsHighlighted(s)) << ScreenDump(s);
    EXPECT_EQ(session.ps.StateFile, "");
    EXPECT_EQ(m.bells, 4) << "each key and the press beep; the release and the notch do not";

    // Once it fits, input acts again.
    m.Key(kKeyDown);
    m.Key(kKeyReturn);
    EXPECT_FALSE(session.RunFrom(EntryPoint::ChooseState));
    EXPECT_EQ(session.ps.StateFile, "MI.DAT");
    EXPECT_EQ(m.bells, 4);
}

TEST(InputGate, CtrlZInAFieldSuspendsAndTheEditGoesOn) {
    testing::ProgramSession s{testing::kAtDesktop};
    s.ViewRecord({testing::Shop("ACME")}, 1);
    s.machine.Type("Z");
    s.machine.Key(kKeyCtrlZ);
    s.machine.Type("Y");
    EXPECT_EQ(s.Run(EditEntry), std::nullopt);
    EXPECT_EQ(s.machine.suspends, 1);
    EXPECT_EQ(RowText(s.machine.Screen(), 8, 19, 22), "ZYME") << s.Dump();
}

TEST(InputGate, CtrlCInAFieldEndsTheRunWithNothingWritten) {
    testing::ProgramSession s{testing::kAtDesktop};
    s.ViewRecord({testing::Shop("ACME")}, 1);
    const std::string before = s.StateFileBytes();
    s.machine.Type("ZULU");
    s.machine.Key(kKeyCtrlC);
    s.machine.Key(kKeyReturn);  // never reached
    EXPECT_THROW(s.Run(EditEntry), ScriptInterrupted);
    EXPECT_EQ(s.machine.PendingEvents(), 1u);
    EXPECT_EQ(s.WritesToStateFile(), 0);
    EXPECT_EQ(s.StateFileBytes(), before);
}

}  // namespace
}  // namespace vocatrek
