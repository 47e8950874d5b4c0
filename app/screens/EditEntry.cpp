#include "app/screens/EditEntry.h"

#include <optional>

#include "app/widgets/Sorting.h"
#include "app/widgets/AlreadyListedQuestion.h"
#include "app/widgets/EditLine.h"
#include "app/widgets/LockedRecordRefusal.h"
#include "app/widgets/MenuBox.h"
#include "app/widgets/RecordForm.h"
#include "app/screens/Viewer.h"
#include "store/history/ShopEdit.h"
#include "store/records/StateTable.h"
#include "store/search/AlreadyListed.h"
#include "store/search/SameShop.h"
#include "store/changes/RecordChanges.h"
#include "store/records/StateFile.h"
#include "tui/Services.h"
#include "tui/controls/StatusMessage.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {

namespace {

constexpr std::string_view kTitle = " Editing Job Shops ";
constexpr int kTitleCol = 30;

constexpr int kRefusalDelayMs = 1000;
constexpr RefusalLines kRefusal = {
    "Sorry, but the Shop in which you are", "trying to edit has made a donation  ",
    "to Tarrowmaine Software and in      ", "return, we have made their shop     ",
    "totaly un-editable!!!               ",
};

enum MenuSlot : std::int16_t { KeepChanges, AbortChanges, Help, Boss, Quit, kMenuSize };
constexpr std::string_view kMenuLabels[kMenuSize] = {" Keep Changes", " Abort Changes", " Help",
                                                     " Boss Key", " Quit Vocatrek"};
constexpr MenuBox kMenu = {.panel = PanelNumber::RecordMenu, .top = 9, .height = 7,
                           .title = "Edit Entry", .items = kMenuLabels, .helpItem = Help,
                           .bossKeyItem = Boss, .help = HelpText::EditEntryHelp};
static_assert(FitsSaveArea(MenuBoxPanel(kMenu), kMenu.panel));

// Whether the edit is to be saved although it makes the shop the same
// shop as another listed one of its state (its Name and Zip by the rule
// of duplicates): true when it does not, or keeps its own, or "  Save
// Anyway" is chosen; false for "  Back to the Form" or Esc. Two such
// twins share one history.
bool SaveDespiteListed(ProgramState& ps) {
    const RecordBytes edited = PackRecord(ps.record);
    if (SameShop(edited, ps.shownRecord)) return true;
    const std::optional<int> state = FindStateByCode(ps.StateFile.substr(0, 2));
    if (!state) return true;
    const std::optional<FoundShop> listed = FindSameShopListed(ps.io, ps.channel, *state, edited, ps.CurrentRecord);
    return !listed || AskSaveAnyway(ps, *listed);
}

// How the form was left: the edits dropped (the viewer reads the record
// afresh), a save tried, or quit.
struct EditEnd {
    enum class Way { Dropped, Saved, Quit };
    Way way = Way::Dropped;
    SaveResult save{};  // Saved: how the save went
};

// The form and, after the fields, the edit menu over it; both are closed
// (menu, then form) when this returns. A kept edit is saved while they
// are still shown.
EditEnd EditOnForm(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    const WindowGuard form = ShowRecordForm(tk, kTitle, kTitleCol, ps.CurrentRecord, ps.RecordCount, ps.record);

    // Only "N" is editable: a "Y" still in the file is as good as gone,
    // and every other value marks a protected shop.
    if (ps.record[Field::Status] != "N") {
        tk.machine.Pause(kRefusalDelayMs);
        ShowLockedRecordRefusal(tk, kRefusal);
        return {.way = EditEnd::Way::Dropped};
    }

    EditFields(ps);

    std::optional<PopupGuard> menu;
    menu.emplace(OpenMenuBox(ps, kMenu));
    std::optional<std::int16_t> item = ChooseFromMenuBox(ps, kMenu);
    while (item == KeepChanges && !SaveDespiteListed(ps)) {
        menu.reset();
        EditFields(ps);
        menu.emplace(OpenMenuBox(ps, kMenu));
        item = ChooseFromMenuBox(ps, kMenu);
    }
    if (!item || *item == AbortChanges) return {.way = EditEnd::Way::Dropped};
    if (*item == KeepChanges) return {.way = EditEnd::Way::Saved, .save = SaveEditedRecord(ps)};
    CloseStateFile(ps.io, ps.channel);
    return {.way = EditEnd::Way::Quit};
}

}  // namespace

SaveResult SaveEditedRecord(ProgramState& ps) {
    CloseStateFile(ps.io, ps.channel);
    const WindowGuard box = OpenSavingBox(ps.tk);
    ps.record[Field::Status] = 'N';
    ScreenLockWaiter waiter(ps.tk);
    // The shop's new Name or Zip is its new key in the contact history:
    // the record and its lines are saved together, or neither.
    const ChangeResult saved =
        SaveShopEdit(ps.io, ps.StateFile, ps.CurrentRecord, ps.shownRecord, ps.record, &waiter).change;
    if (saved.outcome == ChangeOutcome::Saved) ps.CurrentRecord = saved.record;
    return {saved.outcome, waiter.quitAsked()};
}

EntryPoint EditEntry(ProgramState& ps) {
    HideMouse(ps.tk);
    const EditEnd end = EditOnForm(ps);
    switch (end.way) {
        case EditEnd::Way::Dropped:
            return EntryPoint::OpenViewer;
        case EditEnd::Way::Quit:
            return EntryPoint::QuitProgram;
        case EditEnd::Way::Saved:
            break;
    }
    if (end.save.outcome != ChangeOutcome::Saved) return AfterUnsavedChange(ps.tk, end.save);
    return AfterSorting(ResortAfterSave(ps.tk, ps.io, ps.StateFile));
}

}  // namespace vocatrek
