#include "store/FindShops.h"

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "platform/FatalError.h"
#include "store/ShopMatch.h"
#include "store/StateTable.h"

namespace vocatrek {

namespace {

constexpr std::size_t kStatusOffset = 185;

bool ShopHolds(const RecordBytes& bytes, std::string_view text) {
    return bytes[kStatusOffset] != 'Y' && ShopMatches(bytes, text);
}

// A state file opened only for reading, closed on every way out. Missing
// files are not created. O_NONBLOCK: something other than a regular file
// under a state's name (a FIFO) must not hold the program in open(); it
// reads as empty.
class ReadOnlyStateFile {
public:
    ReadOnlyStateFile(FileIo& io, const std::string& name) : io_(io) {
        const int fd = io.Open(name, O_RDONLY | O_NONBLOCK, 0);
        if (fd < 0 && errno != ENOENT) throw FatalError{"open", name, errno, {}};
        channel_.fd = fd;
        channel_.name = name;
    }
    ~ReadOnlyStateFile() {
        try {
            CloseStateFile(io_, channel_);
        } catch (...) {
            // Only a close failing while another error is on its way, or
            // after the caller's own Close has reported it.
        }
    }
    ReadOnlyStateFile(const ReadOnlyStateFile&) = delete;
    ReadOnlyStateFile& operator=(const ReadOnlyStateFile&) = delete;

    bool Exists() const { return channel_.IsOpen(); }
    StateFileChannel& channel() { return channel_; }
    void Close() { CloseStateFile(io_, channel_); }

private:
    FileIo& io_;
    StateFileChannel channel_;
};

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
        ReadOnlyStateFile file(io, std::string(kStateTable[static_cast<std::size_t>(row)].file));
        if (!file.Exists()) continue;
        const std::int16_t count = CountRecords(io, file.channel());
        RecordBytes bytes;
        for (int k = 1; k <= count; ++k) {
            const auto n = static_cast<std::int16_t>(k);
            if (!ReadRecordBytes(io, file.channel(), n, bytes) || !ShopHolds(bytes, text)) continue;
            if (found.shops.size() == limit) {
                found.more = true;
                file.Close();
                return found;
            }
            found.shops.push_back({row, n, bytes});
        }
        file.Close();
    }
    return found;
}

}  // namespace vocatrek
