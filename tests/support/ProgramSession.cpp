/*
 * Checks what a text screen shows on behalf of the session template: text within a row, or a
 * record menu with its title, items and highlight. Rows and columns count from 1.
 */
#include "tests/support/ProgramSession.h"

#include <gtest/gtest.h>

#include "tests/support/ScreenText.h"

namespace vocatrek::testing {

std::string SessionScreenDump(const TextScreen& screen) { return ScreenDump(screen); }

bool ScreenHolds(const TextScreen& screen, const std::string& utf8) {
    for (int row = 1; row <= TextScreen::kRows; ++row)
        if (RowText(screen, row).find(utf8) != std::string::npos) return true;
    return false;
}

void ExpectRecordMenu(const TextScreen& screen, int titleRow, std::string_view title,
                      const std::vector<std::string>& items, int help) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& item = items[i];
        const int row = titleRow + 1 + static_cast<int>(i);
        // The width is the item's byte count, so items need to be plain ASCII: 5 bytes cover
        // columns 29 to 33.
        EXPECT_EQ(RowText(screen, row, 29, 28 + static_cast<int>(item.size())), item);
        EXPECT_EQ(AttrAt(screen, row, 29), static_cast<int>(i) == help ? 0x07 : 0x70) << item;
    }
    EXPECT_NE(RowText(screen, titleRow, 28, 53).find(title), std::string::npos) << title;
    EXPECT_EQ(AttrAt(screen, titleRow, 28), 0x7C);
}

}  // namespace vocatrek::testing
