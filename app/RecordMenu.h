#pragma once
// The small one-column menus of the edit, add and delete screens: a
// shadow window with panel 3 on it at columns 28..53, light red frame on
// light grey, and the pop-up menu run inside it.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "app/ProgramState.h"

namespace vocatrek {

// Opens the window and panel 3 over rows top..top + height - 1.
void OpenRecordMenu(ProgramState& ps, int top, int height, std::string_view title);
// One run of the menu on panel 3 from item start; the result is left in
// ps.MenuChoice and ps.MenuOk. A menu that cannot run (panel 3 not open)
// reads as left, MenuOk 0, so no caller waits on a menu that is not there.
void RunRecordMenu(ProgramState& ps, std::int16_t start, std::span<const std::string> items);
// Closes panel 3, then the menu window.
void CloseRecordMenu(ProgramState& ps);

}  // namespace vocatrek
