#pragma once
// Compaction of a state file: records marked deleted (Status "Y") are
// dropped, the others re-sorted by their full 186 bytes, through the work
// files "!!TEMP!!.SRT" (one 188-byte text line per record) and
// "!!DONE!!.SRT" (the new record file) in the current directory (the
// new file beside the target when the state file is a symbolic link).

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
// nothing saved lost. The directory lock (DirectoryLock.h) is held from
// before the first read to after the last change, so a second running
// copy's changes wait instead of being lost. Whatever stands under a work
// file's name is removed, never opened or followed. The new file keeps the
// state file's permission bits and, where the system allows, its owner.
//
// added: records that join the survivors before the sort (an import), so
// they land in sorted order and the file is rewritten once. Pre: together
// with the survivors they are at most 32767.
CompactionOutcome CompactStateFile(FileIo& io, const std::string& stateFile,
                                   std::span<const RecordBytes> added = {});

}  // namespace vocatrek
