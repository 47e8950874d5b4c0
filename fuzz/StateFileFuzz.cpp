// The state-file channel and compaction on arbitrary state files.
// Properties:
//  - a file of more than 32767 whole records is refused on opening, with
//    nothing left open; any other opens and counts its whole records;
//  - every record reads back as its bytes, field by field at full width;
//    any other number reads as blank; appending stores exactly the packed
//    record and leaves the others alone; a 16-bit wrap is refused;
//  - compaction leaves exactly the whole records not marked deleted,
//    sorted by their 186 bytes, and no work file, whatever leftovers of an
//    earlier stop lie around.
//
// Input: [mode][extra records lo][extra records hi] then the file's bytes.
// Mode bit 0: the file is longer than its bytes by the extra records (a
// sparse tail of zeros), to reach the record limit. Bit 1: leftover work
// files, cut from the input, exist before the compaction.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/widgets/Sorting.h"
#include "store/changes/CompactStateFile.h"
#include "store/records/StateFile.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/MemoryFileIo.h"
#include "platform/FatalError.h"
#include "platform/HeadlessMachine.h"
#include "platform/KeyCodes.h"
#include "tui/Toolkit.h"

namespace {

using namespace vocatrek;
using fuzzing::MemoryFileIo;

constexpr const char* kState = "AL.DAT";
constexpr std::size_t kRecord = kRecordBytes;
constexpr std::size_t kStatusAt = static_cast<std::size_t>(Spec(Field::Status).offset);
// Compaction is checked on files a fuzz input can hold.
constexpr std::int64_t kMaxCompacted = 64;

bool Refused(const auto& run) {
    try {
        run();
    } catch (const FatalError& e) {
        FUZZ_CHECK(!e.Message().empty());
        return true;
    }
    return false;
}

JobShopRecord RecordFrom(std::string_view bytes) {
    JobShopRecord r;
    for (int f = 0; f < kFieldCount; ++f) {
        const std::size_t take = std::min<std::size_t>(bytes.size(), static_cast<std::size_t>(f % 5) * 9);
        r.fields[f] = std::string(bytes.substr(0, take));
        bytes.remove_prefix(take);
    }
    return r;
}

std::string Bytes(const RecordBytes& b) { return std::string(b.begin(), b.end()); }

void CheckReading(MemoryFileIo& io, const std::string& content, std::int64_t size, std::string_view tail) {
    const std::int64_t whole = size / static_cast<std::int64_t>(kRecord);
    StateFileChannel channel;
    const bool refused = Refused([&] { OpenStateFile(io, channel, kState); });
    FUZZ_CHECK(refused == (whole > kMaxRecords));
    if (refused) {
        FUZZ_CHECK(!channel.IsOpen());
        FUZZ_CHECK(io.OpenDescriptors() == 0);
        return;
    }
    const std::int16_t count = CountRecords(io, channel);
    FUZZ_CHECK(count == whole);

    std::vector<std::int16_t> numbers = {-32768, -1, 0, 1, 2, count, static_cast<std::int16_t>(count - 1),
                                         static_cast<std::int16_t>(count + 1), kMaxRecords};
    for (std::int16_t n = 3; n <= std::min<std::int16_t>(count, 24); ++n) numbers.push_back(n);
    for (std::int16_t n : numbers) {
        RecordBytes bytes;
        bytes.fill('#');
        const bool inFile = n >= 1 && n <= count;
        FUZZ_CHECK(ReadRecordBytes(io, channel, n, bytes) == inFile);
        const JobShopRecord record = ReadRecord(io, channel, n);
        for (int f = 0; f < kFieldCount; ++f)
            FUZZ_CHECK(record.fields[f].size() == static_cast<std::size_t>(kFieldSpecs[f].width));
        if (!inFile) {
            FUZZ_CHECK(bytes[0] == '#');
            FUZZ_CHECK(record == BlankRecord());
            continue;
        }
        const std::size_t at = static_cast<std::size_t>(n - 1) * kRecord;
        if (at + kRecord <= content.size()) FUZZ_CHECK(Bytes(bytes) == content.substr(at, kRecord));
        FUZZ_CHECK(PackRecord(record) == bytes);
    }

    // Appending one more.
    const JobShopRecord added = RecordFrom(tail);
    if (count == kMaxRecords) {
        FUZZ_CHECK(Refused([&] { WriteRecord(io, channel, static_cast<std::int16_t>(count + 1), added); }));
        FUZZ_CHECK(CountRecords(io, channel) == count);
    } else {
        RecordBytes first{}, now{};
        const bool hadFirst = ReadRecordBytes(io, channel, 1, first);
        WriteRecord(io, channel, static_cast<std::int16_t>(count + 1), added);
        FUZZ_CHECK(CountRecords(io, channel) == count + 1);
        FUZZ_CHECK(ReadRecordBytes(io, channel, static_cast<std::int16_t>(count + 1), now));
        FUZZ_CHECK(now == PackRecord(added));
        if (hadFirst) {
            FUZZ_CHECK(ReadRecordBytes(io, channel, 1, now));
            FUZZ_CHECK(now == first);
        }
    }
    CloseStateFile(io, channel);
    FUZZ_CHECK(io.OpenDescriptors() == 0);
}

void CheckCompaction(MemoryFileIo& io, const std::string& content, bool leftovers, std::string_view junk) {
    std::vector<std::string> kept;
    for (std::size_t at = 0; at + kRecord <= content.size(); at += kRecord)
        if (content[at + kStatusAt] != 'Y') kept.push_back(content.substr(at, kRecord));
    std::sort(kept.begin(), kept.end());  // char_traits<char> compares as unsigned bytes
    std::string expected;
    for (const std::string& r : kept) expected += r;

    if (leftovers) {
        io.Put(kSortWorkFile, std::string(junk.substr(0, junk.size() / 2)));
        io.Put(kDoneWorkFile, std::string(junk.substr(junk.size() / 2)));
    }
    HeadlessMachine machine;
    // A status message the sort shows waits for a key.
    for (int i = 0; i < 4; ++i) machine.Key(kKeyEsc);
    Toolkit tk(machine);
    CompactStateFileOnScreen(tk, io, kState);

    FUZZ_CHECK(!io.Exists(kSortWorkFile));
    FUZZ_CHECK(!io.Exists(kDoneWorkFile));
    FUZZ_CHECK(io.OpenDescriptors() == 0);
    FUZZ_CHECK(io.Content(kState) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const std::uint8_t mode = data[0];
    const std::int64_t extra = (mode & 1) ? (data[1] | data[2] << 8) : 0;
    std::string content(reinterpret_cast<const char*>(data + 3), size - 3);
    // The tail past the last whole record doubles as the record appended.
    const std::string tail = content.substr(content.size() - content.size() % kRecord);

    MemoryFileIo io;
    // Sparse records are added whole, keeping the trailing piece trailing.
    const std::int64_t fileSize = static_cast<std::int64_t>(content.size()) + extra * static_cast<std::int64_t>(kRecord);
    io.Put(kState, content, fileSize);
    CheckReading(io, content, fileSize, tail);

    if (extra == 0 && static_cast<std::int64_t>(content.size()) <= kMaxCompacted * static_cast<std::int64_t>(kRecord)) {
        MemoryFileIo fresh;
        fresh.Put(kState, content);
        CheckCompaction(fresh, content, (mode & 2) != 0, tail);
    }
    return 0;
}
