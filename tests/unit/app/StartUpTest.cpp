#include "app/StartUp.h"

#include <gtest/gtest.h>

#include "app/screens/StateSelection.h"
#include "store/records/StateTable.h"
#include "platform/HeadlessMachine.h"

namespace vocatrek {
namespace {

TEST(StartUp, DesktopGridCoversEveryCellIncludingTheLastRow) {
    HeadlessMachine machine;
    // Leave something on screen first: start-up must replace all of it.
    machine.Screen().bytes.fill(0x41);
    Toolkit tk(machine);
    PosixFileIo io;
    ProgramState ps(tk, io);
    StartUp(ps);
    for (int r = 0; r < TextScreen::kRows; ++r)
        for (int c = 0; c < TextScreen::kCols; ++c) {
            ASSERT_EQ(machine.Screen().Char(r, c), 0xC5) << "row " << r + 1 << " col " << c + 1;
            ASSERT_EQ(machine.Screen().Attr(r, c), 0x70) << "row " << r + 1 << " col " << c + 1;
        }
    EXPECT_EQ(tk.panels.openCount, 0);
    EXPECT_EQ(tk.windows.count, 0);
}

TEST(StateTable, LabelsAreSixteenCharactersAndFilesFollowTheCodes) {
    struct Case { int row; std::string_view label; std::string_view file; };
    const Case cases[] = {
        {1, "  Alabama       ", "AL.DAT"},
        {9, "  Dist Columbia ", "DC.DAT"},
        {22, "  Massachusetts ", "MA.DAT"},
        {34, "  North Carolina", "NC.DAT"},
        {40, "  Puerto Rico   ", "PR.DAT"},
        {52, "  Wyoming       ", "WY.DAT"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StateLabel(kStateTable[c.row - 1]), c.label) << "row " << c.row;
        EXPECT_EQ(kStateTable[c.row - 1].file, c.file) << "row " << c.row;
    }
    for (const StateRow& row : kStateTable) {
        EXPECT_EQ(StateLabel(row).size(), 16u) << row.name;
        EXPECT_LE(row.name.size(), 14u) << row.name;
        EXPECT_EQ(StateLabel(row).substr(0, 2), "  ");
        EXPECT_EQ(FindStateByCode(row.code()), &row - kStateTable.data());
        EXPECT_EQ(row.file.size(), 6u) << row.file;
        EXPECT_EQ(row.file.substr(2), ".DAT");
    }
}

}  // namespace
}  // namespace vocatrek
