#pragma once
// Device services under the toolkit: initialisation, mouse, keyboard,
// printer status and file sizes.

#include <cstdint>
#include <string_view>

#include "platform/KeyCodes.h"
#include "platform/Machine.h"

namespace vocatrek {

struct Toolkit;

struct MouseService {
    bool present = false;  // once present, stays present
    int buttonCount = 0;
    bool cursorHidden = true;
};

// Mode 2..5 accepted: all panels are forgotten and the result is true.
// Any other mode is refused (false) and nothing changes.
bool InitToolkit(Toolkit& tk, int mode);

// Show and hide are state only: the terminal draws its own pointer.
// Unbalanced calls are harmless.
void ShowMouse(Toolkit& tk);
void HideMouse(Toolkit& tk);

// True once the machine has reported a mouse with at least one button.
bool MousePresent(Toolkit& tk);
// Buttons (bit 0 left) and 0-based cell position; buttons 0 without mouse.
MouseState ReadMouse(Toolkit& tk);

// What ReadKey gives for a key: its character code 1..255, or minus its
// scan code for an extended key (F1 -> -59).
constexpr int KeyAsRead(KeyCode key) {
    return CharacterOf(key) != 0 ? CharacterOf(key) : -ScanCodeOf(key);
}
// Waits for a key and returns it as KeyAsRead gives it.
int ReadKey(Toolkit& tk);

// Status byte of LPT1..LPT3; 0 for any other port.
int PrinterStatus(Toolkit& tk, int port);

// Total size of the regular files matching a DOS file specification
// (wildcards * and ?, every other character literal; names starting with
// "." are hidden and skipped; relative to the current directory unless the
// specification has a path). 0 for an empty or over-long (> 64)
// specification or no match.
std::int32_t TotalFileSize(std::string_view spec);

}  // namespace vocatrek
