#pragma once
// The screen side of sorting a state file: the red "Sorting..." box shown
// while a compaction runs, and the status-line messages for what the sort's
// checks found. The file work itself is store's; a message is shown only
// once that work is over and its lock released, so no other copy of the
// program waits while a person reads it.

#include <cstdint>
#include <string>

#include "store/FileIo.h"

namespace vocatrek {

struct Toolkit;

// SortLineFile of store with its refusals told on the status line:
// "File not found!" or "Bad record length!", each waiting for a key.
void SortLineFileOnScreen(Toolkit& tk, FileIo& io, const std::string& fileName,
                          std::int16_t keyStart, std::int16_t keyLength);

// CompactStateFile of store with the "Sorting..." box over it; when no
// record was left, "File not found!" waits for a key before the box
// closes. Pre: the state-file channel is closed.
void CompactStateFileOnScreen(Toolkit& tk, FileIo& io, const std::string& stateFile);

}  // namespace vocatrek
