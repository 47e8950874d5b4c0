#include "app/Program.h"

#include <unistd.h>

#include <climits>

#include "app/screens/AddEntry.h"
#include "app/screens/DeleteEntry.h"
#include "app/screens/EditEntry.h"
#include "app/screens/FindInAllStates.h"
#include "app/printing/PrintLayouts.h"
#include "app/printing/PrintEntireState.h"
#include "app/printing/PrintEntry.h"
#include "app/ProgramState.h"
#include "app/screens/QuitProgram.h"
#include "app/screens/ShopsDue.h"
#include "app/StartUp.h"
#include "app/screens/StateSelection.h"
#include "app/screens/Viewer.h"
#include "app/widgets/Sorting.h"
#include "store/history/HistoryJob.h"
#include "tui/controls/StatusMessage.h"

namespace vocatrek {
namespace {

using EntryFunction = EntryPoint (*)(ProgramState&);

// A new entry point needs a case here; without one it yields nullptr, which RunEntryPoints takes
// as the end of the program.
EntryFunction FunctionOf(EntryPoint entry) {
    switch (entry) {
        case EntryPoint::OpenStateList: return OpenStateList;
        case EntryPoint::ChooseState: return ChooseState;
        case EntryPoint::StateMenu: return StateMenu;
        case EntryPoint::FindInAllStates: return FindInAllStates;
        case EntryPoint::ShopsDue: return ShopsDue;
        case EntryPoint::OpenViewer: return OpenViewer;
        case EntryPoint::ShowRecord: return ShowRecord;
        case EntryPoint::ViewerCommand: return ViewerCommand;
        case EntryPoint::EditEntry: return EditEntry;
        case EntryPoint::AddEntry: return AddEntry;
        case EntryPoint::DeleteEntry: return DeleteEntry;
        case EntryPoint::PrintEntireState: return PrintEntireState;
        case EntryPoint::PrintEntry: return PrintEntry;
        case EntryPoint::QuitProgram: return QuitProgram;
        case EntryPoint::End: break;
    }
    return nullptr;
}

// A print job that the spooler refuses is only known at the wait after it
// was printed; it is told there the way a printer that is not ready is.
// The notice refers to the toolkit, so it lives exactly as long.
class PrintRefusedNotice {
public:
    explicit PrintRefusedNotice(Toolkit& tk) : machine_(tk.machine) {
        machine_.OnPrintRefused([&tk] { StatusMessage(tk, kPrinterNotReady); });
    }
    // The machine outlives the toolkit, so the callback is cleared before its reference to the
    // toolkit goes stale.
    ~PrintRefusedNotice() { machine_.OnPrintRefused({}); }
    PrintRefusedNotice(const PrintRefusedNotice&) = delete;
    PrintRefusedNotice& operator=(const PrintRefusedNotice&) = delete;

private:
    Machine& machine_;
};

}  // namespace

std::string OwnDirectory() {
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminating zero, so the string below is built from the length n.
    if (n <= 0) return ".";
    std::string exe(path, static_cast<std::size_t>(n));
    const auto slash = exe.rfind('/');
    // "/opt/voca/run" gives "/opt/voca"; for "/run" the slash is at 0 and is kept, giving "/" and
    // not an empty name.
    return slash == std::string::npos ? "." : exe.substr(0, slash == 0 ? 1 : slash);
}

EntryPoint RunEntryPoints(ProgramState& ps, EntryPoint entry) {
    while (EntryFunction run = FunctionOf(entry)) entry = run(ps);
    return entry;
}

int RunMainProgram(Machine& machine, FileIo& io, const std::string& programDirectory,
                   const std::string& newDataDirectory) {
    Toolkit tk(machine);
    PrintRefusedNotice notice(tk);
    ProgramState ps(tk, io);
    ps.programDirectory = programDirectory;
    ps.newDataDirectory = newDataDirectory;
    StartUp(ps);
    // A change of shops and history that a stopped copy left half done is
    // made whole before anything is shown of either (given up, the next
    // change does it).
    ScreenLockWaiter waiter(tk);
    FinishUnfinishedChange(io, &waiter);
    RunEntryPoints(ps, waiter.quitAsked() ? EntryPoint::QuitProgram : EntryPoint::OpenStateList);
    return 0;
}

}  // namespace vocatrek
