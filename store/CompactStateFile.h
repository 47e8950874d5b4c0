#pragma once
// Compaction of a state file: records marked deleted (Status "Y") are
// dropped, the others re-sorted by their full 186 bytes, through the work
// files "!!TEMP!!.SRT" (one 188-byte text line per record) and
// "!!DONE!!.SRT" (the new record file) in the current directory.

#include <span>
#include <string>

#include "store/FileIo.h"
#include "store/JobShopRecord.h"

namespace vocatrek {

inline constexpr const char* kSortWorkFile = "!!TEMP!!.SRT";
inline constexpr const char* kDoneWorkFile = "!!DONE!!.SRT";

// What compaction found: Empty when no record was left to sort (the
// screen says "File not found!"); the state file is then empty.
enum class CompactionOutcome { Compacted, Empty };

// Pre: the state-file channel is closed. On return both work files are
// gone and stateFile holds the compacted, sorted records.
//
// Crash safety: the new file is made durable and then renamed over the
// state file, so at every instant stateFile names either the whole old
// file or the whole new one; any failure stops with FatalError and leaves
// nothing saved lost. An exclusive lock on the current directory keeps a
// second running copy's compaction (same work file names) waiting.
//
// added: records that join the survivors before the sort (an import), so
// they land in sorted order and the file is rewritten once. Pre: together
// with the survivors they are at most 32767.
CompactionOutcome CompactStateFile(FileIo& io, const std::string& stateFile,
                                   std::span<const RecordBytes> added = {});

}  // namespace vocatrek
