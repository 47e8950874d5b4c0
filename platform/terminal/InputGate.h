#pragma once
// What becomes of each piece of input before the program may see it. Both
// machines judge their input here, in arrival order, so the headless
// machine behaves as the terminal does.
//
//  - Ctrl+C and Ctrl+Z act on the program itself, always, even while the
//    screen cannot be seen: Ctrl+C ends it as SIGINT does, Ctrl+Z gives
//    the terminal back and stops it until it is continued. The program
//    never sees either key, so nothing it was doing is half-done: the
//    keys are only ever taken while it waits for input.
//  - A typed character the code page lacks is refused with a beep.
//  - While the screen does not fit the terminal (the size notice is
//    shown) no key or click is acted on: a key or a button press is
//    refused with a beep, any other mouse report (release, motion, wheel)
//    is dropped silently.

#include "platform/KeyCodes.h"

namespace vocatrek {

enum class InputKind {
    Key,
    MousePress,     // a button went down
    OtherMouse,     // release, motion, wheel
    NotInCodePage,  // a typed character no key gives
};

enum class InputVerdict {
    Deliver,    // queued for the program
    Drop,       // forgotten
    Refuse,     // forgotten, with a beep
    Interrupt,  // the program ends as on SIGINT
    Suspend,    // the terminal is given back and the program stops
};

inline constexpr KeyCode kKeyCtrlC = KeyForCharacter(0x03);
inline constexpr KeyCode kKeyCtrlZ = KeyForCharacter(0x1A);

constexpr InputVerdict JudgeInput(InputKind kind, KeyCode key, bool screenFits) {
    if (kind == InputKind::Key && key == kKeyCtrlC) return InputVerdict::Interrupt;
    if (kind == InputKind::Key && key == kKeyCtrlZ) return InputVerdict::Suspend;
    if (kind == InputKind::NotInCodePage) return InputVerdict::Refuse;
    if (screenFits) return InputVerdict::Deliver;
    return kind == InputKind::OtherMouse ? InputVerdict::Drop : InputVerdict::Refuse;
}

}  // namespace vocatrek
