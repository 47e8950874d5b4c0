#pragma once
// The one state-file channel: a state's data file of fixed 186-byte
// records in the current directory, numbered from 1. At most one is open
// at a time. Every failure of the system is thrown as FatalError.

#include <cstdint>
#include <string>

#include "app/FileIo.h"
#include "app/JobShopRecord.h"

namespace vocatrek {

struct StateFileChannel {
    int fd = -1;
    std::string name;  // the file's name, e.g. "AL.DAT"
    bool IsOpen() const { return fd >= 0; }
};

// Opens name for reading and writing, creating it empty when missing.
// Pre: the channel is closed.
void OpenStateFile(FileIo& io, StateFileChannel& channel, const std::string& name);
// Number of whole records; a trailing piece shorter than a record is not
// counted.
std::int16_t CountRecords(FileIo& io, StateFileChannel& channel);
// Record n (from 1), every field at full width.
JobShopRecord ReadRecord(FileIo& io, StateFileChannel& channel, std::int16_t n);
// Stores record n; n = count + 1 appends.
void WriteRecord(FileIo& io, StateFileChannel& channel, std::int16_t n, const JobShopRecord& record);
// Closing a closed channel does nothing.
void CloseStateFile(FileIo& io, StateFileChannel& channel);

}  // namespace vocatrek
