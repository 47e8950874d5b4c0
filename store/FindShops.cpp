#include "store/FindShops.h"

#include <string>

#include "platform/FatalError.h"
#include "store/ShopMatch.h"
#include "store/StateTable.h"

namespace vocatrek {

namespace {

// Records read at a time by the search of every state: three quarters of
// a megabyte, so the largest file is a few dozen reads.
constexpr std::size_t kAllStatesBlockRecords = 4096;

// A state file opened only to read it; false when there is none, or
// something other than a regular file under its name (a FIFO holds no
// shops; the viewer refuses it when that state is opened).
bool OpenForSearch(FileIo& io, StateFileChannel& channel, const std::string& name) {
    return OpenStateFileToRead(io, channel, name) == ReadOpening::Opened;
}

}  // namespace

std::int16_t FindShopInStateFile(FileIo& io, StateFileChannel& channel, std::int16_t count,
                                 std::int16_t from, std::string_view text,
                                 FindDirection direction) {
    if (count < 1) return 0;
    // Records as a ring of places 0..count - 1. from may lie outside
    // 1..count (a count lowered since); the walk starts from its place.
    const int start = ((from - 1) % count + count) % count;
    const ShopSearch search(text);
    RecordBytes bytes;
    for (int k = 1; k <= count; ++k) {
        const int place = direction == FindDirection::Next ? (start + k) % count
                                                           : (start - k + count) % count;
        const auto n = static_cast<std::int16_t>(place + 1);
        if (ReadRecordBytes(io, channel, n, bytes) && !MarkedDeleted(bytes) && search.Matches(bytes)) return n;
    }
    return 0;
}

FoundShops FindShopsInAllStates(FileIo& io, std::string_view text, std::size_t limit) {
    FoundShops found;
    const ShopSearch search(text);
    std::vector<RecordBytes> block(kAllStatesBlockRecords);
    for (int row = 0; row < kStateCount && !found.more; ++row) {
        const std::string name(kStateTable[static_cast<std::size_t>(row)].file);
        StateFileChannel channel;
        ChannelGuard guard(io, channel);
        try {
            switch (OpenStateFileToRead(io, channel, name)) {
                case ReadOpening::Missing: continue;
                case ReadOpening::NotRegular: found.passedOver.push_back(row); continue;
                case ReadOpening::Opened: break;
            }
            ReadRecordBlocks(io, channel, CountRecords(io, channel), block,
                             [&](std::int32_t first, std::span<const RecordBytes> records) {
                                 for (std::size_t r = search.NextFound(records, 0); r < records.size();
                                      r = search.NextFound(records, r + 1)) {
                                     if (found.shops.size() == limit) {
                                         found.more = true;
                                         return false;
                                     }
                                     found.shops.push_back(
                                         {row, static_cast<std::int16_t>(first + static_cast<std::int32_t>(r)),
                                          records[r]});
                                 }
                                 return true;
                             });
            CloseStateFile(io, channel);
        } catch (const FatalError&) {
            found.passedOver.push_back(row);
        }
    }
    return found;
}

std::int16_t LocateFoundShop(FileIo& io, const FoundShop& shop) {
    StateFileChannel channel;
    ChannelGuard guard(io, channel);
    if (!OpenForSearch(io, channel, std::string(kStateTable[static_cast<std::size_t>(shop.stateRow)].file)))
        return shop.record;
    const std::int16_t record = LocateRecordBytes(io, channel, shop.record, shop.bytes).value_or(shop.record);
    CloseStateFile(io, channel);
    return record;
}

}  // namespace vocatrek
