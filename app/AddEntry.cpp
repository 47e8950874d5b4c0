#include "app/AddEntry.h"

#include "app/BossKey.h"
#include "app/Sorting.h"
#include "app/EditLine.h"
#include "app/MenuBox.h"
#include "app/RecordForm.h"
#include "app/ShowHelp.h"
#include "store/RecordChanges.h"
#include "store/StateFile.h"
#include "tui/Services.h"
#include "tui/StatusMessage.h"
#include "tui/WindowStack.h"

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
                           .title = "Add Entry", .helpItem = Help, .bossKeyItem = Boss,
                           .help = HelpText::AddEntryHelp};
static_assert(FitsSaveArea(MenuBoxPanel(kMenu), kMenu.panel));

// An empty record of the current state: its code is the data file's name
// without ".DAT".
void StartNewRecord(ProgramState& ps) {
    for (const FormField& f : kFormFields) ps.Record[f.field].clear();
    ps.Record[Field::State] = ps.StateFile.substr(0, 2);
}

}  // namespace

SaveResult SaveNewRecord(ProgramState& ps) {
    OpenSavingBox(ps.tk);
    ps.Record[Field::Status] = 'N';
    SaveResult result;
    ChangeResult saved;
    {
        // At the end of the file as it is now: another copy may have added
        // or compacted since this form was opened.
        ScreenLockWaiter waiter(ps.tk);
        saved = AppendRecord(ps.io, ps.StateFile, ps.Record, &waiter);
        result = {saved.outcome, waiter.quitAsked()};
    }
    // Counted under the lock, unless the lock was never had.
    if (saved.outcome != ChangeOutcome::GaveUp) ps.RecordCount = saved.count;
    CloseWindow(ps.tk);
    CloseMenuBox(ps, kMenu);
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
        const auto newNumber = static_cast<std::int16_t>(ps.RecordCount + 1);
        OpenRecordForm(tk, kTitle, kTitleCol);
        WriteFormRecordLine(tk, newNumber, newNumber);
        WriteFormLabels(tk);
        StartNewRecord(ps);
        EditFields(ps);

        const auto items = SetMenuItems(ps.SubMenuItems, kMenuLabels);
        OpenMenuBox(ps, kMenu);
        ChooseFromMenuBox(ps, kMenu, items);
        if (ps.MenuOk == 0) {
            // Entries saved with Save & Add Another stay unsorted at the
            // end of the file until the next compaction.
            CloseMenuBoxAndForm(ps, kMenu);
            return EntryPoint::OpenViewer;
        }
        switch (ps.MenuChoice) {
            case SaveAndAddAnother:
            case SaveAndReturn: {
                const SaveResult saved = SaveNewRecord(ps);
                CloseWindow(tk);
                if (saved.outcome == ChangeOutcome::Full) {
                    StatusMessage(tk, kStateFileFullMessage);
                    return EntryPoint::OpenViewer;
                }
                if (saved.outcome != ChangeOutcome::Saved) return AfterUnsavedChange(tk, saved);
                savedAny = true;
                if (ps.MenuChoice == SaveAndAddAnother) continue;
                return AfterSorting(ResortAfterSave(tk, ps.io, ps.StateFile));
            }
            case AbortAndAddAnother:
                CloseMenuBoxAndForm(ps, kMenu);
                continue;
            case AbortAndReturn:
                // Sorts in what Save & Add Another appended, even when this
                // entry is dropped.
                CloseMenuBoxAndForm(ps, kMenu);
                return AfterSorting(savedAny ? ResortAfterSave(tk, ps.io, ps.StateFile)
                                             : CompactStateFile(tk, ps.io, ps.StateFile));
            default:  // Quit
                CloseMenuBoxAndForm(ps, kMenu);
                return EntryPoint::QuitProgram;
        }
    }
}

}  // namespace vocatrek
