#include "store/StateFile.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/FatalError.h"

namespace vocatrek {

namespace {

// Record 1 starts at byte 0 and record 3 at 2 * 186 = 372. An n below 1 would give a negative
// offset, so callers rule it out first.
off_t RecordOffset(std::int16_t n) { return static_cast<off_t>(n - 1) * kRecordBytes; }

// The error is passed in, not read from errno here, so a caller can save it before a Close that
// may change errno.
[[noreturn]] void Fail(const char* operation, const std::string& file, int error) {
    throw FatalError{operation, file, error, {}};
}

[[noreturn]] void Refuse(const char* operation, const std::string& file, const char* why) {
    throw FatalError{operation, file, 0, why};
}

constexpr const char* kTooManyRecords = "it holds more than 32767 records, the most a state file can hold";
constexpr const char* kNoRoom = "no room for another record: a state file holds at most 32767";

}  // namespace

void OpenStateFile(FileIo& io, StateFileChannel& channel, const std::string& name) {
    CloseStateFile(io, channel);
    int fd = io.Open(name, O_RDWR | O_CREAT, 0644);
    if (fd < 0) Fail("open", name, errno);
    off_t size = io.Size(fd);
    if (size < 0 || size / kRecordBytes > kMaxRecords) {
        int error = size < 0 ? errno : 0;
        io.Close(fd);
        if (error != 0) Fail("open", name, error);
        Refuse("open", name, kTooManyRecords);
    }
    channel.fd = fd;
    channel.name = name;
}

std::int16_t CountRecords(FileIo& io, StateFileChannel& channel) {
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
    if (n < 1) return false;
    RecordBytes buffer;
    ssize_t got = io.ReadAt(channel.fd, buffer.data(), buffer.size(), RecordOffset(n));
    if (got < 0) Fail("read", channel.name, errno);
    if (got != kRecordBytes) return false;
    bytes = buffer;
    return true;
}

JobShopRecord ReadRecord(FileIo& io, StateFileChannel& channel, std::int16_t n) {
    RecordBytes bytes;
    // A number below 1, one past the end and a cut-off record all come back blank; a caller that
    // must tell these from a stored record needs ReadRecordBytes.
    if (!ReadRecordBytes(io, channel, n, bytes)) return BlankRecord();
    return UnpackRecord(bytes);
}

void WriteRecord(FileIo& io, StateFileChannel& channel, std::int16_t n, const JobShopRecord& record) {
    if (n < 1) Refuse("write", channel.name, kNoRoom);
    RecordBytes bytes = PackRecord(record);
    if (io.WriteAt(channel.fd, bytes.data(), bytes.size(), RecordOffset(n)) != kRecordBytes)
        Fail("write", channel.name, errno);
    if (io.Fsync(channel.fd) != 0) Fail("sync", channel.name, errno);
}

void CloseStateFile(FileIo& io, StateFileChannel& channel) {
    if (!channel.IsOpen()) return;
    int fd = channel.fd;
    channel.fd = -1;
    if (io.Close(fd) != 0) Fail("close", channel.name, errno);
}

}  // namespace vocatrek
