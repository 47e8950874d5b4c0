#include "cli/StateFiles.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/FatalError.h"
#include "store/OpenFile.h"
#include "store/StateTable.h"

namespace vocatrek::cli {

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
        // Never through a link, and never waiting on a fifo put in its place.
        file.Open(O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    } catch (const FatalError& e) {
        if (e.error == ENOENT) return std::nullopt;
        throw;
    }
    const off_t size = io.Size(file.fd());
    if (size < 0) throw FatalError{"read", name, errno, {}};
    StateFileContents contents;
    const std::int64_t whole = size / kRecordBytes;
    contents.tailBytes = size % kRecordBytes;
    contents.records.resize(static_cast<std::size_t>(whole));
    off_t at = 0;
    for (RecordBytes& record : contents.records) {
        if (io.ReadAt(file.fd(), record.data(), record.size(), at) != static_cast<ssize_t>(record.size()))
            throw FatalError{"read", name, errno, "the file was shortened while it was read"};
        at += kRecordBytes;
    }
    file.Close();
    return contents;
}

}  // namespace vocatrek::cli
