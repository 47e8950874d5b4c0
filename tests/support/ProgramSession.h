#pragma once
// A whole session of the main program on the headless machine, in a
// fresh working directory: script keys and mouse, run from an entry point
// until the script is exhausted or the program ends, then inspect the
// screen, the files and the printout.

#include <optional>
#include <string>
#include <vector>

#include "app/EntryPoint.h"
#include "store/JobShopRecord.h"
#include "app/ProgramState.h"
#include "platform/HeadlessMachine.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::testing {

struct ProgramSession {
    ProgramSession();

    TempDirectory dir;
    HeadlessMachine machine;
    Toolkit tk{machine};
    PosixFileIo io;
    ProgramState ps{tk, io};

    // Start-up, then the screens from the state list. True when the
    // program ended (quit), false when it stopped waiting for input.
    bool RunFromStart();
    // The screens from entry, with whatever the state already holds.
    bool RunFrom(EntryPoint entry);

    // A state file of these records, in order.
    void WriteStateFile(const std::string& name, const std::vector<JobShopRecord>& records);
    std::vector<JobShopRecord> ReadStateFile(const std::string& name) const;
};

// Runs an entry point, entry(ps); nullopt when the script ran out while it
// still waited for input.
template <typename Entry>
std::optional<EntryPoint> RunEntry(Entry&& entry, ProgramState& ps) {
    try {
        return entry(ps);
    } catch (const ScriptExhausted&) {
        return std::nullopt;
    }
}

// A record with the given name and the other fields filled from it, so
// records are told apart in every field; Status "N".
JobShopRecord SampleRecord(const std::string& name, char status = 'N');

}  // namespace vocatrek::testing
