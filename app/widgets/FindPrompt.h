#pragma once
// The find prompt: "Find: " and one field on row 25, edited with the
// field editor's keys. Used by the viewer and the state list.

#include <string>

#include "tui/Toolkit.h"

namespace vocatrek {

// The field is as wide as the widest record field: a longer text could
// be held by no field.
inline constexpr int kFindWidth = 32;

// Asks for the text to find. Returns it without its trailing blanks;
// empty when the prompt was left with Esc or nothing was typed. Return
// and Down end the prompt; Up stays in it. Row 25 and the text cursor are
// put back exactly as they were.
std::string AskFindText(Toolkit& tk);

// "Not found: <text>" on the status row, until a key is pressed.
void SayNotFound(Toolkit& tk, const std::string& text);

}  // namespace vocatrek
