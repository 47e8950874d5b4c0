// The line-file sort on arbitrary work files and key ranges. Properties:
//  - a missing or empty file, or a key outside the record the first line
//    gives, leaves the file as it was (after a message);
//  - otherwise the file's whole records are the same records, now in key
//    order (unsigned bytes), and the bytes after the last whole record
//    are untouched;
//  - nothing stays open.
//
// Input: [key start][key length][shape] then the file. Shape bit 0: the
// rest is cut into lines of (next byte + 1) bytes, each ended by CR LF,
// so that sorting is reached often; bit 2 with it: many more lines, cut
// from the rest at shifting places, so the file spans several of the
// sort's buffers; bit 1: no file. Otherwise the bytes are the file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/widgets/Sorting.h"
#include "store/changes/SortLineFile.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/MemoryFileIo.h"
#include "platform/HeadlessMachine.h"
#include "platform/KeyCodes.h"
#include "tui/Toolkit.h"

namespace {

using namespace vocatrek;

constexpr const char* kFile = "!!TEMP!!.SRT";
constexpr std::size_t kLongestLine = 32765;

// Up to 1024 lines of up to 256 bytes each: up to four sort buffers.
std::string ManyLines(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return {};
    const std::size_t width = data[0] + 1u;
    const std::size_t count = (data[1] << 2 | data[2] >> 6) + 1u;
    data += 3;
    size -= 3;
    std::string file;
    for (std::size_t i = 0; i < count && size > 0; ++i) {
        for (std::size_t k = 0; k < width; ++k) {
            const auto b = static_cast<char>(data[(i * 7 + k * (i % 5 + 1)) % size]);
            file.push_back(b == '\r' ? ' ' : b);
        }
        file += "\r\n";
    }
    return file;
}

std::string Lines(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return {};
    const std::size_t width = data[0] + 1u;
    std::string file;
    for (std::size_t at = 1; at < size; at += width) {
        file.append(reinterpret_cast<const char*>(data + at), std::min(width, size - at));
        file += "\r\n";
    }
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const auto keyStart = static_cast<std::int16_t>(static_cast<std::int8_t>(data[0]));
    const auto keyLength = static_cast<std::int16_t>(static_cast<std::int8_t>(data[1]));
    const bool lines = data[2] & 1;
    const bool many = data[2] & 4;
    const std::string before = !lines ? std::string(reinterpret_cast<const char*>(data + 3), size - 3)
                               : many ? ManyLines(data + 3, size - 3)
                                      : Lines(data + 3, size - 3);

    fuzzing::MemoryFileIo io;
    const bool present = !(data[2] & 2);
    if (present) io.Put(kFile, before);
    HeadlessMachine machine;
    for (int i = 0; i < 4; ++i) machine.Key(kKeyEsc);
    Toolkit tk(machine);
    SortLineFileOnScreen(tk, io, kFile, keyStart, keyLength);
    FUZZ_CHECK(io.OpenDescriptors() == 0);
    if (!present) {
        FUZZ_CHECK(!io.Exists(kFile));
        return 0;
    }
    const std::string after = io.Content(kFile);

    const std::size_t cr = before.find('\r');
    const std::size_t lineLength = cr == std::string::npos ? before.size() : cr;
    const std::size_t record = lineLength + 2;
    const bool sorts = !before.empty() && lineLength <= kLongestLine && keyStart >= 1 && keyLength >= 0 &&
                       static_cast<std::size_t>(keyStart + keyLength) <= record;
    if (!sorts) {
        FUZZ_CHECK(after == before);
        return 0;
    }
    const std::size_t count = before.size() / record;
    const std::size_t body = count * record;
    FUZZ_CHECK(after.size() == before.size());
    FUZZ_CHECK(after.compare(body, std::string::npos, before, body) == 0);

    std::vector<std::string> was, now;
    for (std::size_t i = 0; i < count; ++i) {
        was.push_back(before.substr(i * record, record));
        now.push_back(after.substr(i * record, record));
    }
    const auto key = [&](const std::string& r) {
        return std::string_view(r).substr(static_cast<std::size_t>(keyStart - 1),
                                          static_cast<std::size_t>(keyLength));
    };
    for (std::size_t i = 1; i < count; ++i) FUZZ_CHECK(!(key(now[i]) < key(now[i - 1])));
    std::sort(was.begin(), was.end());
    std::sort(now.begin(), now.end());
    FUZZ_CHECK(was == now);
    return 0;
}
