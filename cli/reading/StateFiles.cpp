#include "cli/reading/StateFiles.h"

#include <cerrno>
#include <optional>
#include <ostream>

#include "text/TerminalText.h"
#include "platform/FatalError.h"
#include "store/files/FullIo.h"
#include "store/records/StateFile.h"
#include "store/records/StateTable.h"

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

StateFileReader::StateFileReader(FileIo& io, std::ostream& err) : io_(io), err_(err) {}

StateFileWalk StateFileReader::Walk(const std::string& name, const Visit& visit) {
    return Walk(
        name,
        [this] {
            if (block_.empty()) block_ = RecordBlock(kBlockRecords);
            return std::span<RecordBytes>(block_);
        },
        visit);
}

StateFileWalk StateFileReader::Walk(const std::string& name, const Room& room, const Visit& visit) {
    records_ = tailBytes_ = 0;
    StateFileChannel channel;
    ChannelGuard guard(io_, channel);
    // Each step that touches the file is tried on its own, so that only
    // the file's failures pass it over and the visit's go on.
    auto passOver = [&](const FatalError& e) {
        err_ << TerminalText(e.Message()) << "\n";
        ++passedOver_;
        return StateFileWalk::PassedOver;
    };
    std::int64_t size = 0;
    try {
        // A link is followed, as the program follows it; a FIFO in the
        // file's place is never waited on.
        switch (OpenStateFileToRead(io_, channel, name)) {
            case ReadOpening::Missing: return StateFileWalk::Missing;
            case ReadOpening::NotRegular: throw FatalError{"read", name, 0, "it is not a regular file"};
            case ReadOpening::Opened: break;
        }
        size = io_.Size(channel.fd);
        if (size < 0) throw FatalError{"read", name, errno, {}};
    } catch (const FatalError& e) {
        return passOver(e);
    }
    records_ = size / kRecordBytes;
    tailBytes_ = size % kRecordBytes;
    // What the visit throws (a failing write of the output) is kept apart
    // from the file's own failures and thrown on once the file is left.
    std::optional<FatalError> visitFailure;
    try {
        if (records_ > 0)
            ReadRecordBlocks(io_, channel, records_, room, [&](std::int32_t first, std::span<const RecordBytes> block) {
                try {
                    visit(first, block);
                    return true;
                } catch (const FatalError& e) {
                    visitFailure = e;
                    return false;
                }
            });
    } catch (const FatalError& e) {
        return passOver(e);
    }
    if (visitFailure) throw *visitFailure;
    try {
        CloseStateFile(io_, channel);
    } catch (const FatalError& e) {
        // Every record was read: the file is not passed over, but the
        // failure is told and the command fails.
        passOver(e);
    }
    return StateFileWalk::Walked;
}

}  // namespace vocatrek::cli
