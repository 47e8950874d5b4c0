#include "app/screens/AddEntry.h"

#include <optional>

#include "app/widgets/Sorting.h"
#include "app/widgets/EditLine.h"
#include "app/widgets/MenuBox.h"
#include "app/widgets/RecordForm.h"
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
                           .title = "Add Entry", .items = kMenuLabels, .helpItem = Help,
                           .bossKeyItem = Boss, .help = HelpText::AddEntryHelp};
static_assert(FitsSaveArea(MenuBoxPanel(kMenu), kMenu.panel));

// An empty record of the current state: its code is the data file's name
// without ".DAT".
void StartNewRecord(ProgramState& ps) {
    for (const FormField& f : kFormFields) ps.record[f.field].clear();
    ps.record[Field::State] = ps.StateFile.substr(0, 2);
}

// What follows one entry, once its form and menu are closed.
enum class AddEnd {
    AddAnother,
    Return,          // to the viewer as the file is (Esc)
    SortAndReturn,   // to the viewer after compaction
    Full,            // nothing saved: the file holds the most records already
    Quit,
};

// One entry: the empty form numbered newNumber, the field editor, then the
// add menu over the form; both are closed (menu, then form) when this
// returns. A saved entry is appended while they are still shown.
AddEnd AddOnForm(ProgramState& ps, std::int16_t newNumber) {
    Toolkit& tk = ps.tk;
    const WindowGuard form = OpenRecordForm(tk, kTitle, kTitleCol);
    WriteFormRecordLine(tk, newNumber, newNumber);
    WriteFormLabels(tk);
    StartNewRecord(ps);
    EditFields(ps);

    const PopupGuard menu = OpenMenuBox(ps, kMenu);
    const std::optional<std::int16_t> item = ChooseFromMenuBox(ps, kMenu);
    // Entries saved with Save & Add Another stay unsorted at the end of
    // the file until the next compaction; Esc leaves them so.
    if (!item) return AddEnd::Return;
    switch (*item) {
        case SaveAndAddAnother:
            return SaveNewRecord(ps) == ChangeOutcome::Full ? AddEnd::Full : AddEnd::AddAnother;
        case SaveAndReturn:
            return SaveNewRecord(ps) == ChangeOutcome::Full ? AddEnd::Full : AddEnd::SortAndReturn;
        case AbortAndAddAnother:
            return AddEnd::AddAnother;
        case AbortAndReturn:
            // Sorts in what Save & Add Another appended, even when this
            // entry is dropped.
            return AddEnd::SortAndReturn;
        default:
            return AddEnd::Quit;
    }
}

}  // namespace

ChangeOutcome SaveNewRecord(ProgramState& ps) {
    const WindowGuard box = OpenSavingBox(ps.tk);
    ps.record[Field::Status] = 'N';
    // At the end of the file as it is now: another copy may have added or
    // compacted since this form was opened.
    const ChangeResult saved = AppendRecord(ps.io, ps.StateFile, ps.record);
    ps.RecordCount = saved.count;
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
        switch (AddOnForm(ps, static_cast<std::int16_t>(ps.RecordCount + 1))) {
            case AddEnd::AddAnother:
                continue;
            case AddEnd::Return:
                return EntryPoint::OpenViewer;
            case AddEnd::SortAndReturn:
                CompactStateFileOnScreen(tk, ps.io, ps.StateFile);
                return EntryPoint::OpenViewer;
            case AddEnd::Full:
                StatusMessage(tk, kStateFileFullMessage);
                return EntryPoint::OpenViewer;
            case AddEnd::Quit:
                return EntryPoint::QuitProgram;
        }
    }
}

}  // namespace vocatrek
