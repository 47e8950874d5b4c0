/*
 * Sorts a file of equally long lines in place by a key at a fixed position, in ascending byte
 * order. SortLineFile takes the record length from the first line, checks the key and the line
 * count against it, and hands over to DiskSort. That one compares and swaps records on disk
 * through two openings of the file, so just two records are in memory at a time. A bad length or
 * key is told on the screen; failed reads and writes are thrown.
 */
#include "app/SortLineFile.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "app/FileSize.h"
#include "app/OpenFile.h"
#include "platform/Cp437.h"
#include "platform/FatalError.h"
#include "tui/StatusMessage.h"

namespace vocatrek {

namespace {

constexpr std::string_view kFileNotFound = "File not found!"_cp;
constexpr std::string_view kBadRecordLength = "Bad record length!"_cp;

// Record lengths are 16-bit: a first line longer than this cannot be a
// record.
constexpr std::int32_t kLongestRecord = 32767;

// Length of the first line, up to its carriage return (or the end of the
// file); -1 when it is longer than any record can be.
std::int32_t FirstLineLength(FileIo& io, const std::string& fileName) {
    OpenFile file(io, fileName);
    file.Open(O_RDONLY);
    char chunk[512];
    std::int32_t length = 0;
    for (;;) {
        // length is also the read offset, so the search goes on across chunks: for a carriage
        // return at offset 600 the first chunk adds 512 and the second 88.
        ssize_t got = io.ReadAt(file.fd(), chunk, sizeof chunk, length);
        if (got < 0) throw FatalError{"read", fileName, errno, {}};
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
    // Two bytes are kept back for the line end that the caller adds: 32765 + 2 is the largest
    // 16-bit length.
    return length > kLongestRecord - 2 ? -1 : length;
}

// One opening of the file with its one-record buffer.
struct Opening {
    Opening(FileIo& io, const std::string& name, std::int16_t recordLength)
        : file(io, name), record(static_cast<std::size_t>(recordLength)) {}
    OpenFile file;
    std::vector<char> record;

    // Records count from 1: with 186-byte records, record 3 starts at offset 372.
    off_t At(std::int16_t n) const { return static_cast<off_t>(n - 1) * static_cast<off_t>(record.size()); }
    void Get(std::int16_t n) {
        ssize_t got = file.io().ReadAt(file.fd(), record.data(), record.size(), At(n));
        if (got < 0) throw FatalError{"read", file.name(), errno, {}};
        if (static_cast<std::size_t>(got) != record.size())
            throw FatalError{"read", file.name(), 0, "the file was shortened while it was sorted"};
    }
    void Put(std::int16_t n) {
        if (file.io().WriteAt(file.fd(), record.data(), record.size(), At(n)) !=
            static_cast<ssize_t>(record.size()))
            throw FatalError{"write", file.name(), errno, {}};
    }
};

}  // namespace

void DiskSort(FileIo& io, const std::string& fileName, std::int16_t keyStart, std::int16_t keyLength,
              std::int16_t lineCount, std::int16_t recordLength) {
    Opening first(io, fileName, recordLength);
    Opening second(io, fileName, recordLength);
    first.file.Open(O_RDWR);
    second.file.Open(O_RDWR);
    const std::size_t keyAt = static_cast<std::size_t>(keyStart - 1);
    const std::size_t keyBytes = static_cast<std::size_t>(keyLength);

    // A Shell sort with bubble passes: ten lines are compared at gaps 5, 2 and 1. With no line or
    // one line the gap starts at 0 and nothing is read.
    for (std::int16_t gap = lineCount / 2; gap > 0; gap /= 2) {
        std::int16_t limit = lineCount - gap;
        std::int16_t lastSwap;
        do {
            lastSwap = 0;
            for (std::int16_t i = 0; i < limit;) {
                ++i;
                const std::int16_t j = i + gap;
                first.Get(i);
                second.Get(j);
                // memcmp compares as unsigned char: byte values 0 to 255.
                if (std::memcmp(first.record.data() + keyAt, second.record.data() + keyAt, keyBytes) > 0) {
                    // Each opening still holds its own record, so the swap is two writes to
                    // crossed places. Equal keys are not swapped.
                    first.Put(j);
                    second.Put(i);
                    lastSwap = i;
                }
            }
            // Pairs beyond the last swap were in order, so the next pass stops there; a pass
            // without a swap ends this gap.
            limit = lastSwap;
        } while (lastSwap != 0);
    }
    first.file.Close();
    second.file.Close();
}

void SortLineFile(Toolkit& tk, FileIo& io, const std::string& fileName, std::int16_t keyStart,
                  std::int16_t keyLength) {
    const std::int64_t size = FileSize(io, fileName);
    if (size == 0) {
        StatusMessage(tk, kFileNotFound);
        return;
    }
    const std::int32_t lineLength = FirstLineLength(io, fileName);
    const std::int32_t recordLength = lineLength < 0 ? -1 : lineLength + 2;
    // keyStart counts from 1, and the key must end before the record's last byte, which keeps the
    // memcmp in DiskSort inside the buffers.
    if (recordLength < 0 || keyStart < 1 || keyLength < 0 || keyStart + keyLength > recordLength) {
        StatusMessage(tk, kBadRecordLength);
        return;
    }
    // recordLength is at least 2 here, even for an empty first line. An incomplete record at the
    // end is not counted and stays in place: 1861 bytes at 186 give 10 lines.
    const std::int64_t lineCount = size / recordLength;
    if (lineCount > 32767)
        throw FatalError{"sort", fileName, 0, "it has more than 32767 lines"};
    DiskSort(io, fileName, keyStart, keyLength, static_cast<std::int16_t>(lineCount),
             static_cast<std::int16_t>(recordLength));
}

}  // namespace vocatrek
