#pragma once
// The state files a command works on, read without writing: the program's
// own channel creates a missing file, and no command but import may leave
// anything behind.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "store/FileIo.h"
#include "store/JobShopRecord.h"

namespace vocatrek::cli {

// Rows of the state table (0-based) named by --state codes, in the order
// of the state list, each once; every row when codes is empty.
// Pre: every code names a state (the command line has checked them).
std::vector<int> SelectedStates(const std::vector<std::string>& codes);

// What a state file holds: its whole records in file order and the
// length of a trailing piece shorter than a record.
struct StateFileContents {
    std::vector<RecordBytes> records;
    std::int64_t tailBytes = 0;
};

// The state file in the current directory; none when it does not exist.
// Anything but a regular file there (a FIFO, a device, a directory) and
// any other failure is a FatalError.
std::optional<StateFileContents> ReadStateFileContents(FileIo& io, const std::string& name);

}  // namespace vocatrek::cli
