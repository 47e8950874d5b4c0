#pragma once
// Sorting a text file of equal-length lines (each ended by CR LF) in place,
// by a fixed range of columns: the file is mapped into memory, so the heap
// used does not grow with the file and no line is read or written by a
// call of its own.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/files/FileIo.h"

namespace vocatrek {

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
// values; equal keys are never exchanged. The exchanges are made in the
// file's pages (a shared mapping), which the system writes back like any
// other write; a file of fewer than two lines is not opened.
// Pre: 1 <= keyStart, keyStart + keyLength <= recordLength + 1, and the
// file holds lineCount whole records.
void DiskSort(FileIo& io, const std::string& fileName, std::int16_t keyStart,
              std::int16_t keyLength, std::int16_t lineCount, std::int16_t recordLength);

// The order of lineCount lines of recordLength bytes held at lines, by
// their first keyBytes bytes compared as unsigned values (what memcmp
// says), lines with equal keys in the order they stand: element k is the
// number (from 0) of the line that belongs at place k. O(n log n) on
// every input order: an index of 8-byte key words and line numbers is
// sorted, and only keys whose first eight bytes agree are compared
// further. Where the key is the whole record, as in compaction, every
// correct sort gives the same bytes, so writing the lines in this order
// gives exactly what DiskSort leaves. Pre: keyBytes <= recordLength,
// lineCount < 2^32.
std::vector<std::uint32_t> SortedLineOrder(const char* lines, std::size_t lineCount, std::size_t recordLength,
                                           std::size_t keyBytes);

}  // namespace vocatrek
