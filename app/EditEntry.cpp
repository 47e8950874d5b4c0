/*
 * Takes the shop in ps.Record through one edit: it shows the form, turns away a record whose
 * Status is not "N", lets the fields be changed in memory and then runs a menu until the edits are
 * kept or dropped. The file is written and compacted on Keep Changes alone. Form, menu and saving
 * box are stacked windows, so they are closed in the reverse order.
 */
#include "app/EditEntry.h"

#include "app/BossKey.h"
#include "app/CompactStateFile.h"
#include "app/EditLine.h"
#include "app/LockedRecordRefusal.h"
#include "app/RecordForm.h"
#include "app/RecordMenu.h"
#include "app/ShowHelp.h"
#include "app/StateFile.h"
#include "tui/ScreenWriting.h"
#include "tui/Services.h"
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

// A choice is an index into kMenuLabels, so both must keep the same order.
enum MenuSlot : std::int16_t { KeepChanges, AbortChanges, Help, Boss, Quit, kMenuSize };
constexpr std::string_view kMenuLabels[kMenuSize] = {" Keep Changes", " Abort Changes", " Help",
                                                     " Boss Key", " Quit Vocatrek"};
// Five items and two frame rows make the height 7, rows 9 to 15; another item needs a higher box.
constexpr int kMenuTop = 9, kMenuHeight = 7;

// The same rectangle as the menu, rows 9 to 15 and columns 28 to 53, so the box covers it during
// the save.
constexpr int kSavingRow = 9, kSavingCol = 28, kSavingHeight = 7, kSavingWidth = 26;
constexpr int kSavingAttr = 0x4F;  // bright white on red

}  // namespace

void SaveEditedRecord(ProgramState& ps) {
    CloseStateFile(ps.io, ps.Channel);
    OpenWindow(ps.tk, kSavingRow, kSavingCol, kSavingHeight, kSavingWidth, kSavingAttr, 2, 2, 2);
    FastPrint(ps.tk, 12, 37, "Saving...", kSavingAttr);
    ps.Record[Field::Status] = "N";
    OpenStateFile(ps.io, ps.Channel, ps.StateFile);
    WriteRecord(ps.io, ps.Channel, ps.CurrentRecord, ps.Record);
    // Closes just the saving box; the menu and the form are left to the caller.
    CloseWindow(ps.tk);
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

    for (int slot = 0; slot < kMenuSize; ++slot) ps.MenuItems[slot] = kMenuLabels[slot];
    OpenRecordMenu(ps, kMenuTop, kMenuHeight, "Edit Entry");
    auto leaveMenu = [&] {
        CloseRecordMenu(ps);
        CloseWindow(tk);  // the form
    };
    for (;;) {
        // MenuItems is shared with longer menus, so just the five entries set above are passed on.
        RunRecordMenu(ps, Help, std::span(ps.MenuItems).first(kMenuSize));
        if (ps.MenuOk == 0) {
            // The edits are dropped: the viewer reads the record afresh.
            leaveMenu();
            return EntryPoint::OpenViewer;
        }
        switch (ps.MenuChoice) {
            case KeepChanges:
                SaveEditedRecord(ps);
                leaveMenu();
                // The save left the file open, and compaction works from the file's name, not from
                // this channel.
                CloseStateFile(ps.io, ps.Channel);
                CompactStateFile(tk, ps.io, ps.StateFile);
                return EntryPoint::OpenViewer;
            case AbortChanges:
                leaveMenu();
                return EntryPoint::OpenViewer;
            case Help:
                ShowHelp(ps, HelpText::EditEntryHelp);
                break;
            case Boss:
                BossKey(ps);
                break;
            case Quit:
                CloseStateFile(ps.io, ps.Channel);
                leaveMenu();
                return EntryPoint::QuitProgram;
            default:
                break;
        }
    }
}

}  // namespace vocatrek
