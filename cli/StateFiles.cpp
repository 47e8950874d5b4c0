#include "cli/StateFiles.h"

#include <cerrno>

#include "platform/FatalError.h"
#include "store/FullIo.h"
#include "store/StateFile.h"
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

std::optional<StateFileContents> ReadStateFileContents(FileIo& io, const std::string& name) {
    // A link is followed, as the program follows it; a FIFO in the file's
    // place is never waited on.
    StateFileChannel channel;
    ChannelGuard guard(io, channel);
    switch (OpenStateFileToRead(io, channel, name)) {
        case ReadOpening::Missing: return std::nullopt;
        case ReadOpening::NotRegular: throw FatalError{"read", name, 0, "it is not a regular file"};
        case ReadOpening::Opened: break;
    }
    const off_t size = io.Size(channel.fd);
    if (size < 0) throw FatalError{"read", name, errno, {}};
    StateFileContents contents;
    contents.tailBytes = size % kRecordBytes;
    contents.records.resize(static_cast<std::size_t>(size / kRecordBytes));
    const std::size_t bytes = contents.records.size() * sizeof(RecordBytes);
    if (bytes > 0 && ReadFully(io, channel.fd, name, contents.records.data(), bytes, 0) != bytes)
        throw FatalError{"read", name, 0, "the file was shortened while it was read"};
    CloseStateFile(io, channel);
    return contents;
}

}  // namespace vocatrek::cli
