#include "app/screens/EditEntry.h"

#include <optional>

#include "app/widgets/Sorting.h"
#include "app/widgets/EditLine.h"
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

// How the form was left.
enum class EditEnd { Dropped, Saved, Vanished, Quit };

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
        return EditEnd::Dropped;
    }

    EditFields(ps);

    const PopupGuard menu = OpenMenuBox(ps, kMenu);
    const std::optional<std::int16_t> item = ChooseFromMenuBox(ps, kMenu);
    // Left or aborted, the edits are dropped: the viewer reads the record
    // afresh.
    if (!item || *item == AbortChanges) return EditEnd::Dropped;
    if (*item == KeepChanges)
        return SaveEditedRecord(ps) == ChangeOutcome::Vanished ? EditEnd::Vanished : EditEnd::Saved;
    CloseStateFile(ps.io, ps.channel);
    return EditEnd::Quit;
}

}  // namespace

ChangeOutcome SaveEditedRecord(ProgramState& ps) {
    CloseStateFile(ps.io, ps.channel);
    const WindowGuard box = OpenSavingBox(ps.tk);
    ps.record[Field::Status] = 'N';
    const ChangeResult saved = ReplaceRecord(ps.io, ps.StateFile, ps.CurrentRecord, ps.shownRecord, ps.record);
    if (saved.outcome == ChangeOutcome::Saved) ps.CurrentRecord = saved.record;
    return saved.outcome;
}

EntryPoint EditEntry(ProgramState& ps) {
    HideMouse(ps.tk);
    switch (EditOnForm(ps)) {
        case EditEnd::Dropped:
            return EntryPoint::OpenViewer;
        case EditEnd::Vanished:
            StatusMessage(ps.tk, kChangedElsewhereMessage);
            return EntryPoint::OpenViewer;
        case EditEnd::Saved:
            CompactStateFileOnScreen(ps.tk, ps.io, ps.StateFile);
            return EntryPoint::OpenViewer;
        case EditEnd::Quit:
            break;
    }
    return EntryPoint::QuitProgram;
}

}  // namespace vocatrek
