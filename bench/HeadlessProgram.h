#pragma once
// The main program on the headless machine in the current directory, as
// the program's runs of the bench start it: keys typed, then the entry
// points run from one until the script of keys is exhausted.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Program.h"
#include "app/ProgramState.h"
#include "app/StartUp.h"
#include "platform/HeadlessMachine.h"
#include "store/files/FileIo.h"
#include "tui/Toolkit.h"

namespace vocatrek::bench {

struct HeadlessProgram {
    HeadlessMachine machine;
    Toolkit tk{machine};
    PosixFileIo io;
    ProgramState ps{tk, io};

    HeadlessProgram() { StartUp(ps); }

    // The viewer's shop for a run on one shop: record (from 1, as text
    // from the command line) of the state file.
    void OnShop(const char* stateFile, const char* record) {
        ps.StateFile = stateFile;
        ps.CurrentRecord = static_cast<std::int16_t>(std::atoi(record));
    }

    // A row of the screen (from 0) as its bytes.
    std::string Row(int row) {
        std::string text;
        for (int col = 0; col < TextScreen::kCols; ++col) text += static_cast<char>(machine.Screen().Char(row, col));
        return text;
    }

    // The keys typed so far, from the entry point on.
    void RunFrom(EntryPoint entry) {
        try {
            RunEntryPoints(ps, entry);
        } catch (const ScriptExhausted&) {
        }
    }
};

}  // namespace vocatrek::bench
