#include "tui/controls/StatusMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/HeadlessMachine.h"
#include "platform/KeyCodes.h"
#include "tests/support/ScreenText.h"
#include "tui/Toolkit.h"

namespace vocatrek {
namespace {

using testing::AttrAt;
using testing::RowText;

class StatusMessageTest : public ::testing::Test {
protected:
    StatusMessageTest() {
        for (int c = 0; c < TextScreen::kCols; ++c) {
            m.Screen().Char(24, c) = static_cast<std::uint8_t>('0' + c % 10);
            m.Screen().Attr(24, c) = static_cast<std::uint8_t>(c + 1);
        }
        m.Screen().cursor = TextCursor{12, 34, true, 0, 7};
    }
    HeadlessMachine m;
    Toolkit tk{m};
};

TEST_F(StatusMessageTest, ShowsCutTextAndBlinkingPromptWhileWaiting) {
    const std::string text = std::string(50, 'M') + "0123456789";  // 60 characters
    EXPECT_THROW(StatusMessage(tk, text), ScriptExhausted);
    const TextScreen& s = m.Screen();
    EXPECT_EQ(RowText(s, 25), "     " + std::string(50, 'M') + "         Press a key     ");
    for (int c = 1; c <= 80; ++c) {
        const bool prompt = c >= 65 && c <= 75;
        ASSERT_EQ(AttrAt(s, 25, c), prompt ? 94 + 128 : 94) << c;
    }
    EXPECT_FALSE(s.cursor.visible);
    EXPECT_EQ(m.bells, 1);
}

TEST_F(StatusMessageTest, MonochromeUsesBlackOnGrey) {
    m.Screen().mode = TextScreen::kMonochromeMode;
    EXPECT_THROW(StatusMessage(tk, "Printer NOT Ready !!!"), ScriptExhausted);
    EXPECT_EQ(RowText(m.Screen(), 25, 6, 26), "Printer NOT Ready !!!");
    EXPECT_EQ(AttrAt(m.Screen(), 25, 6), 112);
    EXPECT_EQ(AttrAt(m.Screen(), 25, 65), 240);
}

TEST_F(StatusMessageTest, ANoticeOfWorkUnderWayWaitsForNothingAndPutsTheRowBack) {
    const TextScreen before = m.Screen();
    {
        StatusRowNotice notice(tk);
        notice.Show("Searching AL... 0 of 52 states");
        EXPECT_EQ(RowText(m.Screen(), 25), "     Searching AL... 0 of 52 states" + std::string(45, ' '));
        for (int c = 1; c <= 80; ++c) ASSERT_EQ(AttrAt(m.Screen(), 25, c), 94) << c;
        notice.Show("Searching TX... 44 of 52 states");
        EXPECT_EQ(RowText(m.Screen(), 25, 6, 36), "Searching TX... 44 of 52 states");
        notice.Show(std::string(60, 'W'));
        EXPECT_EQ(RowText(m.Screen(), 25, 6, 80), std::string(50, 'W') + std::string(25, ' '));
        EXPECT_EQ(m.bells, 0);
        EXPECT_EQ(m.PendingEvents(), 0u);
    }
    EXPECT_TRUE(m.Screen() == before) << "row 25 as it was under the first notice";
}

// A message waiting for a key, and a question or notice on row 25, are
// where the user is while they are shown; afterwards the focus is where
// it was.
TEST_F(StatusMessageTest, TheFocusIsOnTheRowWhileItWaitsAndBackAfter) {
    const ScreenFocus item{7, 20};
    m.Screen().focus = item;
    EXPECT_THROW(StatusMessage(tk, "Not found: copperline"), ScriptExhausted);
    EXPECT_EQ(m.Screen().focus, (ScreenFocus{24, 5})) << "on the message's text";

    m.Screen().focus = item;
    m.Key(kKeyReturn);
    StatusMessage(tk, "Not found: copperline");
    EXPECT_EQ(m.Screen().focus, item);

    {
        StatusRowNotice question(tk);
        question.ShowWide("Record these 3 shops as sent? (Y/N)");
        EXPECT_EQ(m.Screen().focus, (ScreenFocus{24, 1}));
        question.Show("Searching TX...");
        EXPECT_EQ(m.Screen().focus, (ScreenFocus{24, 5}));
    }
    EXPECT_EQ(m.Screen().focus, item);
}

TEST_F(StatusMessageTest, EmptyTextLeavesTheLineBlank) {
    EXPECT_THROW(StatusMessage(tk, ""), ScriptExhausted);
    EXPECT_EQ(RowText(m.Screen(), 25, 1, 64), std::string(64, ' '));
}

TEST_F(StatusMessageTest, RestoresRowAndCursorAndReturnsTheCharacterCode) {
    struct Case { KeyCode key; int result; };
    const std::vector<Case> cases = {
        {KeyForCharacter('a'), 97}, {kKeyReturn, 13}, {kKeyEsc, 27},
        {kKeyF1, 0}, {kKeyDown, 0},
    };
    const TextScreen before = m.Screen();
    for (const Case& c : cases) {
        m.Key(c.key);
        EXPECT_EQ(StatusMessage(tk, "Sorting is done"), c.result) << c.key;
        EXPECT_TRUE(m.Screen() == before) << c.key;
        EXPECT_EQ(m.PendingEvents(), 0u) << "the key is taken";
    }
    EXPECT_EQ(m.bells, static_cast<int>(cases.size()));
}

// The passing note: drawn at once, no bell, no prompt, nothing waited
// for; the first input event after the user has seen it takes it down and
// still reaches its reader. Input typed ahead, read before the screen was
// shown, leaves it.
TEST_F(StatusMessageTest, ANoteStaysUntilTheNextKeyOrClickWhichStillArrives) {
    const std::string note = "Printed 35 shops to LPT1.PRN";
    std::string shown = " " + note;
    shown.resize(80, ' ');
    for (const bool click : {false, true}) {
        SCOPED_TRACE(click ? "click" : "key");
        const TextScreen before = m.Screen();
        const int presents = m.presents;
        ShowStatusNote(tk, note);
        EXPECT_EQ(RowText(m.Screen(), 25), shown);
        EXPECT_EQ(AttrAt(m.Screen(), 25, 2), 94);
        EXPECT_EQ(AttrAt(m.Screen(), 25, 80), 94);
        EXPECT_EQ(m.bells, 0);
        EXPECT_EQ(m.presents, presents) << "nothing is waited for";
        m.Key(kKeyUp);
        EXPECT_EQ(m.ReadKey(), kKeyUp);
        EXPECT_EQ(RowText(m.Screen(), 25), shown) << "a key typed ahead leaves it";
        m.Present();
        if (click) {
            m.Click(3, 4);
            EXPECT_EQ(m.ReadMouse().buttons, 1);
        } else {
            m.Key(kKeyDown);
            ASSERT_TRUE(m.KeyWaiting());
            EXPECT_EQ(RowText(m.Screen(), 25), shown) << "a key only waiting leaves it";
            EXPECT_EQ(m.ReadKey(), kKeyDown);
        }
        EXPECT_TRUE(m.Screen() == before);
        while (m.PendingEvents() > 0) m.ReadMouse();
    }
}

TEST_F(StatusMessageTest, ANoteIsCutAtTheMarginAndANewOneReplacesIt) {
    const TextScreen before = m.Screen();
    ShowStatusNote(tk, std::string(90, 'x'));
    EXPECT_EQ(RowText(m.Screen(), 25), " " + std::string(78, 'x') + " ");
    ShowStatusNote(tk, "second");
    EXPECT_EQ(RowText(m.Screen(), 25, 1, 8), " second ");
    m.Present();
    m.Key(kKeyEsc);
    m.ReadKey();
    EXPECT_TRUE(m.Screen() == before) << "the row under the first note comes back";
}

// Whatever is drawn over a note stays when it goes; a message that waits
// for a key takes the note down first, so the row it puts back is the
// row under the note.
TEST_F(StatusMessageTest, ANoteDrawnOverOrFollowedByAMessageLeavesNoTrace) {
    const TextScreen before = m.Screen();
    ShowStatusNote(tk, "a note");
    m.Key(kKeyReturn);
    EXPECT_EQ(StatusMessage(tk, "Printer NOT Ready !!!"), 13);
    EXPECT_TRUE(m.Screen() == before);

    ShowStatusNote(tk, "a note");
    m.Screen().Char(24, 40) = 'Z';
    const TextScreen drawnOver = m.Screen();
    m.Present();
    m.Key(kKeyReturn);
    m.ReadKey();
    EXPECT_TRUE(m.Screen() == drawnOver);
}

TEST_F(StatusMessageTest, AMonochromeNoteIsBlackOnGrey) {
    m.Screen().mode = TextScreen::kMonochromeMode;
    ShowStatusNote(tk, "New data directory");
    EXPECT_EQ(AttrAt(m.Screen(), 25, 2), 112);
}

}  // namespace
}  // namespace vocatrek
