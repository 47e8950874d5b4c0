#include "app/AddEntry.h"

#include "app/BossKey.h"
#include "app/CompactStateFile.h"
#include "app/EditLine.h"
#include "app/RecordForm.h"
#include "app/RecordMenu.h"
#include "app/ShowHelp.h"
#include "app/StateFile.h"
#include "tui/ScreenWriting.h"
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
constexpr int kMenuTop = 8, kMenuHeight = 9;

constexpr int kSavingRow = 9, kSavingCol = 28, kSavingHeight = 7, kSavingWidth = 26;
constexpr int kSavingAttr = 0x4F;  // bright white on red

// An empty record of the current state: its code is the data file's name
// without ".DAT".
void StartNewRecord(ProgramState& ps) {
    for (const FormField& f : kFormFields) ps.Record[f.field].clear();
    ps.Record[Field::State] = ps.StateFile.substr(0, 2);
}

}  // namespace

void SaveNewRecord(ProgramState& ps) {
    OpenWindow(ps.tk, kSavingRow, kSavingCol, kSavingHeight, kSavingWidth, kSavingAttr, 2, 2, 2);
    FastPrint(ps.tk, 12, 37, "Saving...", kSavingAttr);
    OpenStateFile(ps.io, ps.Channel, ps.StateFile);
    ps.Record[Field::Status] = "N";
    ++ps.RecordCount;
    WriteRecord(ps.io, ps.Channel, ps.RecordCount, ps.Record);
    CloseStateFile(ps.io, ps.Channel);
    CloseWindow(ps.tk);
    CloseRecordMenu(ps);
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

        for (int slot = 0; slot < kMenuSize; ++slot) ps.SubMenuItems[slot] = kMenuLabels[slot];
        OpenRecordMenu(ps, kMenuTop, kMenuHeight, "Add Entry");
        auto leaveMenu = [&] {
            CloseRecordMenu(ps);
            CloseWindow(tk);  // the form
        };
        // The menu runs until an item leaves it; Help and Boss Key come back.
        for (;;) {
            RunRecordMenu(ps, Help, std::span(ps.SubMenuItems).first(kMenuSize));
            if (ps.MenuOk == 0) {
                // Entries saved with Save & Add Another stay unsorted at the
                // end of the file until the next compaction.
                leaveMenu();
                return EntryPoint::OpenViewer;
            }
            if (ps.MenuChoice == Help) {
                ShowHelp(ps, HelpText::AddEntryHelp);
                continue;
            }
            if (ps.MenuChoice == Boss) {
                BossKey(ps);
                continue;
            }
            break;
        }
        switch (ps.MenuChoice) {
            case SaveAndAddAnother:
                SaveNewRecord(ps);
                CloseWindow(tk);
                continue;
            case SaveAndReturn:
                SaveNewRecord(ps);
                CloseWindow(tk);
                CompactStateFile(tk, ps.io, ps.StateFile);
                return EntryPoint::OpenViewer;
            case AbortAndAddAnother:
                leaveMenu();
                continue;
            case AbortAndReturn:
                // Sorts in what Save & Add Another appended, even when this
                // entry is dropped.
                leaveMenu();
                CompactStateFile(tk, ps.io, ps.StateFile);
                return EntryPoint::OpenViewer;
            default:  // Quit
                leaveMenu();
                return EntryPoint::QuitProgram;
        }
    }
}

}  // namespace vocatrek
