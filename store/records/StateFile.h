#pragma once
// The one state-file channel: a state's data file of fixed 186-byte
// records in the current directory, numbered from 1. At most one is open
// at a time. Every failure of the system is thrown as FatalError.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "store/files/FileIo.h"
#include "store/records/JobShopRecord.h"

namespace vocatrek {

// RecordCount and record numbers are 16-bit signed, so no state file may
// hold more whole records than this.
inline constexpr std::int16_t kMaxRecords = 32767;

struct StateFileChannel {
    int fd = -1;
    std::string name;     // the file's name, e.g. "AL.DAT"
    bool readOnly = false;  // the file (or the directory) may be read but not written
    // A missing file in a directory that cannot be written: read as an
    // empty file, with no descriptor behind it.
    bool missing = false;
    bool IsOpen() const { return fd >= 0 || missing; }
};

// How a state file is opened: to change it (the record changes,
// compaction), where a file that cannot be written is a failure; or to
// browse it (the viewer, printing), where a file the user may read but not
// write opens read-only (readOnly set), and so does one whose work files
// could not be made (the data directory, or the directory of a link's
// target, may not be written), and a missing one that cannot be created
// reads as empty (missing set).
enum class StateFileAccess { Change, Browse };

// Opens name for reading and writing, creating it empty when missing. A
// file of more than kMaxRecords whole records is refused (FatalError,
// nothing changed, channel left closed): its tail could not be counted,
// and compaction would drop it. Anything but a regular file (a FIFO, a
// device, a directory) is refused too, without blocking; a symbolic link
// to a regular file is followed, but a link to nothing is never followed
// to create a file.
// Pre: the channel is closed (an open one is closed first).
void OpenStateFile(FileIo& io, StateFileChannel& channel, const std::string& name,
                   StateFileAccess access = StateFileAccess::Change);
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
// Records first, first + 1 ... of the open file read straight into
// buffer, as many as it holds and the file has whole: how many were read
// (fewer at the end of the file, none past it or when first < 1).
std::size_t ReadRecordsAt(FileIo& io, StateFileChannel& channel, std::int32_t first, std::span<RecordBytes> buffer);
// Records read at a time when a whole file is walked or searched: 352,
// 65,472 bytes.
inline constexpr std::size_t kSearchBlockRecords = 352;

// How opening a state file only to read it went: it is never created and
// nothing can block (a FIFO under its name is not waited on).
enum class ReadOpening { Opened, Missing, NotRegular };

// Opens name for reading only (readOnly set), for a search or a listing
// that must work in a directory that cannot be written. Missing and
// NotRegular leave the channel closed; any other failure is
// FatalError("open"). No record limit is checked: the caller counts.
ReadOpening OpenStateFileToRead(FileIo& io, StateFileChannel& channel, const std::string& name);

// visit(first, block) for records 1 to count of the open file, read
// straight into buffer a buffer-full at a time (block[0] is record
// number first), until visit returns false. A file found shorter than
// count (only another program can do that) is FatalError("read").
// Pre: buffer is not empty.
using RecordBlockVisit = std::function<bool(std::int32_t first, std::span<const RecordBytes> block)>;
void ReadRecordBlocks(FileIo& io, StateFileChannel& channel, std::int64_t count, std::span<RecordBytes> buffer,
                      const RecordBlockVisit& visit);
// The same, each block read into the buffer that room() gives for it (not
// empty), so that a caller who hands blocks on to other threads reads
// each straight into a place of its own.
using RecordBlockRoom = std::function<std::span<RecordBytes>()>;
void ReadRecordBlocks(FileIo& io, StateFileChannel& channel, std::int64_t count, const RecordBlockRoom& room,
                      const RecordBlockVisit& visit);

// visit(n, record) for records 1, 2, ... of the open file, read in blocks
// of 352 records, until visit returns false or the whole records end. A
// file found shorter than it was counted (only another program can do
// that) is FatalError("read").
void ForEachRecord(FileIo& io, StateFileChannel& channel,
                   const std::function<bool(std::int16_t n, const RecordBytes& record)>& visit);

// The first record whose 186 bytes equal bytes;
// none when no record does. Reads in blocks: a pass over the largest
// file is a few hundred calls.
std::optional<std::int16_t> FindRecordBytes(FileIo& io, StateFileChannel& channel, const RecordBytes& bytes);
// Where the record shown as number at, with these bytes, is now: at when
// it still holds them, else the first record that does; none when no
// record does (another copy changed or deleted it).
std::optional<std::int16_t> LocateRecordBytes(FileIo& io, StateFileChannel& channel, std::int16_t at,
                                              const RecordBytes& bytes);
// Stores record n and makes it durable (fsync) before returning, so a
// saved record survives a crash; n = count + 1 appends. n < 1 is refused
// with FatalError (an Add beyond kMaxRecords wraps the 16-bit number).
void WriteRecord(FileIo& io, StateFileChannel& channel, std::int16_t n, const JobShopRecord& record);
// Pre for WriteRecord: the channel is not read-only.
// Closing a closed channel does nothing.
void CloseStateFile(FileIo& io, StateFileChannel& channel);

// Closes the channel quietly when its scope is left by a failure, which is
// then the one reported; on the normal way out CloseStateFile is called,
// so a failing close is reported too.
class ChannelGuard {
public:
    ChannelGuard(FileIo& io, StateFileChannel& channel) : io_(io), channel_(channel) {}
    ChannelGuard(const ChannelGuard&) = delete;
    ChannelGuard& operator=(const ChannelGuard&) = delete;
    ~ChannelGuard() {
        if (channel_.fd >= 0) io_.Close(channel_.fd);
        channel_.fd = -1;
    }

private:
    FileIo& io_;
    StateFileChannel& channel_;
};

}  // namespace vocatrek
