#pragma once
// Sorting a text file of equal-length lines (each ended by CR LF) in place
// on disk, by a fixed range of columns, in a fixed amount of memory
// whatever the file's size.

#include <cstddef>
#include <cstdint>
#include <string>

#include "store/FileIo.h"

namespace vocatrek {

// The size of each of the sort's two file buffers, like a file buffer of
// the operating system: a buffer holds as many whole lines as fit (at
// least one), so reads and writes of nearby lines are one system call.
inline constexpr std::size_t kSortBlockBytes = 64 * 1024;

// What the checks before the sort found. The screen shows the two
// refusals as "File not found!" and "Bad record length!".
enum class SortOutcome { Sorted, FileNotFound, BadRecordLength };

// Checks the file and sorts it with DiskSort. Line i (from 1) is record i
// of L bytes, L being the length of the first line plus its line end;
// bytes after the last whole record stay where they are. keyStart is
// 1-based. A missing or empty file (FileNotFound) and a key not inside a
// record (BadRecordLength) leave the file unchanged. File failures are
// FatalError.
SortOutcome SortLineFile(FileIo& io, const std::string& fileName, std::int16_t keyStart,
                         std::int16_t keyLength);

// Shell sort of lineCount records of recordLength bytes: gaps N/2, N/4 ...
// 1; for each gap, passes up to the last exchange of the previous pass
// until a pass exchanges nothing. Keys compare byte by byte as unsigned
// values; equal keys are never exchanged. Two openings of the file, which
// share two buffers of at most kSortBlockBytes: each sees the other's exchanges,
// and every changed line is written back before the file is closed.
// Pre: 1 <= keyStart, keyStart + keyLength <= recordLength + 1, and the
// file holds lineCount whole records.
void DiskSort(FileIo& io, const std::string& fileName, std::int16_t keyStart,
              std::int16_t keyLength, std::int16_t lineCount, std::int16_t recordLength);

}  // namespace vocatrek
