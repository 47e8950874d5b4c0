#pragma once
// The prompts on row 25: a question and one field, edited with the field
// editor's keys ("Find: ", "Due after how many days: 30"), and the
// questions answered Y or N. Used by the viewer and the state list.

#include <string>
#include <string_view>

#include "tui/Toolkit.h"

namespace vocatrek {

// The field is as wide as the widest record field: a longer text could
// be held by no field.
inline constexpr int kFindWidth = 32;

// A question on row 25 and its field, right after it.
struct RowPrompt {
    std::string_view question;  // code page 437, "Find: "
    int width = kFindWidth;     // of the field
    std::string_view offered = {};  // the field's text at first; typing replaces it
};

// Asks the question. Returns the field's text without its trailing
// blanks; empty when the prompt was left with Esc or nothing was typed.
// Return and Down end the prompt; Up stays in it. Row 25 and the text
// cursor are put back exactly as they were.
std::string AskOnStatusRow(Toolkit& tk, const RowPrompt& prompt);

// Asks for the text to find ("Find: ").
std::string AskFindText(Toolkit& tk);

// "Not found: <text>" on the status row, until a key is pressed.
void SayNotFound(Toolkit& tk, const std::string& text);

// A question (code page 437, at most 78 characters) on row 25 in the
// colours of a status message, with the bell, until Y or N is typed (in
// either case); Esc answers N and every other key is dropped. Row 25 is
// put back as it was.
bool AskYesNo(Toolkit& tk, std::string_view question);

}  // namespace vocatrek
