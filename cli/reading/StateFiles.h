#pragma once
// The state files a command works on, read without writing and in large
// blocks: the program's own channel creates a missing file, and no command
// but import may leave anything behind.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <vector>

#include "store/files/FileIo.h"
#include "store/records/JobShopRecord.h"
#include "store/records/RecordBlock.h"

namespace vocatrek::cli {

// Rows of the state table (0-based) named by --state codes, in the order
// of the state list, each once; every row when codes is empty.
// Pre: every code names a state (the command line has checked them).
std::vector<int> SelectedStates(const std::vector<std::string>& codes);

// How walking a state file went.
enum class StateFileWalk {
    Walked,      // every whole record was visited
    Missing,     // there is no such file
    PassedOver,  // not a regular file, or it could not be read: named on err
};

// Reads state files of the current directory a block of records at a
// time. One bad file stops nothing else: a FIFO, a directory or a file
// that cannot be opened or read is named on err in one line and passed
// over, and the command goes on with the others and ends with status 1.
class StateFileReader {
public:
    // Records read at a time: 4096 of 186 bytes, three quarters of a
    // megabyte, so the largest file is a few dozen reads.
    static constexpr std::size_t kBlockRecords = 4096;

    // first: the number (from 1) of records[0] in its file.
    using Visit = std::function<void(std::int32_t first, std::span<const RecordBytes> records)>;

    StateFileReader(FileIo& io, std::ostream& err);

    // visit for each block of the file's whole records, in file order. A
    // failure inside visit (a write of the output) is not the file's and
    // goes on to the caller.
    StateFileWalk Walk(const std::string& name, const Visit& visit);
    // The same, each block read into the buffer room() gives for it (not
    // empty, and never failing: it is called between the file's reads).
    using Room = std::function<std::span<RecordBytes>()>;
    StateFileWalk Walk(const std::string& name, const Room& room, const Visit& visit);

    // Of the last file walked: its whole records and the bytes after them.
    std::int64_t records() const { return records_; }
    std::int64_t tailBytes() const { return tailBytes_; }
    // Whether any file was passed over: the command's status is then 1.
    bool passedOver() const { return passedOver_ > 0; }
    int passedOverCount() const { return passedOver_; }

private:
    FileIo& io_;
    std::ostream& err_;
    RecordBlock block_;
    std::int64_t records_ = 0;
    std::int64_t tailBytes_ = 0;
    int passedOver_ = 0;
};

}  // namespace vocatrek::cli
