#pragma once
// The main program on the headless machine in the current directory, as
// the program's runs of the bench start it: keys typed, then the entry
// points run from one until the script of keys is exhausted.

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

    // The keys typed so far, from the entry point on.
    void RunFrom(EntryPoint entry) {
        try {
            RunEntryPoints(ps, entry);
        } catch (const ScriptExhausted&) {
        }
    }
};

}  // namespace vocatrek::bench
