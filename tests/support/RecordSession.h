#pragma once
// A headless session at the point where the viewer hands over to a record
// operation (edit, add, delete): a fresh working directory holding the
// state file, the desktop drawn, and the state file, counts and record in
// memory as the viewer leaves them.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/EntryPoint.h"
#include "store/FileIo.h"
#include "store/JobShopRecord.h"
#include "app/ProgramState.h"
#include "platform/HeadlessMachine.h"
#include "platform/KeyCodes.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::testing {

struct RecordSession {
    RecordSession();

    TempDirectory dir;
    HeadlessMachine machine;
    Toolkit tk{machine};
    PosixFileIo disk;
    FaultyFileIo io{disk};  // logs every call, so a test can see what was written
    ProgramState ps{tk, io};
    TextScreen desktop;  // the screen before the operation

    // Writes the state file and opens, counts and reads it as the viewer
    // does before Edit Entry and Delete Entry (file left open).
    void ViewRecord(const std::vector<JobShopRecord>& records, std::int16_t current,
                    const std::string& stateFile = "AL.DAT");
    // The state file written and counted, then closed, as the viewer leaves
    // it before Add Entry.
    void BeforeAdd(const std::vector<JobShopRecord>& records,
                   const std::string& stateFile = "AL.DAT");

    // Runs an entry point; nullopt when the script ran out while it still
    // waited for input.
    template <typename Entry>
    std::optional<EntryPoint> Run(Entry&& entry) {
        return RunEntry(entry, ps);
    }

    // The state file written, named and CurrentRecord set, as the state
    // menu leaves them before the viewer opens.
    void ChooseState(const std::vector<JobShopRecord>& records, std::int16_t current,
                     const std::string& stateFile = "AL.DAT");
    // Runs the program's screens from entry on; nullopt when the script ran
    // out while they waited for input.
    std::optional<EntryPoint> RunScreensFrom(EntryPoint entry);

    // Scripts these keys, in order.
    void Keys(std::initializer_list<KeyCode> keys);
    // From a record menu on " Help": Help, Esc out of it, Boss Key, Esc out
    // of that.
    void HelpThenBossKey();
    // The record menu shows: a frame whose top row (titleRow, columns 28 to
    // 53) holds title in 0x7C, and the items on the rows below it from
    // column 29, item help highlighted (0x07), the others 0x70.
    void ExpectMenu(int titleRow, std::string_view title, const std::vector<std::string>& items,
                    int help);

    std::string StateFileBytes() const { return dir.Read(ps.StateFile); }
    // Writes made on the state file itself (not the compaction's work files).
    int WritesToStateFile() const { return io.Count(IoCall::WriteAt, ps.StateFile); }
    // The screen as text, for failure messages.
    std::string Dump();
    // Some row of the screen holds text (UTF-8).
    bool ScreenShows(const std::string& text);
};

}  // namespace vocatrek::testing
