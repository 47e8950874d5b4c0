#include "app/screens/HelpTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/Cp437.h"

namespace vocatrek {
namespace {

const char* Name(HelpText text) {
    switch (text) {
        case HelpText::StateMenuHelp: return "StateMenuHelp";
        case HelpText::ViewerHelp: return "ViewerHelp";
        case HelpText::EditEntryHelp: return "EditEntryHelp";
        case HelpText::AddEntryHelp: return "AddEntryHelp";
    }
    return "?";
}

// indent spaces, the text, spaces up to 37.
std::string Shown(int indent, std::string_view text) {
    std::string line(static_cast<std::size_t>(indent), ' ');
    line += text;
    line.resize(37, ' ');
    return line;
}

const std::string kEmpty(37, ' ');
const std::string kRule = "  " + std::string(35, "─"_cp[0]);

TEST(HelpTexts, EveryTextHasItsLineCountAndEveryLineIs37PrintableCharacters) {
    struct Case {
        HelpText text;
        std::size_t lines;
    };
    const Case cases[] = {{HelpText::StateMenuHelp, 94},
                          {HelpText::ViewerHelp, 114},
                          {HelpText::EditEntryHelp, 121},
                          {HelpText::AddEntryHelp, 133}};
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.text));
        const std::vector<std::string> lines = HelpTextLines(c.text);
        ASSERT_EQ(lines.size(), c.lines);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i));
            EXPECT_EQ(lines[i].size(), 37u);
            // The panel writer takes control codes and "~" as line breaks
            // and cursor moves, so none may be in a text.
            for (char ch : lines[i]) {
                const auto byte = static_cast<std::uint8_t>(ch);
                EXPECT_TRUE(byte >= 0x20 && byte != '~' && byte != 0x7F) << int(byte);
            }
        }
    }
}

TEST(HelpTexts, LinesAsTabled) {
    struct Case {
        HelpText text;
        int line;
        std::string expected;
    };
    const Case cases[] = {
        {HelpText::StateMenuHelp, 0, kEmpty},
        {HelpText::StateMenuHelp, 1, Shown(4, "Scrolling Through this Help Menu")},
        {HelpText::StateMenuHelp, 5, Shown(2, "the Right of this Menu with a Mouse")},
        {HelpText::StateMenuHelp, 8, kRule},
        {HelpText::StateMenuHelp, 9, Shown(11, "STATE MENU OPTIONS")},
        {HelpText::StateMenuHelp, 17, Shown(7, "the specified state to LPT1.")},
        {HelpText::StateMenuHelp, 20, kEmpty},
        {HelpText::StateMenuHelp, 21, Shown(4, "VIEW/EDIT/ADD SHOPS -")},
        {HelpText::StateMenuHelp, 40, Shown(4, "BOSS KEY -")},
        {HelpText::StateMenuHelp, 52, Shown(7, "Quits out of Vocatrek")},
        {HelpText::StateMenuHelp, 58, kEmpty},
        {HelpText::StateMenuHelp, 60, Shown(12, "COMMON COMANDS")},
        {HelpText::StateMenuHelp, 65, Shown(4, "common to all POP-UP Menus:")},
        {HelpText::StateMenuHelp, 93, Shown(7, "Button.")},
        {HelpText::ViewerHelp, 7, kRule},
        {HelpText::ViewerHelp, 9, Shown(4, "Funtions and Options can be")},
        {HelpText::ViewerHelp, 12, Shown(2, "and Clicking the Left Mouse Button,")},
        {HelpText::ViewerHelp, 20, Shown(15, "FUNCTIONS")},
        {HelpText::ViewerHelp, 23, Shown(3, "PAGE UP -   (PAGE UP KEY)")},
        {HelpText::ViewerHelp, 53, Shown(3, "STATE MENU -    (Q KEY)")},
        {HelpText::ViewerHelp, 59, Shown(16, "OPTIONS")},
        {HelpText::ViewerHelp, 77, Shown(4, "QUIT -   (F10 KEY)")},
        {HelpText::ViewerHelp, 113, kEmpty},
        {HelpText::EditEntryHelp, 9, Shown(10, "EDIT ENTRY OPTIONS")},
        {HelpText::EditEntryHelp, 14, Shown(2, "to edit Various Information. The")},
        {HelpText::EditEntryHelp, 59, Shown(10, "EDIT ENTRY OPTIONS")},
        {HelpText::EditEntryHelp, 62, Shown(3, "KEEP CHANGES -")},
        {HelpText::EditEntryHelp, 70, Shown(3, "BOSS KEY -")},
        // The boss-key paragraph split by two empty lines.
        {HelpText::EditEntryHelp, 74, Shown(7, "fast at work looking for a")},
        {HelpText::EditEntryHelp, 75, kEmpty},
        {HelpText::EditEntryHelp, 76, kEmpty},
        {HelpText::EditEntryHelp, 77, Shown(7, "new job!")},
        {HelpText::EditEntryHelp, 80, Shown(7, "in a common word processor.")},
        {HelpText::EditEntryHelp, 111, Shown(5, "Note: The Arrow Keys do not")},
        {HelpText::EditEntryHelp, 112, Shown(9, "Work inside the Help menus.")},
        {HelpText::EditEntryHelp, 120, kEmpty},
        {HelpText::AddEntryHelp, 14, Shown(2, "to Input Various Information. The")},
        {HelpText::AddEntryHelp, 57, kRule},
        {HelpText::AddEntryHelp, 58, Shown(10, "ADD ENTRY OPTIONS")},
        {HelpText::AddEntryHelp, 61, Shown(3, "SAVE & ADD ANOTHER -")},
        {HelpText::AddEntryHelp, 77, Shown(3, "ABORT & RETURN TO VIEW -")},
        {HelpText::AddEntryHelp, 97, Shown(7, "Quits out of Vocatrek")},
        {HelpText::AddEntryHelp, 102, kRule},
        {HelpText::AddEntryHelp, 132, kEmpty},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = HelpTextLines(c.text);
        ASSERT_LT(static_cast<std::size_t>(c.line), lines.size()) << Name(c.text);
        EXPECT_EQ(lines[static_cast<std::size_t>(c.line)], c.expected)
            << Name(c.text) << " line " << c.line;
    }
}

