#include "app/screens/DeleteEntry.h"

#include "app/screens/BossKey.h"
#include "app/widgets/Sorting.h"
#include "app/widgets/LockedRecordRefusal.h"
#include "app/widgets/MenuBox.h"
#include "app/widgets/RecordForm.h"
#include "app/screens/ShowHelp.h"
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
                           .title = "Delete Entry", .helpItem = Help, .bossKeyItem = Boss,
                           .help = HelpText::AddEntryHelp};
static_assert(FitsSaveArea(MenuBoxPanel(kMenu), kMenu.panel));

}  // namespace

EntryPoint DeleteEntry(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    HideMouse(tk);
    ShowRecordForm(tk, kTitle, kTitleCol, ps.CurrentRecord, ps.RecordCount, ps.Record);
    tk.machine.Pause(kLookDelayMs);

    const auto items = SetMenuItems(ps.SubMenuItems, kMenuLabels);
    OpenMenuBox(ps, kMenu);
    ChooseFromMenuBox(ps, kMenu, items);
    if (ps.MenuOk == 0 || ps.MenuChoice == SaveShop) {
        CloseMenuBoxAndForm(ps, kMenu);
        return EntryPoint::OpenViewer;
    }
    if (ps.MenuChoice == Quit) {
        CloseMenuBoxAndForm(ps, kMenu);
        return EntryPoint::QuitProgram;
    }
    // Delete this Job Shop
    HideMouse(tk);
    // Only "N" can go: a "Y" still in the file is already going, and every
    // other value marks a protected shop.
    if (ps.Record[Field::Status] != "N") {
        ShowLockedRecordRefusal(tk, kRefusal);
        CloseMenuBoxAndForm(ps, kMenu);
        return EntryPoint::OpenViewer;
    }
    CloseStateFile(ps.io, ps.Channel);
    const ChangeResult marked = MarkRecordDeleted(ps.io, ps.StateFile, ps.CurrentRecord, ps.ShownRecord);
    CloseMenuBoxAndForm(ps, kMenu);
    if (marked.outcome == ChangeOutcome::Vanished) {
        StatusMessage(tk, kChangedElsewhereMessage);
        return EntryPoint::OpenViewer;
    }
    CompactStateFile(tk, ps.io, ps.StateFile);
    return EntryPoint::OpenViewer;
}

}  // namespace vocatrek
