#include "app/screens/DeleteEntry.h"

#include <optional>

#include "app/widgets/Sorting.h"
#include "app/widgets/LockedRecordRefusal.h"
#include "app/widgets/MenuBox.h"
#include "app/widgets/RecordForm.h"
#include "app/screens/Viewer.h"
#include "store/RecordChanges.h"
#include "store/StateFile.h"
#include "tui/Services.h"
#include "tui/StatusMessage.h"
#include "tui/WindowStack.h"

namespace vocatrek {

namespace {

constexpr std::string_view kTitle = " Deleting Job Shops ";
constexpr int kTitleCol = 29;

// The form stays in view this long before the menu covers part of it.
constexpr int kLookDelayMs = 2000;

constexpr RefusalLines kRefusal = {
    "Sorry, but the Shop in which you are", "trying to delete has made a donation",
    "to Tarrowmaine Software and in      ", "return, we have made their shop     ",
    "totaly un-deletable!!!              ",
};

enum MenuSlot : std::int16_t { DeleteShop, SaveShop, Help, Boss, Quit, kMenuSize };
constexpr std::string_view kMenuLabels[kMenuSize] = {" Delete this Job Shop", " Save this Job Shop",
                                                     " Help", " Boss Key", " Quit Vocatrek"};
constexpr MenuBox kMenu = {.panel = PanelNumber::RecordMenu, .top = 8, .height = 7,
                           .title = "Delete Entry", .items = kMenuLabels, .helpItem = Help,
                           .bossKeyItem = Boss, .help = HelpText::AddEntryHelp};
static_assert(FitsSaveArea(MenuBoxPanel(kMenu), kMenu.panel));

// How the form was left.
enum class DeleteEnd { Kept, Marked, Vanished, Quit };

// The form, then the delete menu over it; both are closed (menu, then
// form) when this returns. The shop is marked deleted while they are
// still shown.
DeleteEnd DeleteOnForm(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    const WindowGuard form = ShowRecordForm(tk, kTitle, kTitleCol, ps.CurrentRecord, ps.RecordCount, ps.record);
    tk.machine.Pause(kLookDelayMs);

    const PopupGuard menu = OpenMenuBox(ps, kMenu);
    const std::optional<std::int16_t> item = ChooseFromMenuBox(ps, kMenu);
    if (!item || *item == SaveShop) return DeleteEnd::Kept;
    if (*item == Quit) return DeleteEnd::Quit;
    // Delete this Job Shop
    HideMouse(tk);
    // Only "N" can go: a "Y" still in the file is already going, and every
    // other value marks a protected shop.
    if (ps.record[Field::Status] != "N") {
        ShowLockedRecordRefusal(tk, kRefusal);
        return DeleteEnd::Kept;
    }
    CloseStateFile(ps.io, ps.channel);
    const ChangeResult marked = MarkRecordDeleted(ps.io, ps.StateFile, ps.CurrentRecord, ps.shownRecord);
    return marked.outcome == ChangeOutcome::Vanished ? DeleteEnd::Vanished : DeleteEnd::Marked;
}

}  // namespace

EntryPoint DeleteEntry(ProgramState& ps) {
    HideMouse(ps.tk);
    switch (DeleteOnForm(ps)) {
        case DeleteEnd::Kept:
            return EntryPoint::OpenViewer;
        case DeleteEnd::Vanished:
            StatusMessage(ps.tk, kChangedElsewhereMessage);
            return EntryPoint::OpenViewer;
        case DeleteEnd::Marked:
            CompactStateFileOnScreen(ps.tk, ps.io, ps.StateFile);
            return EntryPoint::OpenViewer;
        case DeleteEnd::Quit:
            break;
    }
    return EntryPoint::QuitProgram;
}

}  // namespace vocatrek
