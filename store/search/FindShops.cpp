#include "store/search/FindShops.h"

#include <algorithm>
#include <string>
#include <vector>

#include "store/search/EveryStateFile.h"
#include "store/search/ShopMatch.h"
#include "store/records/RecordBlock.h"
#include "store/records/StateTable.h"

namespace vocatrek {

namespace {

// A state file opened only to read it; false when there is none, or
// something other than a regular file under its name (a FIFO holds no
// shops; the viewer refuses it when that state is opened).
bool OpenForSearch(FileIo& io, StateFileChannel& channel, const std::string& name) {
    return OpenStateFileToRead(io, channel, name) == ReadOpening::Opened;
}

// The first shop holding the text among records lo..hi (the last, for
// Previous), read a block at a time from the end the walk starts at; 0
// when none does. Records past the end of the file hold nothing.
std::int16_t FindInRecords(FileIo& io, StateFileChannel& channel, const ShopSearch& search, int lo, int hi,
                           FindDirection direction, std::span<RecordBytes> block) {
    const int room = static_cast<int>(block.size());
    for (int done = 0; done <= hi - lo; done += room) {
        const int count = std::min(room, hi - lo + 1 - done);
        const int first = direction == FindDirection::Next ? lo + done : hi - done - count + 1;
        const std::size_t got = ReadRecordsAt(io, channel, first, block.first(static_cast<std::size_t>(count)));
        const std::span<const RecordBytes> records = block.first(got);
        std::size_t found = search.NextFound(records, 0);
        if (direction == FindDirection::Previous)
            for (std::size_t r = found; r < got; r = search.NextFound(records, r + 1)) found = r;
        if (found < got) return static_cast<std::int16_t>(first + static_cast<int>(found));
    }
    return 0;
}

}  // namespace

std::int16_t FindShopInStateFile(FileIo& io, StateFileChannel& channel, std::int16_t count,
                                 std::int16_t from, std::string_view text,
                                 FindDirection direction) {
    if (count < 1) return 0;
    // Records as a ring 1..count. from may lie outside it (a count lowered
    // since); the walk starts from its place, at goes round to it last.
    const int at = ((from - 1) % count + count) % count + 1;
    const ShopSearch search(text);
    RecordBlock block(std::min<std::size_t>(kSearchBlockRecords, static_cast<std::size_t>(count)));
    if (direction == FindDirection::Next) {
        if (const std::int16_t n = FindInRecords(io, channel, search, at + 1, count, direction, block)) return n;
        return FindInRecords(io, channel, search, 1, at, direction, block);
    }
    if (const std::int16_t n = FindInRecords(io, channel, search, 1, at - 1, direction, block)) return n;
    return FindInRecords(io, channel, search, at, count, direction, block);
}

FoundShops FindShopsInAllStates(FileIo& io, std::string_view text, std::size_t limit, const SearchGoOn& goOn) {
    FoundShops found;
    const ShopSearch search(text);
    found.passedOver = ReadEveryStateFile(io, [&](int row, std::int32_t first, std::span<const RecordBytes> records) {
        if (goOn && !goOn(row)) {
            found.stopped = true;
            return false;
        }
        for (std::size_t r = search.NextFound(records, 0); r < records.size(); r = search.NextFound(records, r + 1)) {
            if (found.shops.size() == limit) {
                found.more = true;
                return false;
            }
            found.shops.push_back({row, static_cast<std::int16_t>(first + static_cast<std::int32_t>(r)), records[r]});
        }
        return true;
    });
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
