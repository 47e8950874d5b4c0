#include "store/search/EveryStateFile.h"

#include <exception>
#include <string>

#include "platform/FatalError.h"
#include "store/records/RecordBlock.h"
#include "store/records/StateFile.h"
#include "store/records/StateTable.h"

namespace vocatrek {

namespace {

// Records read at a time: three quarters of a megabyte, so the largest
// file is a few dozen reads.
constexpr std::size_t kBlockRecords = 4096;

}  // namespace

std::vector<int> ReadEveryStateFile(FileIo& io, const StateBlockVisit& visit, Failure failure) {
    std::vector<int> passedOver;
    RecordBlock block(kBlockRecords);
    bool goOn = true;
    // What visit throws (the terminal gone while a key was looked for) is
    // not the file's: it is kept apart and thrown on once the file is left.
    std::exception_ptr visitFailure;
    for (int row = 0; row < kStateCount && goOn; ++row) {
        const std::string name(kStateTable[static_cast<std::size_t>(row)].file);
        StateFileChannel channel;
        ChannelGuard guard(io, channel);
        try {
            switch (OpenStateFileToRead(io, channel, name)) {
                case ReadOpening::Missing: continue;
                case ReadOpening::NotRegular: passedOver.push_back(row); continue;
                case ReadOpening::Opened: break;
            }
            ReadRecordBlocks(io, channel, CountRecords(io, channel), block,
                             [&](std::int32_t first, std::span<const RecordBytes> records) {
                                 try {
                                     goOn = visit(row, first, records);
                                 } catch (...) {
                                     visitFailure = std::current_exception();
                                     goOn = false;
                                 }
                                 return goOn;
                             });
            CloseStateFile(io, channel);
        } catch (const FatalError&) {
            if (failure == Failure::Stops && !visitFailure) throw;
            if (!visitFailure) passedOver.push_back(row);
        }
        if (visitFailure) std::rethrow_exception(visitFailure);
    }
    return passedOver;
}

}  // namespace vocatrek
