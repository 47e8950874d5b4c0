#include "store/records/StateFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "store/files/StateFileLock.h"
#include "store/files/FullIo.h"
#include "store/records/RecordBlock.h"
#include "platform/FatalError.h"

namespace vocatrek {

namespace {

off_t RecordOffset(std::int16_t n) { return static_cast<off_t>(n - 1) * kRecordBytes; }

[[noreturn]] void Fail(const char* operation, const std::string& file, int error) {
    throw FatalError{operation, file, error, {}};
}

[[noreturn]] void Refuse(const char* operation, const std::string& file, const char* why) {
    throw FatalError{operation, file, 0, why};
}

constexpr const char* kTooManyRecords = "it holds more than 32767 records, the most a state file can hold";
constexpr const char* kNoRoom = "no room for another record: a state file holds at most 32767";
constexpr const char* kNotRegular = "it is not a regular file";
constexpr const char* kDanglingLink = "it is a symbolic link to a file that does not exist";

// No open may block: a FIFO opened for reading waits for a writer, and a
// terminal device must never become the controlling terminal.
constexpr int kNeverBlock = O_NONBLOCK | O_NOCTTY;

// Errors that mean "you may not write here", after which the file is
// opened for reading only.
bool MayNotWrite(int error) { return error == EACCES || error == EPERM || error == EROFS; }

// The descriptor of the state file, and whether it is read-only; -1 when
// it is missing and cannot be created.
int OpenDescriptor(FileIo& io, const std::string& name, StateFileAccess access, bool& readOnly) {
    readOnly = false;
    const bool browse = access == StateFileAccess::Browse;
    int fd = io.Open(name, O_RDWR | kNeverBlock, 0);
    if (fd >= 0) return fd;
    if (browse && MayNotWrite(errno)) {
        readOnly = true;
        fd = io.Open(name, O_RDONLY | kNeverBlock, 0);
        if (fd < 0) Fail("open", name, errno);
        return fd;
    }
    if (errno != ENOENT) Fail("open", name, errno);
    // Missing: made anew, exclusively, so a link to nothing is refused
    // instead of creating its target wherever it points.
    fd = io.Open(name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | kNeverBlock, 0644);
    if (fd >= 0) return fd;
    if (errno == EEXIST || errno == ELOOP) Refuse("open", name, kDanglingLink);
    if (browse && MayNotWrite(errno)) {
        readOnly = true;
        return -1;
    }
    Fail("open", name, errno);
}

// A change needs its work files: the sort work file in the data
// directory, the new file beside the real one. Where either cannot be
// made, the file can only be browsed.
bool WorkFilesCanBeMade(FileIo& io, const std::string& name) {
    const StateFilePlace place = PlaceOf(io, name);
    for (const std::string& directory : {std::string("."), place.directory}) {
        if (io.Access(directory, W_OK) == 0) continue;
        if (MayNotWrite(errno)) return false;
        Fail("open", directory, errno);
    }
    return true;
}

}  // namespace

void OpenStateFile(FileIo& io, StateFileChannel& channel, const std::string& name, StateFileAccess access) {
    CloseStateFile(io, channel);
    bool readOnly = false;
    const int fd = OpenDescriptor(io, name, access, readOnly);
    if (fd < 0) {
        channel.name = name;
        channel.readOnly = true;
        channel.missing = true;
        return;
    }
    FileStatus status;
    const char* refusal = nullptr;
    int error = 0;
    if (io.Status(fd, status) != 0) error = errno;
    else if (!S_ISREG(status.mode)) refusal = kNotRegular;
    else if (status.size / kRecordBytes > kMaxRecords) refusal = kTooManyRecords;
    if (error != 0 || refusal != nullptr) {
        io.Close(fd);
        if (error != 0) Fail("open", name, error);
        Refuse("open", name, refusal);
    }
    if (access == StateFileAccess::Browse && !readOnly) {
        try {
            readOnly = !WorkFilesCanBeMade(io, name);
        } catch (...) {
            io.Close(fd);
            throw;
        }
    }
    channel.fd = fd;
    channel.name = name;
    channel.readOnly = readOnly;
    channel.missing = false;
}

std::int16_t CountRecords(FileIo& io, StateFileChannel& channel) {
    if (channel.missing) return 0;
    // Equal to reading records 1, 2, 3 ... until one is not whole.
    off_t size = io.Size(channel.fd);
    if (size < 0) Fail("read", channel.name, errno);
    off_t whole = size / kRecordBytes;
    // The file was checked when opened; only another program can have
    // grown it since.
    if (whole > kMaxRecords) Refuse("read", channel.name, kTooManyRecords);
    return static_cast<std::int16_t>(whole);
}

bool ReadRecordBytes(FileIo& io, StateFileChannel& channel, std::int16_t n, RecordBytes& bytes) {
    if (n < 1 || channel.missing) return false;
    RecordBytes buffer;
    if (ReadFully(io, channel.fd, channel.name, buffer.data(), buffer.size(), RecordOffset(n)) != buffer.size())
        return false;
    bytes = buffer;
    return true;
}

std::size_t ReadRecordsAt(FileIo& io, StateFileChannel& channel, std::int32_t first, std::span<RecordBytes> buffer) {
    static_assert(sizeof(RecordBytes) == kRecordBytes);
    if (first < 1 || channel.missing || buffer.empty()) return 0;
    const std::size_t got = ReadFully(io, channel.fd, channel.name, buffer.data(), buffer.size() * kRecordBytes,
                                      static_cast<off_t>(first - 1) * kRecordBytes);
    return got / kRecordBytes;
}

ReadOpening OpenStateFileToRead(FileIo& io, StateFileChannel& channel, const std::string& name) {
    CloseStateFile(io, channel);
    const int fd = io.Open(name, O_RDONLY | kNeverBlock, 0);
    if (fd < 0) {
        if (errno == ENOENT) return ReadOpening::Missing;
        Fail("open", name, errno);
    }
    FileStatus status;
    if (io.Status(fd, status) != 0) {
        const int error = errno;
        io.Close(fd);
        Fail("open", name, error);
    }
    if (!S_ISREG(status.mode)) {
        io.Close(fd);
        return ReadOpening::NotRegular;
    }
    channel.fd = fd;
    channel.name = name;
    channel.readOnly = true;
    return ReadOpening::Opened;
}

void ReadRecordBlocks(FileIo& io, StateFileChannel& channel, std::int64_t count, std::span<RecordBytes> buffer,
                      const RecordBlockVisit& visit) {
    ReadRecordBlocks(io, channel, count, [buffer] { return buffer; }, visit);
}

void ReadRecordBlocks(FileIo& io, StateFileChannel& channel, std::int64_t count, const RecordBlockRoom& room,
                      const RecordBlockVisit& visit) {
    // Read straight into the records: a RecordBytes is its 186 bytes.
    static_assert(sizeof(RecordBytes) == kRecordBytes);
    for (std::int64_t first = 0; first < count;) {
        const std::span<RecordBytes> buffer = room();
        const auto records = static_cast<std::size_t>(std::min(static_cast<std::int64_t>(buffer.size()), count - first));
        const std::size_t want = records * kRecordBytes;
        if (ReadFully(io, channel.fd, channel.name, buffer.data(), want, static_cast<off_t>(first) * kRecordBytes) !=
            want)
            Refuse("read", channel.name, "the file was shortened while it was read");
        if (!visit(static_cast<std::int32_t>(first + 1), buffer.first(records))) return;
        first += static_cast<std::int64_t>(records);
    }
}

void ForEachRecord(FileIo& io, StateFileChannel& channel,
                   const std::function<bool(std::int16_t n, const RecordBytes& record)>& visit) {
    const std::int16_t count = CountRecords(io, channel);
    if (count == 0) return;
    RecordBlock block(std::min<std::size_t>(kSearchBlockRecords, static_cast<std::size_t>(count)));
    ReadRecordBlocks(io, channel, count, block, [&](std::int32_t first, std::span<const RecordBytes> records) {
        for (std::size_t r = 0; r < records.size(); ++r)
            if (!visit(static_cast<std::int16_t>(first + static_cast<std::int32_t>(r)), records[r])) return false;
        return true;
    });
}

std::optional<std::int16_t> FindRecordBytes(FileIo& io, StateFileChannel& channel, const RecordBytes& bytes) {
    std::optional<std::int16_t> found;
    ForEachRecord(io, channel, [&](std::int16_t n, const RecordBytes& record) {
        if (record == bytes) found = n;
        return !found;
    });
    return found;
}

std::optional<std::int16_t> LocateRecordBytes(FileIo& io, StateFileChannel& channel, std::int16_t at,
                                              const RecordBytes& bytes) {
    RecordBytes now;
    if (ReadRecordBytes(io, channel, at, now) && now == bytes) return at;
    return FindRecordBytes(io, channel, bytes);
}

JobShopRecord ReadRecord(FileIo& io, StateFileChannel& channel, std::int16_t n) {
    RecordBytes bytes;
    if (!ReadRecordBytes(io, channel, n, bytes)) return BlankRecord();
    return UnpackRecord(bytes);
}

void WriteRecord(FileIo& io, StateFileChannel& channel, std::int16_t n, const JobShopRecord& record) {
    if (n < 1) Refuse("write", channel.name, kNoRoom);
    if (channel.readOnly) Fail("write", channel.name, EACCES);
    RecordBytes bytes = PackRecord(record);
    WriteAll(io, channel.fd, channel.name, bytes.data(), bytes.size(), RecordOffset(n));
    if (io.Fsync(channel.fd) != 0) Fail("sync", channel.name, errno);
}

void CloseStateFile(FileIo& io, StateFileChannel& channel) {
    channel.missing = false;
    if (channel.fd < 0) return;
    int fd = channel.fd;
    channel.fd = -1;
    if (io.Close(fd) != 0) Fail("close", channel.name, errno);
}

}  // namespace vocatrek
