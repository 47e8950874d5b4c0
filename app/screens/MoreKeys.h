#pragma once
// "?" on the state list and in the viewer: the keys the screens have
// beyond their help texts (find, contacts, history, follow-ups due, Q,
// the mouse wheel, Ctrl+Z, Ctrl+C) in a window that pages as a help text
// does. The help texts themselves are not changed.

#include <string>
#include <vector>

#include "app/ProgramState.h"

namespace vocatrek {

// Where "?" was pressed: that screen's keys come first.
enum class KeysFrom { StateList, Viewer };

// The lines, each kHelpLineWidth (37) characters, as a help text's.
std::vector<std::string> MoreKeysLines(KeysFrom from);

// Returns when the window is closed (Esc, or a click on its upper-left
// corner); the screen is left as it was found.
void ShowMoreKeys(ProgramState& ps, KeysFrom from);

}  // namespace vocatrek
