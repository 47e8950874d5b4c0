#include "app/screens/AddEntry.h"

#include <optional>

#include "app/widgets/Sorting.h"
#include "app/widgets/EditLine.h"
#include "app/widgets/MenuBox.h"
#include "app/widgets/AlreadyListedQuestion.h"
#include "app/widgets/RecordForm.h"
#include "store/search/AlreadyListed.h"
#include "store/changes/RecordChanges.h"
#include "store/records/StateTable.h"
#include "store/records/StateFile.h"
#include "tui/Services.h"
#include "tui/controls/StatusMessage.h"
#include "tui/drawing/WindowStack.h"

namespace vocatrek {

namespace {

constexpr std::string_view kTitle = " Adding Job Shops ";
constexpr int kTitleCol = 30;

enum MenuSlot : std::int16_t {
    SaveAndAddAnother,
    SaveAndReturn,
    AbortAndAddAnother,
    AbortAndReturn,
    Help,
    Boss,
    Quit,
    kMenuSize
};
constexpr std::string_view kMenuLabels[kMenuSize] = {" Save & Add Another",
                                                     " Save & Return to View",
                                                     " Abort & Add Another",
                                                     " Abort & Return to View",
                                                     " Help",
                                                     " Boss Key",
                                                     " Quit Vocatrek"};
constexpr MenuBox kMenu = {.panel = PanelNumber::RecordMenu, .top = 8, .height = 9,
                           .title = "Add Entry", .items = kMenuLabels, .helpItem = Help,
                           .bossKeyItem = Boss, .help = HelpText::AddEntryHelp};
static_assert(FitsSaveArea(MenuBoxPanel(kMenu), kMenu.panel));

// An empty record of the current state: its code is the data file's name
// without ".DAT".
void StartNewRecord(ProgramState& ps) {
    for (const FormField& f : kFormFields) ps.record[f.field].clear();
    ps.record[Field::State] = ps.StateFile.substr(0, 2);
}

// How one entry's form was left.
struct AddEnd {
    enum class Way { Left, Saved, Aborted, Quit };
    Way way = Way::Left;
    bool another = false;  // Saved or Aborted: & Add Another
    SaveResult save{};     // Saved: how the save went
};

// Whether the entry is to be saved although a shop like it is listed
// (the same shop in this state, or its phone number in any): true when
// none is, or "  Save Anyway" is chosen; false for "  Back to the Form"
// or Esc. Row 25 names the shop listed while the question is asked.
bool SaveDespiteListed(ProgramState& ps) {
    const std::optional<int> state = FindStateByCode(ps.StateFile.substr(0, 2));
    if (!state) return true;
    const std::optional<FoundShop> listed = FindListedShop(ps.io, *state, PackRecord(ps.record));
    return !listed || AskSaveAnyway(ps, *listed);
}

// One entry: the empty form numbered newNumber, the field editor, then the
// add menu over the form; both are closed (menu, then form) when this
// returns. A saved entry is appended while they are still shown; one
// like a shop listed already goes back to the form when the user says so.
AddEnd AddOnForm(ProgramState& ps, std::int16_t newNumber) {
    Toolkit& tk = ps.tk;
    const WindowGuard form = OpenRecordForm(tk, kTitle, kTitleCol);
    WriteFormRecordLine(tk, newNumber, newNumber);
    WriteFormLabels(tk);
    StartNewRecord(ps);
    EditFields(ps);

    std::optional<PopupGuard> menu;
    menu.emplace(OpenMenuBox(ps, kMenu));
    std::optional<std::int16_t> item = ChooseFromMenuBox(ps, kMenu);
    while ((item == SaveAndAddAnother || item == SaveAndReturn) && !SaveDespiteListed(ps)) {
        menu.reset();
        EditFields(ps);
        menu.emplace(OpenMenuBox(ps, kMenu));
        item = ChooseFromMenuBox(ps, kMenu);
    }
    if (!item) return {.way = AddEnd::Way::Left};
    switch (*item) {
        case SaveAndAddAnother:
        case SaveAndReturn:
            return {.way = AddEnd::Way::Saved, .another = *item == SaveAndAddAnother,
                    .save = SaveNewRecord(ps, *menu)};
        case AbortAndAddAnother:
        case AbortAndReturn:
            return {.way = AddEnd::Way::Aborted, .another = *item == AbortAndAddAnother};
        default:
            return {.way = AddEnd::Way::Quit};
    }
}

}  // namespace

SaveResult SaveNewRecord(ProgramState& ps, PopupGuard& menu) {
    SaveResult result;
    ChangeResult saved;
    {
        const WindowGuard box = OpenSavingBox(ps.tk);
        ps.record[Field::Status] = 'N';
        // At the end of the file as it is now: another copy may have added
        // or compacted since this form was opened.
        ScreenLockWaiter waiter(ps.tk);
        saved = AppendRecord(ps.io, ps.StateFile, ps.record, &waiter);
        result = {saved.outcome, waiter.quitAsked()};
    }
    // Counted under the lock, unless the lock was never had.
    if (saved.outcome != ChangeOutcome::GaveUp) ps.RecordCount = saved.count;
    menu.Close();
    TellStrayBytes(ps.tk, ps.StateFile, saved.stray);
    return result;
}

EntryPoint AddEntry(ProgramState& ps) {
    Toolkit& tk = ps.tk;
    // Whether an entry was saved on this visit, so that a failing re-sort
    // on the way back is told, not fatal.
    bool savedAny = false;
    for (;;) {
        HideMouse(tk);
        // Record number RecordCount + 1 would wrap round the 16-bit count
        // and overwrite record 1 of the file.
        if (ps.RecordCount >= kMaxRecords) {
            StatusMessage(tk, kStateFileFullMessage);
            return EntryPoint::OpenViewer;
        }
        const AddEnd end = AddOnForm(ps, static_cast<std::int16_t>(ps.RecordCount + 1));
        switch (end.way) {
            case AddEnd::Way::Left:
                // Entries saved with Save & Add Another stay unsorted at the
                // end of the file until the next compaction.
                return EntryPoint::OpenViewer;
            case AddEnd::Way::Quit:
                return EntryPoint::QuitProgram;
            case AddEnd::Way::Aborted:
                if (end.another) continue;
                // Sorts in what Save & Add Another appended, even when this
                // entry is dropped.
                return AfterSorting(savedAny ? ResortAfterSave(tk, ps.io, ps.StateFile)
                                             : CompactStateFileOnScreen(tk, ps.io, ps.StateFile));
            case AddEnd::Way::Saved:
                break;
        }
        if (end.save.outcome == ChangeOutcome::Full) {
            StatusMessage(tk, kStateFileFullMessage);
            return EntryPoint::OpenViewer;
        }
        if (end.save.outcome != ChangeOutcome::Saved) return AfterUnsavedChange(tk, end.save);
        savedAny = true;
        if (!end.another) return AfterSorting(ResortAfterSave(tk, ps.io, ps.StateFile));
    }
}

}  // namespace vocatrek
