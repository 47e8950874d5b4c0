/*
 * Compares terminal states, either against the state at the start or between two moments.
 * ExpectTerminalRestored checks the screen properties and passes the line settings on to
 * ExpectSameLineSettings. ScreenLook turns the screen into a list of strings that FirstDifference
 * can compare entry by entry.
 */
#include "TerminalChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace vocatrek::e2e {

void ExpectSameLineSettings(const termios& now, const termios& before, const std::string& how) {
    EXPECT_EQ(now.c_iflag, before.c_iflag) << how;
    EXPECT_EQ(now.c_oflag, before.c_oflag) << how;
    EXPECT_EQ(now.c_cflag, before.c_cflag) << how;
    EXPECT_EQ(now.c_lflag, before.c_lflag) << how;
    EXPECT_EQ(std::memcmp(now.c_cc, before.c_cc, sizeof now.c_cc), 0) << how;
}

void ExpectTerminalRestored(const PtyTerminal& t, const std::string& how) {
    EXPECT_FALSE(t.AltScreen()) << how;
    EXPECT_TRUE(t.Cursor().visible) << how;
    EXPECT_EQ(t.MouseMode(), 0) << how;
    ExpectSameLineSettings(t.Modes(), t.InitialModes(), how);
}

std::vector<std::string> ScreenLook(const PtyTerminal& t) {
    std::vector<std::string> look;
    for (int r = 1; r <= t.Rows(); ++r) {
        for (int c = 1; c <= t.Cols(); ++c) {
            const CellLook cell = t.Cell(r, c);
            // An erased cell is written like a space because both look alike. A plain white A on
            // black at the top left gives "1,1 'A' 255 255 255 0 0 0 - - - -".
            std::string text = std::to_string(r) + "," + std::to_string(c) + " '" +
                               (cell.text.empty() ? std::string(" ") : cell.text) + "'";
            for (int v : {cell.fgR, cell.fgG, cell.fgB, cell.bgR, cell.bgG, cell.bgB})
                text += " " + std::to_string(v);
            for (bool on : {cell.bold, cell.underline, cell.blink, cell.reverse}) text += on ? " +" : " -";
            look.push_back(text);
        }
    }
    const CursorLook cursor = t.Cursor();
    // The position of a hidden cursor is left out, so moving it unseen makes no difference.
    look.push_back(cursor.visible ? "cursor " + std::to_string(cursor.row) + "," +
                                        std::to_string(cursor.col) + " " + std::to_string(cursor.shape)
                                  : "no cursor");
    return look;
}

std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    // Only the common length is compared here; looks of different sizes with equal beginnings are
    // told apart below.
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return a[i] + "  now  " + b[i];
    return a.size() == b.size() ? "none" : "sizes differ";
}

}  // namespace vocatrek::e2e
