#pragma once
// The one shared state of the main program, made at start-up and passed
// by reference to every entry point: what its screens share. Counters and
// record numbers are 16-bit signed, as in the stored data and the menus.
// A menu returns its choice and a screen keeps its own lists; neither is
// kept here.

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>

#include "app/widgets/Popups.h"
#include "store/files/FileIo.h"
#include "store/files/UserDirectories.h"
#include "store/history/ShopLines.h"
#include "store/records/JobShopRecord.h"
#include "store/records/StateFile.h"
#include "tui/drawing/Panels.h"
#include "tui/Toolkit.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {

// The viewer while it is on the screen: its three windows, its two button
// panels and the highlighted button, from OpenViewer until a command
// leaves it (see screens/Viewer.h). Closed as the viewer's exit steps
// say: panel 2, panel 4, then the "Options", "Functions" and record
// windows.
class ViewerScreen {
public:
    ViewerScreen(Toolkit& tk, PanelSaveAreas& areas);
    ViewerScreen(ViewerScreen&&) noexcept = default;
    ViewerScreen(const ViewerScreen&) = delete;
    ViewerScreen& operator=(const ViewerScreen&) = delete;
    ViewerScreen& operator=(ViewerScreen&&) = delete;
    // Left by an exception it closes nothing, as its windows and panels.
    ~ViewerScreen() {
        if (std::uncaught_exceptions() <= exceptions_) Close();
    }

    void Close() {
        functionsPanel_.Close();
        options_.Close();
        functionsWindow_.Close();
        recordWindow_.Close();
    }
    void Forget() {
        functionsPanel_.Forget();
        options_.Forget();
        functionsWindow_.Forget();
        recordWindow_.Forget();
    }

    // The highlighted button, 1..10, kept from one poll to the next.
    std::int16_t ViewerButton = 0;

private:
    WindowGuard recordWindow_;
    WindowGuard functionsWindow_;
    PanelGuard functionsPanel_;
    PopupGuard options_;
    int exceptions_ = std::uncaught_exceptions();
};

struct ProgramState {
    ProgramState(Toolkit& toolkit, FileIo& fileIo) : tk(toolkit), io(fileIo) {}
    Toolkit& tk;
    FileIo& io;

    std::string StateFile;            // e.g. "AL.DAT"; empty until a state is chosen
    std::int16_t CurrentRecord = 0;   // from 1
    std::int16_t RecordCount = 0;
    PanelSaveAreas WindowSaveAreas;

    StateFileChannel channel;         // the one state-file channel
    JobShopRecord record;             // the record last read from the open state file
    // Its 186 bytes as read, before any edit: a save checks under the
    // directory lock that the shop still holds them (another copy may
    // have changed or compacted the file since).
    RecordBytes shownRecord{};
    std::string findText;             // the last text found (code page 437), for n and N
    // The days the last list of shops due was asked for; none before the
    // first, when the setting follow-up-days offers them.
    std::optional<int> dueDays;
    // The contacts the last H found, kept while the history is the very
    // file they were read from, so that H again reads nothing.
    std::optional<ShopLines> shopLines;
    // The environment, where the person's settings are found
    // (store/settings/SettingsFile.h); the tests give their own.
    VariableLookup getenv = [](const char* name) -> const char* { return std::getenv(name); };
    std::string programDirectory;     // where VOCATREK.OVL and VTREK-BK.OVL lie
    // The environment the person's settings are found by (XDG_CONFIG_HOME,
    // HOME): the process's own, a made-up one in tests.
    VariableLookup environment = [](const char* name) { return std::getenv(name); };
    // The data directory, as the user would type it, when the launcher
    // found it new (no state file yet): the state list says so once.
    std::string newDataDirectory;

    // The pop-ups that stay on the screen from one entry point to the
    // next; the entry point that leaves a screen resets its pop-up, which
    // closes it.
    std::optional<PopupGuard> stateList;  // OpenStateList until a state's viewer or quit
    std::optional<PopupGuard> stateMenu;  // ChooseState until the state menu is left
    std::optional<ViewerScreen> viewer;   // OpenViewer until a command leaves the viewer

    // However the program ends, the channel is not left open.
    ChannelGuard channelGuard{io, channel};
};

}  // namespace vocatrek
