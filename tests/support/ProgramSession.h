#pragma once
// A whole session of the main program on the headless machine, in a
// fresh working directory: script keys and mouse, run from an entry point
// until the script is exhausted or the program ends, then inspect the
// screen, the files (every I/O call is logged) and the printout.
//
// ProgramSession runs on the plain headless machine; a test that needs
// another (a printer probe) takes BasicProgramSession<ThatMachine>.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/EntryPoint.h"
#include "app/Program.h"
#include "app/ProgramState.h"
#include "app/StartUp.h"
#include "platform/HeadlessMachine.h"
#include "platform/KeyCodes.h"
#include "store/files/FileIo.h"
#include "store/records/JobShopRecord.h"
#include "store/records/StateFile.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::testing {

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

// The session made at the desktop: start-up done, the desktop kept.
struct AtDesktop {};
inline constexpr AtDesktop kAtDesktop{};

// The screen as text, for failure messages; some row of it holds text.
std::string SessionScreenDump(const TextScreen& screen);
bool ScreenHolds(const TextScreen& screen, const std::string& utf8);
// The record menu shows: a frame whose top row (titleRow, columns 28 to
// 53) holds title in 0x7C, and the items on the rows below it from
// column 29, item help highlighted (0x07), the others 0x70.
void ExpectRecordMenu(const TextScreen& screen, int titleRow, std::string_view title,
                      const std::vector<std::string>& items, int help);

template <typename MachineType>
struct BasicProgramSession {
    BasicProgramSession() {
        ps.programDirectory = dir.path();
        // The person's settings in configHome, never the tester's own.
        ps.getenv = [this](const char* name) -> const char* {
            return std::string_view(name) == "XDG_CONFIG_HOME" ? configHome.c_str() : nullptr;
        };
    }
    explicit BasicProgramSession(AtDesktop) : BasicProgramSession() { StartUp(); }

    TempDirectory dir;
    // XDG_CONFIG_HOME of the session: its settings file, when a test
    // writes one, is configHome + "/vocatrek/settings".
    std::string configHome = dir.path() + "/config";
    MachineType machine;
    Toolkit tk{machine};
    PosixFileIo disk;
    FaultyFileIo io{disk};  // logs every call, so a test can see what was written
    ProgramState ps{tk, io};
    TextScreen desktop;  // the screen once started up

    // Start-up as the program makes it: the toolkit and the desktop.
    void StartUp() {
        vocatrek::StartUp(ps);
        desktop = machine.Screen();
    }

    // Start-up, then the screens from the state list. True when the
    // program ended (quit), false when it stopped waiting for input.
    bool RunFromStart() {
        StartUp();
        return RunFrom(EntryPoint::OpenStateList);
    }
    // The screens from entry, with whatever the state already holds.
    bool RunFrom(EntryPoint entry) { return RunScreensFrom(entry).has_value(); }
    // The same, with the entry point they ended at; nullopt when they still
    // waited for input when the script ran out.
    std::optional<EntryPoint> RunScreensFrom(EntryPoint entry) {
        return Run([entry](ProgramState& state) { return RunEntryPoints(state, entry); });
    }
    // One entry point; nullopt when the script ran out while it still
    // waited for input.
    template <typename Entry>
    std::optional<EntryPoint> Run(Entry&& entry) {
        return RunEntry(entry, ps);
    }

    // A state file of these records, in order.
    void WriteStateFile(const std::string& name, const std::vector<JobShopRecord>& records) {
        dir.Write(name, RecordFile(records));
    }
    std::vector<JobShopRecord> ReadStateFile(const std::string& name) const {
        return RecordsIn(dir.Read(name));
    }

    // The state file written, named and CurrentRecord set, as the state
    // menu leaves them before the viewer opens.
    void ChooseState(const std::vector<JobShopRecord>& records, std::int16_t current,
                     const std::string& stateFile = "AL.DAT") {
        WriteStateFile(stateFile, records);
        ps.StateFile = stateFile;
        ps.CurrentRecord = current;
    }
    // Writes the state file and opens, counts and reads it as the viewer
    // does before Edit Entry and Delete Entry (file left open).
    void ViewRecord(const std::vector<JobShopRecord>& records, std::int16_t current,
                    const std::string& stateFile = "AL.DAT") {
        ChooseState(records, current, stateFile);
        OpenStateFile(io, ps.channel, stateFile);
        ps.RecordCount = CountRecords(io, ps.channel);
        ps.record = ReadRecord(io, ps.channel, current);
        ps.shownRecord = PackRecord(ps.record);
    }
    // The state file written and counted, then closed, as the viewer leaves
    // it before Add Entry.
    void BeforeAdd(const std::vector<JobShopRecord>& records,
                   const std::string& stateFile = "AL.DAT") {
        ViewRecord(records, 1, stateFile);
        CloseStateFile(io, ps.channel);
    }

    // Scripts these keys, in order.
    void Keys(std::initializer_list<KeyCode> keys) {
        for (KeyCode k : keys) machine.Key(k);
    }
    // From a record menu on " Help": Help, Esc out of it, Boss Key, Esc out
    // of that.
    void HelpThenBossKey() { Keys({kKeyReturn, kKeyEsc, kKeyDown, kKeyReturn, kKeyEsc}); }
    void ExpectMenu(int titleRow, std::string_view title, const std::vector<std::string>& items,
                    int help) {
        ExpectRecordMenu(machine.Screen(), titleRow, title, items, help);
    }

    std::string StateFileBytes() const { return dir.Read(ps.StateFile); }
    // Writes made on the state file itself (not the compaction's work files).
    int WritesToStateFile() const { return io.Count(IoCall::WriteAt, ps.StateFile); }
    std::string Dump() { return SessionScreenDump(machine.Screen()); }
    bool ScreenShows(const std::string& text) { return ScreenHolds(machine.Screen(), text); }
};

using ProgramSession = BasicProgramSession<HeadlessMachine>;

}  // namespace vocatrek::testing
