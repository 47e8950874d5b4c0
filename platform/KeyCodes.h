#pragma once
// BIOS key codes (scan code * 256 + character code) of the keys the
// system reads, and the US-layout scan codes of the printable keys.

#include <cstdint>

#include "platform/Machine.h"

namespace vocatrek {

inline constexpr KeyCode kKeyEsc = 0x011B;
inline constexpr KeyCode kKeyBackspace = 0x0E08;
inline constexpr KeyCode kKeyTab = 0x0F09;
inline constexpr KeyCode kKeyReturn = 0x1C0D;
inline constexpr KeyCode kKeySpace = 0x3920;
inline constexpr KeyCode kKeyF1 = 0x3B00;
inline constexpr KeyCode kKeyF2 = 0x3C00;
inline constexpr KeyCode kKeyF3 = 0x3D00;
inline constexpr KeyCode kKeyF4 = 0x3E00;
inline constexpr KeyCode kKeyF5 = 0x3F00;
inline constexpr KeyCode kKeyF6 = 0x4000;
inline constexpr KeyCode kKeyF7 = 0x4100;
inline constexpr KeyCode kKeyF8 = 0x4200;
inline constexpr KeyCode kKeyF9 = 0x4300;
inline constexpr KeyCode kKeyF10 = 0x4400;
inline constexpr KeyCode kKeyHome = 0x4700;
inline constexpr KeyCode kKeyUp = 0x4800;
inline constexpr KeyCode kKeyPgUp = 0x4900;
inline constexpr KeyCode kKeyLeft = 0x4B00;
inline constexpr KeyCode kKeyRight = 0x4D00;
inline constexpr KeyCode kKeyEnd = 0x4F00;
inline constexpr KeyCode kKeyDown = 0x5000;
inline constexpr KeyCode kKeyPgDn = 0x5100;
inline constexpr KeyCode kKeyIns = 0x5200;
inline constexpr KeyCode kKeyDel = 0x5300;
inline constexpr KeyCode kKeyCtrlEnd = 0x7500;

// The two halves of a key code: the character code (0 for an extended
// key: a function or cursor key) and the scan code (0 for a character
// typed through the keypad or another layout).
constexpr std::uint8_t CharacterOf(KeyCode key) { return static_cast<std::uint8_t>(key & 0xFF); }
constexpr std::uint8_t ScanCodeOf(KeyCode key) { return static_cast<std::uint8_t>(key >> 8); }

// True when key types the character that the named key types (Return
// from the main keys or the keypad, Esc however it was sent); never for
// a named key without a character (a function or cursor key).
constexpr bool TypesCharacterOf(KeyCode key, KeyCode named) {
    return CharacterOf(named) != 0 && CharacterOf(key) == CharacterOf(named);
}

// The key code a US keyboard gives for a character byte: printable ASCII
// with its key's scan code, 1..26 as Ctrl+letter, CR as Return, 8 as
// Backspace, 9 as Tab, 27 as Esc; other bytes (code page 437 letters
// typed through the keypad) with scan code 0.
constexpr KeyCode KeyForCharacter(std::uint8_t ch) {
    // Scan codes of ASCII 0x20..0x7E on a US layout, shifted or not.
    constexpr std::uint8_t kScan[95] = {
        0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
        0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
        0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
        0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
        0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
        0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
        0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
        0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
        0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
        0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
        0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
        0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
    };
    if (ch == 13) return kKeyReturn;
    if (ch == 8) return kKeyBackspace;
    if (ch == 9) return kKeyTab;
    if (ch == 27) return kKeyEsc;
    if (ch >= 1 && ch <= 26)
        return static_cast<KeyCode>(kScan['a' + ch - 1 - 0x20] << 8 | ch);
    if (ch >= 0x20 && ch <= 0x7E) return static_cast<KeyCode>(kScan[ch - 0x20] << 8 | ch);
    return ch;
}

}  // namespace vocatrek
