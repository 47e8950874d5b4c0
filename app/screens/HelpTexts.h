#pragma once
// The four help texts of the menus. Each is a table of (indent, text)
// lines written over shared blocks; a shown line is always
// kHelpLineWidth code page 437 characters: the indent, the text, then
// spaces, so that it fills the help panel's inside short of the column
// left free beside the scroll bar.

#include <string>
#include <vector>

namespace vocatrek {

enum class HelpText { StateMenuHelp, ViewerHelp, EditEntryHelp, AddEntryHelp };

// Runs of lines that several texts share.
enum class HelpBlock { Scroll, Boss, Quit, Movement, Note, Selection, Keys };

inline constexpr int kHelpLineWidth = 37;
// No text is longer (the longest has 133 lines); the help window's list
// takes up to 256.
inline constexpr int kMaxHelpLines = 134;

// The text's lines in table order, each kHelpLineWidth characters.
std::vector<std::string> HelpTextLines(HelpText text);
std::vector<std::string> HelpBlockLines(HelpBlock block);

}  // namespace vocatrek
