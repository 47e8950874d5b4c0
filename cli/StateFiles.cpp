#include "cli/StateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/FatalError.h"
#include "store/FullIo.h"
#include "store/OpenFile.h"
#include "store/StateTable.h"

namespace vocatrek::cli {

// The records of a file are read straight into a vector of them.
static_assert(sizeof(RecordBytes) == kRecordBytes);

std::vector<int> SelectedStates(const std::vector<std::string>& codes) {
    std::vector<bool> chosen(kStateCount, codes.empty());
    for (const std::string& code : codes)
        if (const auto row = FindStateByCode(code)) chosen[static_cast<std::size_t>(*row)] = true;
    std::vector<int> rows;
    for (int row = 0; row < kStateCount; ++row)
        if (chosen[static_cast<std::size_t>(row)]) rows.push_back(row);
    return rows;
}

bool MarkedDeleted(const RecordBytes& record) {
    return record[static_cast<std::size_t>(Spec(Field::Status).offset)] == 'Y';
}

std::optional<StateFileContents> ReadStateFileContents(FileIo& io, const std::string& name) {
    OpenFile file(io, name);
    try {
        // A link is followed, as the program follows it; a FIFO in the
        // file's place is never waited on.
        file.Open(O_RDONLY | O_NONBLOCK);
    } catch (const FatalError& e) {
        if (e.error == ENOENT) return std::nullopt;
        throw;
    }
    FileStatus status;
    if (io.Status(file.fd(), status) != 0) throw FatalError{"read", name, errno, {}};
    if (!S_ISREG(status.mode)) throw FatalError{"read", name, 0, "it is not a regular file"};
    const off_t size = status.size;
    StateFileContents contents;
    const std::int64_t whole = size / kRecordBytes;
    contents.tailBytes = size % kRecordBytes;
    contents.records.resize(static_cast<std::size_t>(whole));
    const std::size_t bytes = contents.records.size() * sizeof(RecordBytes);
    if (bytes > 0 && ReadFully(io, file.fd(), name, contents.records.data(), bytes, 0) != bytes)
        throw FatalError{"read", name, 0, "the file was shortened while it was read"};
    file.Close();
    return contents;
}

}  // namespace vocatrek::cli
