#include "app/screens/EditEntry.h"

#include "app/screens/BossKey.h"
#include "app/widgets/Sorting.h"
#include "app/widgets/EditLine.h"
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
                           .title = "Edit Entry", .helpItem = Help, .bossKeyItem = Boss,
                           .help = HelpText::EditEntryHelp};
static_assert(FitsSaveArea(MenuBoxPanel(kMenu), kMenu.panel));

}  // namespace

ChangeOutcome SaveEditedRecord(ProgramState& ps) {
    CloseStateFile(ps.io, ps.Channel);
    OpenSavingBox(ps.tk);
    ps.Record[Field::Status] = 'N';
    const ChangeResult saved = ReplaceRecord(ps.io, ps.StateFile, ps.CurrentRecord, ps.ShownRecord, ps.Record);
    if (saved.outcome == ChangeOutcome::Saved) ps.CurrentRecord = saved.record;
    CloseWindow(ps.tk);
    return saved.outcome;
}

EntryPoint EditEntry(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    HideMouse(tk);
    ShowRecordForm(tk, kTitle, kTitleCol, ps.CurrentRecord, ps.RecordCount, ps.Record);

    // Only "N" is editable: a "Y" still in the file is as good as gone,
    // and every other value marks a protected shop.
    if (ps.Record[Field::Status] != "N") {
        tk.machine.Pause(kRefusalDelayMs);
        ShowLockedRecordRefusal(tk, kRefusal);
        CloseWindow(tk);
        return EntryPoint::OpenViewer;
    }

    EditFields(ps);

    const auto items = SetMenuItems(ps.MenuItems, kMenuLabels);
    OpenMenuBox(ps, kMenu);
    ChooseFromMenuBox(ps, kMenu, items);
    if (ps.MenuOk == 0 || ps.MenuChoice == AbortChanges) {
        // The edits are dropped: the viewer reads the record afresh.
        CloseMenuBoxAndForm(ps, kMenu);
        return EntryPoint::OpenViewer;
    }
    if (ps.MenuChoice == KeepChanges) {
        const ChangeOutcome saved = SaveEditedRecord(ps);
        CloseMenuBoxAndForm(ps, kMenu);
        CloseStateFile(ps.io, ps.Channel);
        if (saved == ChangeOutcome::Vanished) {
            StatusMessage(tk, kChangedElsewhereMessage);
            return EntryPoint::OpenViewer;
        }
        CompactStateFile(tk, ps.io, ps.StateFile);
        return EntryPoint::OpenViewer;
    }
    // Quit
    CloseStateFile(ps.io, ps.Channel);
    CloseMenuBoxAndForm(ps, kMenu);
    return EntryPoint::QuitProgram;
}

}  // namespace vocatrek
