#pragma once
// The record viewer: a record window beside the "Functions" and "Options"
// button bars. Entry points of the main flow.

#include <string>
#include <string_view>

#include "app/EntryPoint.h"
#include "app/ProgramState.h"

namespace vocatrek {

// The viewer's ten buttons by their number in the button bar.
enum class ViewerButtonId : std::int16_t {
    PageUp = 1, PageDown, AddEntry, DeleteEntry, EditEntry, PrintEntry, StateMenu,
    Help, BossKey, Quit,
};

constexpr std::int16_t NumberOf(ViewerButtonId button) { return static_cast<std::int16_t>(button); }

// Status-row messages over the viewer (at most 50 characters each).
// A save or delete found the shop changed or gone: another copy of the
// program changed the file after it was shown.
inline constexpr std::string_view kChangedElsewhereMessage = "Shop changed in another window: nothing saved";
// Edit, Add or Delete chosen on a file this user may only read.
inline constexpr std::string_view kReadOnlyMessage = "State file is read-only: nothing can be changed";

// Builds the viewer from scratch: windows, panels, the ten buttons
// (ps.viewer), the state file opened and counted. Keeps CurrentRecord
// unless it now exceeds RecordCount.
EntryPoint OpenViewer(ProgramState& ps);
// Reads record CurrentRecord into the record in memory and shows it.
EntryPoint ShowRecord(ProgramState& ps);
// Polls the button bar and carries out the chosen command. Every command
// that leaves the viewer closes it (ps.viewer reset).
EntryPoint ViewerCommand(ProgramState& ps);

// " 7 ": a record number as the viewer and the record forms show it.
std::string RecordNumberText(std::int16_t n);

// Where a record line " Record  n   of  m   " stands: its 21 cells from
// col, each number's text (" n ") shift cells after the start of its
// word's six cells (the viewer 0, the forms 1), the words and the numbers
// in their colours.
struct RecordLineSpot {
    int row = 0, col = 0;
    int shift = 0;
    int labelAttr = 0, numberAttr = 0;
};
// The record line of the viewer and the forms: each number in the cells
// after its word, as the layout has it; where a number does not fit there
// (five digits, or four in the forms), the line is "Record 30001 of
// 30001" in the same 21 cells.
void WriteRecordLine(Toolkit& tk, const RecordLineSpot& spot, std::int16_t current, std::int16_t count);

}  // namespace vocatrek
