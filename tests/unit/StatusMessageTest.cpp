#include "tui/StatusMessage.h"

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
    // Gives the row digits that repeat every ten columns and attributes 1 to 80, one per column,
    // so a row put back shifted or half restored differs from the copy. None of these attributes
    // equals 94 or 112, the values the messages are expected to draw with.
    StatusMessageTest() {
        for (int c = 0; c < TextScreen::kCols; ++c) {
            m.Screen().Char(24, c) = static_cast<std::uint8_t>('0' + c % 10);
            m.Screen().Attr(24, c) = static_cast<std::uint8_t>(c + 1);
        }
        m.Screen().cursor = TextCursor{12, 34, true, 0, 7};
    }
    // Has to stay declared before tk, which is constructed from it: members are initialised in the
    // order of declaration.
    HeadlessMachine m;
    Toolkit tk{m};
};

TEST_F(StatusMessageTest, ShowsCutTextAndBlinkingPromptWhileWaiting) {
    const std::string text = std::string(50, 'M') + "0123456789";  // 60 characters
    // No key is queued, so the wait ends in ScriptExhausted. The row is still as drawn at that
    // moment, which lets the checks below look at it.
    EXPECT_THROW(StatusMessage(tk, text), ScriptExhausted);
    const TextScreen& s = m.Screen();
    // 5 blanks, 50 characters of text, 9 blanks, the 11 of the prompt and 5 blanks make 80. The
    // text therefore fills columns 6 to 55, its last ten characters are cut, and the prompt starts
    // in column 65.
    EXPECT_EQ(RowText(s, 25), "     " + std::string(50, 'M') + "         Press a key     ");
    for (int c = 1; c <= 80; ++c) {
        const bool prompt = c >= 65 && c <= 75;
        // 128 is the blink bit of a text-mode attribute, so the prompt keeps the row's colours and
        // differs in that bit alone.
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
    // 240 is 112 + 128: the prompt blinks in monochrome too.
    EXPECT_EQ(AttrAt(m.Screen(), 25, 65), 240);
}

TEST_F(StatusMessageTest, EmptyTextLeavesTheLineBlank) {
    EXPECT_THROW(StatusMessage(tk, ""), ScriptExhausted);
    // Column 64 is the last one before the prompt, which is still drawn when the text is empty.
    EXPECT_EQ(RowText(m.Screen(), 25, 1, 64), std::string(64, ' '));
}

TEST_F(StatusMessageTest, RestoresRowAndCursorAndReturnsTheCharacterCode) {
    // A key that stands for a character gives that character's code, such as 13 for Return; F1 and
    // Down have none and give 0.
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
    // The machine is shared by all passes, so its count adds up to one bell per message.
    EXPECT_EQ(m.bells, static_cast<int>(cases.size()));
}

}  // namespace
}  // namespace vocatrek
