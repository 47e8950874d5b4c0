#include "TerminalChecks.h"

#include <gtest/gtest.h>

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

}  // namespace vocatrek::e2e
