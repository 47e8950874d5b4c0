#pragma once
// The one state-file channel: a state's data file of fixed 186-byte
// records in the current directory, numbered from 1. At most one is open
// at a time. Every failure of the system is thrown as FatalError.

#include <cstdint>
#include <string>

#include "store/FileIo.h"
#include "store/JobShopRecord.h"

namespace vocatrek {

// RecordCount and record numbers are 16-bit signed, so no state file may
// hold more whole records than this.
inline constexpr std::int16_t kMaxRecords = 32767;

struct StateFileChannel {
    int fd = -1;
    std::string name;  // the file's name, e.g. "AL.DAT"
    bool IsOpen() const { return fd >= 0; }
};

// Opens name for reading and writing, creating it empty when missing. A
// file of more than kMaxRecords whole records is refused (FatalError,
// nothing changed, channel left closed): its tail could not be counted,
// and compaction would drop it.
// Pre: the channel is closed (an open one is closed first).
void OpenStateFile(FileIo& io, StateFileChannel& channel, const std::string& name);
// Number of whole records; a trailing piece shorter than a record is not
// counted.
std::int16_t CountRecords(FileIo& io, StateFileChannel& channel);
// Record n (from 1), every field at full width. A record that is not
// wholly in the file (n < 1, past the end, the trailing piece) reads as
// all spaces, Status blank.
JobShopRecord ReadRecord(FileIo& io, StateFileChannel& channel, std::int16_t n);
// The 186 bytes of record n; false, bytes untouched, when it is not wholly
// in the file.
bool ReadRecordBytes(FileIo& io, StateFileChannel& channel, std::int16_t n, RecordBytes& bytes);
// Stores record n and makes it durable (fsync) before returning, so a
// saved record survives a crash; n = count + 1 appends. n < 1 is refused
// with FatalError (an Add beyond kMaxRecords wraps the 16-bit number).
void WriteRecord(FileIo& io, StateFileChannel& channel, std::int16_t n, const JobShopRecord& record);
// Closing a closed channel does nothing.
void CloseStateFile(FileIo& io, StateFileChannel& channel);

}  // namespace vocatrek
