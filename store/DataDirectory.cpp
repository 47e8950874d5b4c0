#include "store/DataDirectory.h"

#include "store/records/StateTable.h"

namespace vocatrek {

bool HoldsStateFile(FileIo& io, const std::string& dir) {
    const std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
    for (const StateRow& row : kStateTable) {
        FileStatus status;
        if (io.LinkStatus(prefix + std::string(row.file), status) == 0) return true;
    }
    return false;
}

}  // namespace vocatrek
