#include "store/files/FullIo.h"

#include <cerrno>

#include "platform/FatalError.h"

namespace vocatrek {

namespace {

// All n bytes through write(from, count, done so far), each call going on
// where the last one stopped.
template <typename WriteCall>
void WriteEvery(const std::string& name, const void* bytes, std::size_t n, WriteCall write) {
    const auto* from = static_cast<const char*>(bytes);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t w = write(from + done, n - done, done);
        if (w < 0) throw FatalError{"write", name, errno, {}};
        if (w == 0) throw FatalError{"write", name, 0, "the disk took no more bytes"};
        done += static_cast<std::size_t>(w);
    }
}

}  // namespace

void WriteAll(FileIo& io, int fd, const std::string& name, const void* bytes, std::size_t n, off_t at) {
    WriteEvery(name, bytes, n, [&](const char* from, std::size_t count, std::size_t done) {
        return io.WriteAt(fd, from, count, at + static_cast<off_t>(done));
    });
}

void WriteAll(FileIo& io, int fd, const std::string& name, const void* bytes, std::size_t n) {
    WriteEvery(name, bytes, n, [&](const char* from, std::size_t count, std::size_t) { return io.Write(fd, from, count); });
}

std::size_t ReadFully(FileIo& io, int fd, const std::string& name, void* bytes, std::size_t n, off_t at) {
    auto* into = static_cast<char*>(bytes);
    std::size_t done = 0;
    while (done < n) {
        const ssize_t r = io.ReadAt(fd, into + done, n - done, at + static_cast<off_t>(done));
        if (r < 0) throw FatalError{"read", name, errno, {}};
        if (r == 0) break;
        done += static_cast<std::size_t>(r);
    }
    return done;
}

}  // namespace vocatrek
