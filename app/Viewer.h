#pragma once
// The record viewer: a record window beside the "Functions" and "Options"
// button bars. Entry points of the main flow.

#include <string>

#include "app/EntryPoint.h"
#include "app/ProgramState.h"

namespace vocatrek {

// The viewer's ten buttons by their number in the button bar.
enum class ViewerButtonId : std::int16_t {
    PageUp = 1, PageDown, AddEntry, DeleteEntry, EditEntry, PrintEntry, StateMenu,
    Help, BossKey, Quit,
};

constexpr std::int16_t NumberOf(ViewerButtonId button) { return static_cast<std::int16_t>(button); }

// Builds the viewer from scratch: windows, panels, the state file opened
// and counted, the ten buttons. Keeps CurrentRecord unless it now exceeds
// RecordCount.
EntryPoint OpenViewer(ProgramState& ps);
// Reads record CurrentRecord into the record in memory and shows it.
EntryPoint ShowRecord(ProgramState& ps);
// Polls the button bar and carries out the chosen command.
EntryPoint ViewerCommand(ProgramState& ps);

// Every way out of the viewer: its two panels, then its three windows
// ("Options", "Functions", the record).
void CloseViewer(Toolkit& tk);

// " 7 ": a record number as the viewer and the record forms show it.
std::string RecordNumberText(std::int16_t n);

}  // namespace vocatrek
