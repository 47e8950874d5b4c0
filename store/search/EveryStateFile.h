#pragma once
// Every state file of the data directory read through once, only read:
// nothing is created or changed, so it works in a directory that cannot
// be written. What the lists over all states are gathered by.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "store/files/FileIo.h"
#include "store/records/JobShopRecord.h"

namespace vocatrek {

// visit(row, first, block) for the records of each state file present in
// the current directory, in state-list order, a block at a time
// (block[0] is record number first of the state of kStateTable row row),
// until visit returns false. A state without a file is left out, and so
// is something other than a regular file under a state's name (its row
// is returned). A file that cannot be opened or read is passed over the
// same way (what was read of it before a failing read has been visited),
// or with Failure::Stops the failure is thrown (FatalError), for a look
// whose answer must not leave a state out. Rows returned in state-list
// order.
using StateBlockVisit = std::function<bool(int row, std::int32_t first, std::span<const RecordBytes> block)>;
enum class Failure { PassesOver, Stops };
std::vector<int> ReadEveryStateFile(FileIo& io, const StateBlockVisit& visit, Failure failure = Failure::PassesOver);

}  // namespace vocatrek
