#include "app/screens/DeleteEntry.h"

#include <optional>

#include "app/widgets/Sorting.h"
#include "app/widgets/LockedRecordRefusal.h"
#include "app/widgets/MenuBox.h"
#include "app/widgets/RecordForm.h"
#include "app/screens/Viewer.h"
#include "store/changes/RecordChanges.h"
#include "store/records/StateFile.h"
#include "tui/Services.h"
#include "tui/controls/StatusMessage.h"
#include "tui/drawing/WindowStack.h"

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

// How the form was left: the shop kept, its mark tried, or quit.
struct DeleteEnd {
    enum class Way { Kept, Marked, Quit };
    Way way = Way::Kept;
    SaveResult mark{};  // Marked: how marking it deleted went
};

// The form, then the delete menu over it; both are closed (menu, then
// form) when this returns. The shop is marked deleted while they are
// still shown.
DeleteEnd DeleteOnForm(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    const WindowGuard form = ShowRecordForm(tk, kTitle, kTitleCol, ps.CurrentRecord, ps.RecordCount, ps.record);
    tk.machine.Pause(kLookDelayMs);

    const PopupGuard menu = OpenMenuBox(ps, kMenu);
    const std::optional<std::int16_t> item = ChooseFromMenuBox(ps, kMenu);
    if (!item || *item == SaveShop) return {.way = DeleteEnd::Way::Kept};
    if (*item == Quit) return {.way = DeleteEnd::Way::Quit};
    // Delete this Job Shop
    HideMouse(tk);
    // Only "N" can go: a "Y" still in the file is already going, and every
    // other value marks a protected shop.
    if (ps.record[Field::Status] != "N") {
        ShowLockedRecordRefusal(tk, kRefusal);
        return {.way = DeleteEnd::Way::Kept};
    }
    CloseStateFile(ps.io, ps.channel);
    ScreenLockWaiter waiter(tk);
    const ChangeOutcome marked =
        MarkRecordDeleted(ps.io, ps.StateFile, ps.CurrentRecord, ps.shownRecord, &waiter).outcome;
    return {.way = DeleteEnd::Way::Marked, .mark = {marked, waiter.quitAsked()}};
}

}  // namespace

EntryPoint DeleteEntry(ProgramState& ps) {
    HideMouse(ps.tk);
    const DeleteEnd end = DeleteOnForm(ps);
    switch (end.way) {
        case DeleteEnd::Way::Kept:
            return EntryPoint::OpenViewer;
        case DeleteEnd::Way::Quit:
            return EntryPoint::QuitProgram;
        case DeleteEnd::Way::Marked:
            break;
    }
    if (end.mark.outcome != ChangeOutcome::Saved) return AfterUnsavedChange(ps.tk, end.mark);
    return AfterSorting(ResortAfterSave(ps.tk, ps.io, ps.StateFile));
}

}  // namespace vocatrek
