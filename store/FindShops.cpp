#include "store/FindShops.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "platform/FatalError.h"
#include "store/FullIo.h"
#include "store/ShopMatch.h"
#include "store/StateTable.h"

namespace vocatrek {

namespace {

constexpr std::size_t kStatusOffset = 185;
// Records read at a time in the search of every state: 65,472 bytes, so a
// pass over the largest file is about a hundred calls.
constexpr int kBlockRecords = 352;

bool ShopHolds(const RecordBytes& bytes, std::string_view text) {
    return bytes[kStatusOffset] != 'Y' && ShopMatches(bytes, text);
}

// Opens a state file only for reading: a missing one is not created,
// and it is false then. O_NONBLOCK: something other than a regular file
// under a state's name (a FIFO) must not hold the program in open(); such
// a thing holds no shops and is passed over like a missing file (the
// viewer refuses it when that state is opened).
bool OpenForSearch(FileIo& io, StateFileChannel& channel, const std::string& name) {
    channel.name = name;
    channel.readOnly = true;
    channel.fd = io.Open(name, O_RDONLY | O_NONBLOCK, 0);
    if (channel.fd < 0) {
        if (errno == ENOENT) return false;
        throw FatalError{"open", name, errno, {}};
    }
    FileStatus status;
    if (io.Status(channel.fd, status) != 0) throw FatalError{"open", name, errno, {}};
    if (S_ISREG(status.mode)) return true;
    CloseStateFile(io, channel);
    return false;
}

}  // namespace

std::int16_t FindShopInStateFile(FileIo& io, StateFileChannel& channel, std::int16_t count,
                                 std::int16_t from, std::string_view text,
                                 FindDirection direction) {
    if (count < 1) return 0;
    // Records as a ring of places 0..count - 1. from may lie outside
    // 1..count (a count lowered since); the walk starts from its place.
    const int start = ((from - 1) % count + count) % count;
    RecordBytes bytes;
    for (int k = 1; k <= count; ++k) {
        const int place = direction == FindDirection::Next ? (start + k) % count
                                                           : (start - k + count) % count;
        const auto n = static_cast<std::int16_t>(place + 1);
        if (ReadRecordBytes(io, channel, n, bytes) && ShopHolds(bytes, text)) return n;
    }
    return 0;
}

FoundShops FindShopsInAllStates(FileIo& io, std::string_view text, std::size_t limit) {
    FoundShops found;
    for (int row = 0; row < kStateCount; ++row) {
        StateFileChannel channel;
        ChannelGuard guard(io, channel);
        if (!OpenForSearch(io, channel, std::string(kStateTable[static_cast<std::size_t>(row)].file)))
            continue;
        const std::int16_t count = CountRecords(io, channel);
        std::vector<char> block(static_cast<std::size_t>(kBlockRecords) * kRecordBytes);
        for (int first = 1; first <= count; first += kBlockRecords) {
            const int wanted = std::min(kBlockRecords, count - first + 1);
            const std::size_t got =
                ReadFully(io, channel.fd, channel.name, block.data(),
                          static_cast<std::size_t>(wanted) * kRecordBytes,
                          static_cast<off_t>(first - 1) * kRecordBytes);
            for (std::size_t r = 0; r < got / kRecordBytes; ++r) {
                RecordBytes bytes;
                std::copy_n(block.data() + r * kRecordBytes, kRecordBytes, bytes.begin());
                if (!ShopHolds(bytes, text)) continue;
                if (found.shops.size() == limit) {
                    found.more = true;
                    CloseStateFile(io, channel);
                    return found;
                }
                found.shops.push_back({row, static_cast<std::int16_t>(first + static_cast<int>(r)), bytes});
            }
        }
        CloseStateFile(io, channel);
    }
    return found;
}

std::int16_t LocateFoundShop(FileIo& io, const FoundShop& shop) {
    StateFileChannel channel;
    ChannelGuard guard(io, channel);
    if (!OpenForSearch(io, channel, std::string(kStateTable[static_cast<std::size_t>(shop.stateRow)].file)))
        return shop.record;
    RecordBytes there;
    std::int16_t record = shop.record;
    if (!ReadRecordBytes(io, channel, shop.record, there) || there != shop.bytes)
        record = FindRecordBytes(io, channel, shop.bytes).value_or(shop.record);
    CloseStateFile(io, channel);
    return record;
}

}  // namespace vocatrek
