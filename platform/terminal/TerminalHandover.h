#pragma once
// A terminal passed from one program to the next one it runs in its
// place (the launcher to VOCATREK.OVL) without being given back in
// between: the screen stays the program's, the line stays raw, and the
// keys typed ahead stay in the keyboard buffer, as they did when both
// programs ran on one PC.
//
// The giver names in the environment variable VOCATREK_HANDOVER the
// user's own line settings (to be restored at the very end, since the
// receiver finds the line already raw) and the keys not yet read:
//
//   iflag:oflag:cflag:lflag:ispeed:ospeed:cc:keys
//
// the first six in hexadecimal (1 to 16 digits), cc as two hexadecimal
// digits for each of the NCCS control characters, keys as four for each
// BIOS key code (none or up to kMaxHandedKeys).
//
// Invariant: a text that does not parse exactly, in every field, is no
// handover at all; nor is one found on a line that is not raw (left over
// in an environment where nobody handed anything). The terminal is then
// taken as it is.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <termios.h>

#include "platform/Machine.h"

namespace vocatrek {

inline constexpr const char* kHandoverVariable = "VOCATREK_HANDOVER";

// More than the PC's keyboard buffer held (15 keys); keys typed beyond
// this before the next program runs are dropped, the earliest kept.
inline constexpr std::size_t kMaxHandedKeys = 256;

struct Handover {
    termios saved{};            // the user's settings, to restore at the end
    std::vector<KeyCode> keys;  // typed ahead, earliest first
};

// The line settings the machine works in: bytes exactly as typed, output
// unaltered, no echo, no signals from keys.
termios RawMode(termios t);

// Whether the line is in the mode RawMode makes: what a receiver must find.
bool LooksRaw(const termios& t);

// Keys beyond kMaxHandedKeys are left out.
std::string EncodeHandover(const termios& saved, std::span<const KeyCode> keys);

// `current` is the line as the receiver finds it: what the text does not
// carry (the line discipline, the platform's extra fields) is kept from
// it. None when the text is malformed or names a speed the system lacks.
std::optional<Handover> ParseHandover(std::string_view text, const termios& current);

}  // namespace vocatrek
