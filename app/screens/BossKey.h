#pragma once
// The boss key: the program hides behind a full-screen picture of an
// ordinary word processor until Esc is pressed.

#include <cstddef>
#include <string>

#include "app/ProgramState.h"

namespace vocatrek {

// The picture file, in the program's directory. Layout (little-endian):
// byte 0 file type (ignored), 1..2 segment and 3..4 offset (not used),
// 5..6 length n of the data, then n bytes of screen cells in display-memory
// order (character, attribute), from the top-left cell.
inline constexpr const char* kBossScreenFile = "VTREK-BK.OVL";
inline constexpr std::size_t kBossHeaderBytes = 7;

// Reads the picture's screen data into screen, from the first cell, and
// returns how many bytes were copied: never more than the screen holds,
// than the file holds after its header, or than the header's length.
// Cells beyond them are left as they were. Any failure to open or read
// copies nothing and is not an error: the picture must never stop the
// program or leave it half-hidden.
std::size_t ReadBossScreen(FileIo& io, const std::string& path, TextScreen& screen);

// Where the picture is looked for: ps.programDirectory, or the current
// directory when that is empty.
std::string BossScreenPath(const ProgramState& ps);

// Shows the picture and throws away every key until Esc; then every cell
// is as before. The text cursor is left hidden at row 1, column 1.
// A missing or unreadable picture shows a blank screen; a file shorter than
// its header says shows what it holds; data beyond the 4000 bytes of the
// screen is not used. Changes no program state.
void BossKey(ProgramState& ps);

}  // namespace vocatrek
