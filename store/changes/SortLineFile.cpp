#include "store/changes/SortLineFile.h"

#include <fcntl.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "store/files/FileSize.h"
#include "store/files/FullIo.h"
#include "store/files/OpenFile.h"
#include "platform/FatalError.h"

namespace vocatrek {

namespace {

// Record lengths are 16-bit: a first line longer than this cannot be a
// record.
constexpr std::int32_t kLongestRecord = 32767;

// Length of the first line, up to its carriage return (or the end of the
// file); -1 when it is longer than any record can be.
std::int32_t FirstLineLength(FileIo& io, const std::string& fileName) {
    OpenFile file(io, fileName);
    file.Open(O_RDONLY | O_NONBLOCK | O_NOCTTY);
    char chunk[512];
    std::int32_t length = 0;
    for (;;) {
        const std::size_t got = ReadFully(io, file.fd(), fileName, chunk, sizeof chunk, length);
        if (got == 0) break;
        const void* cr = std::memchr(chunk, '\r', static_cast<std::size_t>(got));
        if (cr != nullptr) {
            length += static_cast<std::int32_t>(static_cast<const char*>(cr) - chunk);
            break;
        }
        length += static_cast<std::int32_t>(got);
        if (length > kLongestRecord) break;
    }
    file.Close();
    return length > kLongestRecord - 2 ? -1 : length;
}

// Whether key a sorts after key b, byte by byte as unsigned values (what
// memcmp > 0 says). Most keys differ in their first eight bytes, which
// are compared as one big-endian number without a call.
inline bool KeyAfter(const char* a, const char* b, std::size_t n) {
    if (n >= 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x == y) return std::memcmp(a + 8, b + 8, n - 8) > 0;
        if constexpr (std::endian::native == std::endian::little) {
            x = __builtin_bswap64(x);
            y = __builtin_bswap64(y);
        }
        return x > y;
    }
    return std::memcmp(a, b, n) > 0;
}

// Exchanges two records of recordBytes bytes in place.
void Exchange(char* a, char* b, std::size_t recordBytes) {
    char held[256];
    for (std::size_t done = 0; done < recordBytes; done += sizeof held) {
        const std::size_t part = std::min(sizeof held, recordBytes - done);
        std::memcpy(held, a + done, part);
        std::memcpy(a + done, b + done, part);
        std::memcpy(b + done, held, part);
    }
}

}  // namespace

void DiskSort(FileIo& io, const std::string& fileName, std::int16_t keyStart,
              std::int16_t keyLength, std::int16_t lineCount, std::int16_t recordLength) {
    const auto recordBytes = static_cast<std::size_t>(recordLength);
    const std::size_t length = static_cast<std::size_t>(lineCount) * recordBytes;
    if (lineCount < 2) return;  // nothing can be out of order
    OpenFile file(io, fileName);
    file.Open(O_RDWR | O_NOFOLLOW | O_NONBLOCK);
    // A mapping past the end of the file faults on first touch: the file
    // must hold every line before it is mapped.
    FileStatus status;
    if (io.Status(file.fd(), status) != 0) throw FatalError{"read", fileName, errno, {}};
    if (status.size < static_cast<off_t>(length))
        throw FatalError{"read", fileName, 0, "the file was shortened while it was sorted"};
    void* mapped = nullptr;
    if (io.Map(file.fd(), length, mapped) != 0) throw FatalError{"map", fileName, errno, {}};
    char* const lines = static_cast<char*>(mapped);
    const std::size_t keyAt = static_cast<std::size_t>(keyStart - 1);
    const std::size_t keyBytes = static_cast<std::size_t>(keyLength);
    auto line = [&](std::int16_t n) { return lines + static_cast<std::size_t>(n - 1) * recordBytes; };

    for (std::int16_t gap = lineCount / 2; gap > 0; gap /= 2) {
        std::int16_t limit = lineCount - gap;
        std::int16_t lastSwap;
        do {
            lastSwap = 0;
            for (std::int16_t i = 0; i < limit;) {
                ++i;
                char* low = line(i);
                char* high = line(static_cast<std::int16_t>(i + gap));
                if (KeyAfter(low + keyAt, high + keyAt, keyBytes)) {
                    Exchange(low, high, recordBytes);
                    lastSwap = i;
                }
            }
            limit = lastSwap;
        } while (lastSwap != 0);
    }
    if (io.Unmap(mapped, length) != 0) throw FatalError{"unmap", fileName, errno, {}};
    file.Close();
}

std::vector<std::uint32_t> SortedLineOrder(const char* lines, std::size_t lineCount, std::size_t recordLength,
                                           std::size_t keyBytes) {
    struct Entry {
        std::uint64_t word;  // the first eight key bytes as one big-endian number
        std::uint32_t line;
    };
    const std::size_t wordBytes = std::min<std::size_t>(8, keyBytes);
    std::vector<Entry> index(lineCount);
    for (std::size_t i = 0; i < lineCount; ++i) {
        std::uint64_t word = 0;
        std::memcpy(&word, lines + i * recordLength, wordBytes);
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
        index[i] = {word, static_cast<std::uint32_t>(i)};
    }
    const std::size_t restBytes = keyBytes - wordBytes;
    std::sort(index.begin(), index.end(), [&](const Entry& a, const Entry& b) {
        if (a.word != b.word) return a.word < b.word;
        const int rest = restBytes == 0 ? 0
                                        : std::memcmp(lines + a.line * recordLength + wordBytes,
                                                      lines + b.line * recordLength + wordBytes, restBytes);
        return rest != 0 ? rest < 0 : a.line < b.line;
    });
    std::vector<std::uint32_t> order(lineCount);
    for (std::size_t k = 0; k < lineCount; ++k) order[k] = index[k].line;
    return order;
}

SortOutcome SortLineFile(FileIo& io, const std::string& fileName, std::int16_t keyStart,
                         std::int16_t keyLength) {
    const std::int64_t size = FileSize(io, fileName);
    if (size == 0) return SortOutcome::FileNotFound;
    const std::int32_t lineLength = FirstLineLength(io, fileName);
    const std::int32_t recordLength = lineLength < 0 ? -1 : lineLength + 2;
    if (recordLength < 0 || keyStart < 1 || keyLength < 0 || keyStart + keyLength > recordLength)
        return SortOutcome::BadRecordLength;
    const std::int64_t lineCount = size / recordLength;
    if (lineCount > 32767) throw FatalError{"sort", fileName, 0, "it has more than 32767 lines"};
    DiskSort(io, fileName, keyStart, keyLength, static_cast<std::int16_t>(lineCount),
             static_cast<std::int16_t>(recordLength));
    return SortOutcome::Sorted;
}

}  // namespace vocatrek
