#include "store/SortLineFile.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "store/FileSize.h"
#include "store/OpenFile.h"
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
    file.Open(O_RDONLY);
    char chunk[512];
    std::int32_t length = 0;
    for (;;) {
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
    return length > kLongestRecord - 2 ? -1 : length;
}

// The work of the two openings, with their buffers. A block is a run of
// whole records at a fixed place in the file: block b holds records
// b * perBlock + 1 to (b + 1) * perBlock (fewer in the last block), so no
// record is ever split between two buffers. The two buffers are shared by
// the two openings and a block is held in at most one of them, so a record
// exchanged through one opening is what the other one reads next. Changed
// records are written back when their buffer is taken for another block
// and when the sort ends; nothing is read or written in any other way.
class SortBuffers {
public:
    SortBuffers(const std::string& fileName, FileIo& io, std::int16_t lineCount,
                std::int16_t recordLength)
        : first_(io, fileName),
          second_(io, fileName),
          lineCount_(lineCount),
          recordBytes_(static_cast<std::size_t>(recordLength)),
          perBlock_(std::max<std::int32_t>(
              1, static_cast<std::int32_t>(kSortBlockBytes / recordBytes_))) {
        for (Buffer& b : buffers_)
            b.bytes.resize(static_cast<std::size_t>(perBlock_) * recordBytes_);
    }

    void Open() {
        first_.Open(O_RDWR);
        second_.Open(O_RDWR);
    }

    // Every change is written to the file, then both openings are closed.
    void Close() {
        for (Buffer& b : buffers_) WriteBack(b);
        first_.Close();
        second_.Close();
    }

    // Record n (from 1), read through the first or the second opening when
    // its block is not held. It stays valid across the next call.
    char* First(std::int16_t n) { return Record(first_, n); }
    char* Second(std::int16_t n) { return Record(second_, n); }

    // Exchanges the records a and b, both just returned by First and Second.
    void Exchange(char* a, char* b) {
        char held[256];
        for (std::size_t done = 0; done < recordBytes_; done += sizeof held) {
            const std::size_t part = std::min(sizeof held, recordBytes_ - done);
            std::memcpy(held, a + done, part);
            std::memcpy(a + done, b + done, part);
            std::memcpy(b + done, held, part);
        }
        for (Buffer& buffer : buffers_) {
            buffer.Change(a, recordBytes_);
            buffer.Change(b, recordBytes_);
        }
    }

private:
    struct Buffer {
        std::vector<char> bytes;
        std::int32_t first = 0;    // the record it begins with, from 1; 0: none held
        std::int32_t records = 0;  // whole records held
        OpenFile* via = nullptr;   // the opening it was read through
        // Byte range of the records changed since the block was read or
        // written back: [changedFrom, changedTo), empty when equal.
        std::size_t changedFrom = 0, changedTo = 0;

        bool Holds(std::int32_t n) const { return n >= first && n < first + records; }
        // Widens the changed range by the record when it is one of this buffer's.
        void Change(const char* record, std::size_t recordBytes) {
            if (record < bytes.data() || record >= bytes.data() + records * recordBytes) return;
            const auto from = static_cast<std::size_t>(record - bytes.data());
            const bool none = changedFrom == changedTo;
            changedFrom = none ? from : std::min(changedFrom, from);
            changedTo = none ? from + recordBytes : std::max(changedTo, from + recordBytes);
        }
        off_t At(std::size_t recordBytes) const {
            return static_cast<off_t>(first - 1) * static_cast<off_t>(recordBytes);
        }
    };

    // A record not held is read into the buffer that was not used last, so
    // the record returned by the call before stays where it is.
    char* Record(OpenFile& via, std::int16_t n) {
        int k = buffers_[recent_].Holds(n) ? recent_ : 1 - recent_;
        if (!buffers_[k].Holds(n)) Load(buffers_[k], via, n);
        recent_ = k;
        Buffer& b = buffers_[k];
        return b.bytes.data() + static_cast<std::size_t>(n - b.first) * recordBytes_;
    }

    // The block of record n into b, after b's changes are written back.
    void Load(Buffer& b, OpenFile& via, std::int16_t n) {
        WriteBack(b);
        b.records = 0;
        b.first = (n - 1) / perBlock_ * perBlock_ + 1;
        const std::int32_t records = std::min(perBlock_, lineCount_ - b.first + 1);
        const std::size_t bytes = static_cast<std::size_t>(records) * recordBytes_;
        const ssize_t got = via.io().ReadAt(via.fd(), b.bytes.data(), bytes, b.At(recordBytes_));
        if (got < 0) throw FatalError{"read", via.name(), errno, {}};
        if (static_cast<std::size_t>(got) != bytes)
            throw FatalError{"read", via.name(), 0, "the file was shortened while it was sorted"};
        b.records = records;
        b.via = &via;
    }

    // The changed records of b, from the first to the last of them, in one write.
    void WriteBack(Buffer& b) {
        if (b.changedFrom == b.changedTo) return;
        const std::size_t bytes = b.changedTo - b.changedFrom;
        const off_t at = b.At(recordBytes_) + static_cast<off_t>(b.changedFrom);
        const ssize_t put =
            b.via->io().WriteAt(b.via->fd(), b.bytes.data() + b.changedFrom, bytes, at);
        if (put < 0) throw FatalError{"write", b.via->name(), errno, {}};
        if (static_cast<std::size_t>(put) != bytes)
            throw FatalError{"write", b.via->name(), 0, "only part of the lines could be written"};
        b.changedFrom = b.changedTo = 0;
    }

    OpenFile first_;
    OpenFile second_;
    std::int32_t lineCount_;
    std::size_t recordBytes_;
    std::int32_t perBlock_;
    std::array<Buffer, 2> buffers_;
    int recent_ = 0;  // the buffer used last
};

}  // namespace

void DiskSort(FileIo& io, const std::string& fileName, std::int16_t keyStart,
              std::int16_t keyLength, std::int16_t lineCount, std::int16_t recordLength) {
    SortBuffers file(fileName, io, lineCount, recordLength);
    file.Open();
    const std::size_t keyAt = static_cast<std::size_t>(keyStart - 1);
    const std::size_t keyBytes = static_cast<std::size_t>(keyLength);

    for (std::int16_t gap = lineCount / 2; gap > 0; gap /= 2) {
        std::int16_t limit = lineCount - gap;
        std::int16_t lastSwap;
        do {
            lastSwap = 0;
            for (std::int16_t i = 0; i < limit;) {
                ++i;
                char* low = file.First(i);
                char* high = file.Second(i + gap);
                // memcmp compares as unsigned char: byte values 0 to 255.
                if (std::memcmp(low + keyAt, high + keyAt, keyBytes) > 0) {
                    file.Exchange(low, high);
                    lastSwap = i;
                }
            }
            limit = lastSwap;
        } while (lastSwap != 0);
    }
    file.Close();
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
