#pragma once
// The one shared state of the main program, made at start-up and passed
// by reference to every entry point. Counters and record numbers are
// 16-bit signed, as in the stored data and the menus.

#include <array>
#include <cstdint>
#include <string>

#include "store/FileIo.h"
#include "store/JobShopRecord.h"
#include "store/StateFile.h"
#include "tui/Toolkit.h"

namespace vocatrek {

// Screen-save areas of the panels, one per panel number, each large
// enough for the largest panel opened under that number.
struct WindowSaveAreas {
    std::array<std::uint16_t, 1065> panel2{};   // state list 71x15, viewer functions 17x23
    std::array<std::uint16_t, 234> panel3{};    // state, add, edit, delete, print-entry menus
    std::array<std::uint16_t, 260> panel4{};    // print-state menu 26x10, viewer options 46x5
    std::array<std::uint16_t, 1188> panel5{};   // the shops found in every state, 66x18
    std::array<std::uint16_t, 2000> panel20{};  // help panels 41x21, room for a whole screen
};

struct ProgramState {
    ProgramState(Toolkit& toolkit, FileIo& fileIo) : tk(toolkit), io(fileIo) {}
    Toolkit& tk;
    FileIo& io;

    std::string StateFile;            // e.g. "AL.DAT"; empty until a state is chosen
    std::int16_t CurrentRecord = 0;   // from 1
    std::int16_t RecordCount = 0;
    std::int16_t MenuChoice = 0;      // from 0
    std::int16_t MenuOk = 0;          // 1 chosen, 0 left with Esc
    std::int16_t ViewerButton = 0;    // highlighted viewer button, 1..10
    std::string FindText;             // the last text found (code page 437), for n and N

    std::array<std::string, 53> StateLabels;   // slots 1..52 used
    std::array<std::string, 7> MenuItems;
    std::array<std::string, 9> SubMenuItems;
    std::array<std::string, 134> HelpLines;
    WindowSaveAreas SaveAreas;

    StateFileChannel Channel;         // the one state-file channel
    JobShopRecord Record;             // the record last read from the open state file
    // Its 186 bytes as read, before any edit: a save checks under the
    // directory lock that the shop still holds them (another copy may
    // have changed or compacted the file since).
    RecordBytes ShownRecord{};
    std::string ProgramDirectory;     // where VOCATREK.OVL and VTREK-BK.OVL lie
    // The data directory, as the user would type it, when the launcher
    // found it new (no state file yet): the state list says so once.
    std::string NewDataDirectory;
};

}  // namespace vocatrek