TEST(HelpTexts, SharedBlocksHoldTheirLines) {
    struct Case {
        HelpBlock block;
        std::size_t size;
        int line;
        std::string expected;
    };
    const Case cases[] = {
        {HelpBlock::Scroll, 5, 3, Shown(2, "Keys or By Using the Scroll bar on")},
        {HelpBlock::Boss, 8, 3, Shown(7, "fast at work looking for a new")},
        {HelpBlock::Boss, 8, 6, Shown(7, "it look as if you're inocently")},
        {HelpBlock::Quit, 6, 0, Shown(4, "QUIT -")},
        {HelpBlock::Quit, 6, 2, Shown(7, "Menu, Eithier Strike the ESC")},
        {HelpBlock::Movement, 7, 6, Shown(7, "the Selection.")},
        {HelpBlock::Note, 3, 1, Shown(13, "Work inside the Help")},
        {HelpBlock::Selection, 5, 1, Shown(7, "To Make a Selction From a")},
        {HelpBlock::Keys, 37, 0, Shown(3, "RETURN / DN ARROW -")},
        {HelpBlock::Keys, 37, 4, kEmpty},
        {HelpBlock::Keys, 37, 17, Shown(7, "Overwriting the Character that")},
        {HelpBlock::Keys, 37, 28, Shown(3, "^END -")},
        {HelpBlock::Keys, 37, 36, Shown(7, "the Middle of a Line of Text.")},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = HelpBlockLines(c.block);
        ASSERT_EQ(lines.size(), c.size) << "block " << int(c.block);
        EXPECT_EQ(lines[static_cast<std::size_t>(c.line)], c.expected)
            << "block " << int(c.block) << " line " << c.line;
    }
}

TEST(HelpTexts, BlocksStandWhereTheTablesPutThem) {
    struct Case {
        HelpText text;
        HelpBlock block;
        int first;
    };
    const Case cases[] = {
        {HelpText::StateMenuHelp, HelpBlock::Scroll, 1},
        {HelpText::StateMenuHelp, HelpBlock::Boss, 41},
        {HelpText::StateMenuHelp, HelpBlock::Quit, 68},
        {HelpText::StateMenuHelp, HelpBlock::Movement, 78},
        {HelpText::StateMenuHelp, HelpBlock::Note, 85},
        {HelpText::StateMenuHelp, HelpBlock::Selection, 89},
        {HelpText::ViewerHelp, HelpBlock::Scroll, 1},
        {HelpText::ViewerHelp, HelpBlock::Boss, 67},
        {HelpText::ViewerHelp, HelpBlock::Quit, 88},
        {HelpText::ViewerHelp, HelpBlock::Movement, 96},
        {HelpText::ViewerHelp, HelpBlock::Note, 104},
        {HelpText::ViewerHelp, HelpBlock::Selection, 108},
        {HelpText::EditEntryHelp, HelpBlock::Scroll, 1},
        {HelpText::EditEntryHelp, HelpBlock::Keys, 19},
        {HelpText::EditEntryHelp, HelpBlock::Quit, 96},
        {HelpText::EditEntryHelp, HelpBlock::Movement, 103},
        {HelpText::EditEntryHelp, HelpBlock::Selection, 115},
        {HelpText::AddEntryHelp, HelpBlock::Scroll, 1},
        {HelpText::AddEntryHelp, HelpBlock::Keys, 19},
        {HelpText::AddEntryHelp, HelpBlock::Boss, 86},
        {HelpText::AddEntryHelp, HelpBlock::Quit, 107},
        {HelpText::AddEntryHelp, HelpBlock::Movement, 115},
        {HelpText::AddEntryHelp, HelpBlock::Note, 123},
        {HelpText::AddEntryHelp, HelpBlock::Selection, 127},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> text = HelpTextLines(c.text);
        const std::vector<std::string> block = HelpBlockLines(c.block);
        ASSERT_LE(c.first + block.size(), text.size()) << Name(c.text);
        for (std::size_t i = 0; i < block.size(); ++i)
            EXPECT_EQ(text[c.first + i], block[i])
                << Name(c.text) << " block " << int(c.block) << " at line " << c.first + i;
    }
}

}  // namespace
}  // namespace vocatrek
