#include "app/screens/AddEntry.h"

#include "app/screens/BossKey.h"
#include "app/widgets/Sorting.h"
#include "app/widgets/EditLine.h"
#include "app/widgets/MenuBox.h"
#include "app/widgets/RecordForm.h"
#include "app/screens/ShowHelp.h"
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

ChangeOutcome SaveNewRecord(ProgramState& ps) {
    OpenSavingBox(ps.tk);
    ps.Record[Field::Status] = 'N';
    // At the end of the file as it is now: another copy may have added or
    // compacted since this form was opened.
    const ChangeResult saved = AppendRecord(ps.io, ps.StateFile, ps.Record);
    ps.RecordCount = saved.count;
    CloseWindow(ps.tk);
    CloseMenuBox(ps, kMenu);
    return saved.outcome;
}

EntryPoint AddEntry(ProgramState& ps) {
    Toolkit& tk = ps.tk;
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
                if (SaveNewRecord(ps) == ChangeOutcome::Full) {
                    CloseWindow(tk);
                    StatusMessage(tk, kStateFileFullMessage);
                    return EntryPoint::OpenViewer;
                }
                CloseWindow(tk);
                continue;
            case SaveAndReturn:
                if (SaveNewRecord(ps) == ChangeOutcome::Full) {
                    CloseWindow(tk);
                    StatusMessage(tk, kStateFileFullMessage);
                    return EntryPoint::OpenViewer;
                }
                CloseWindow(tk);
                CompactStateFile(tk, ps.io, ps.StateFile);
                return EntryPoint::OpenViewer;
            case AbortAndAddAnother:
                CloseMenuBoxAndForm(ps, kMenu);
                continue;
            case AbortAndReturn:
                // Sorts in what Save & Add Another appended, even when this
                // entry is dropped.
                CloseMenuBoxAndForm(ps, kMenu);
                CompactStateFile(tk, ps.io, ps.StateFile);
                return EntryPoint::OpenViewer;
            default:  // Quit
                CloseMenuBoxAndForm(ps, kMenu);
                return EntryPoint::QuitProgram;
        }
    }
}

}  // namespace vocatrek
