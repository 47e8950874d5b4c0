/*
 * Sets up a headless session at the desktop, puts a state file in place and scripts keys for a
 * record operation. ChooseState() writes and names the file, ViewRecord() also opens it and loads
 * a record, and BeforeAdd() closes it again. The keys have to be scripted before Run() or
 * RunScreensFrom() plays them; the screen checks then read the machine's current screen.
 */
#include "tests/support/RecordSession.h"

#include <gtest/gtest.h>

#include "app/Program.h"
#include "app/StartUp.h"
#include "store/StateFile.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/ScreenText.h"

namespace vocatrek::testing {

RecordSession::RecordSession() {
    StartUp(ps);
    // Copied after start-up and not refreshed by the methods here, so it can serve as the
    // reference for what an operation has to restore.
    desktop = machine.Screen();
}

void RecordSession::ViewRecord(const std::vector<JobShopRecord>& records, std::int16_t current,
                               const std::string& stateFile) {
    dir.Write(stateFile, RecordFile(records));
    ps.StateFile = stateFile;
    OpenStateFile(io, ps.Channel, stateFile);
    ps.RecordCount = CountRecords(io, ps.Channel);
    ps.CurrentRecord = current;
    ps.Record = ReadRecord(io, ps.Channel, current);
    // Packed from the record just read, so Record and ShownRecord agree when the operation starts.
    ps.ShownRecord = PackRecord(ps.Record);
}

void RecordSession::BeforeAdd(const std::vector<JobShopRecord>& records,
                              const std::string& stateFile) {
    // Record 1 is loaded on the way. Closing the channel does not touch ps.RecordCount, which
    // stays as counted.
    ViewRecord(records, 1, stateFile);
    CloseStateFile(io, ps.Channel);
}

void RecordSession::ChooseState(const std::vector<JobShopRecord>& records, std::int16_t current,
                                const std::string& stateFile) {
    dir.Write(stateFile, RecordFile(records));
    ps.StateFile = stateFile;
    ps.CurrentRecord = current;
}

std::optional<EntryPoint> RecordSession::RunScreensFrom(EntryPoint entry) {
    return Run([entry](ProgramState& state) { return RunEntryPoints(state, entry); });
}

void RecordSession::Keys(std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) machine.Key(k);
}

void RecordSession::HelpThenBossKey() {
    Keys({kKeyReturn, kKeyEsc, kKeyDown, kKeyReturn, kKeyEsc});
}

void RecordSession::ExpectMenu(int titleRow, std::string_view title,
                               const std::vector<std::string>& items, int help) {
    const TextScreen& screen = machine.Screen();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& item = items[i];
        // Item 0 sits just below the title: with titleRow 8, item 2 is on row 11.
        const int row = titleRow + 1 + static_cast<int>(i);
        EXPECT_EQ(RowText(screen, row, 29, 28 + static_cast<int>(item.size())), item);
        EXPECT_EQ(AttrAt(screen, row, 29), static_cast<int>(i) == help ? 0x07 : 0x70) << item;
    }
    EXPECT_NE(RowText(screen, titleRow, 28, 53).find(title), std::string::npos) << title;
    EXPECT_EQ(AttrAt(screen, titleRow, 28), 0x7C);
}

std::string RecordSession::Dump() {
    return ScreenDump(machine.Screen());
}

bool RecordSession::ScreenShows(const std::string& text) {
    const TextScreen& screen = machine.Screen();
    // Rows are searched one at a time, so text that runs over from one row to the next is not
    // found.
    for (int row = 1; row <= TextScreen::kRows; ++row)
        if (RowText(screen, row).find(text) != std::string::npos) return true;
    return false;
}

}  // namespace vocatrek::testing
