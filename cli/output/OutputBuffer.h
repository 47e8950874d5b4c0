#pragma once
// The one large buffer every command writes its output through: the
// bytes reach their file (through the I/O seam) or stream a megabyte at a
// time, and a failing write is a FatalError that names the output and the
// system's cause ("cannot write standard output: No space left on device").

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>

#include "store/files/FileIo.h"

namespace vocatrek::cli {

// All n bytes written to fd, or the errno of the call that failed (ENOSPC
// for a call that wrote nothing); an interrupted call is made again.
int WriteFully(int fd, const char* bytes, std::size_t n);

// A stream buffer that keeps the system's error of the first write that
// failed, so the failure can be told with its cause.
class ErrorKeepingStreamBuf : public std::streambuf {
public:
    // errno of the first write that failed; 0 while none has (or the
    // cause is unknown).
    virtual int error() const = 0;
};

// Standard output as the launcher hands it to the commands: every byte
// written straight to the descriptor, the system's error kept.
class DescriptorStreamBuf : public ErrorKeepingStreamBuf {
public:
    explicit DescriptorStreamBuf(int fd) : fd_(fd) {}
    int fd() const { return fd_; }
    int error() const override { return error_; }

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize n) override;
    int_type overflow(int_type c) override;

private:
    int fd_;
    int error_ = 0;
};

// The cause of a failed write on out: the system's error when out's
// buffer keeps it (a descriptor, or one written through), else 0.
int StreamWriteError(std::ostream& out);

class OutputBuffer {
public:
    static constexpr std::size_t kCapacity = std::size_t{1} << 20;
    // Pieces of at least this many bytes are not copied into the buffer.
    static constexpr std::size_t kStraightBytes = std::size_t{1} << 16;

    // To out (standard output, or a string stream in tests), named
    // "standard output" in messages.
    explicit OutputBuffer(std::ostream& out);
    // To a descriptor open for writing at its own position, through the
    // seam, named name in messages.
    OutputBuffer(FileIo& io, int fd, std::string name);
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;
    // Whatever is still buffered is dropped: the way out is a failure,
    // or Flush was called.
    ~OutputBuffer();

    // Room for n bytes at the returned place; Commit(end) keeps what was
    // written up to end. Pre: n <= kCapacity.
    char* Reserve(std::size_t n) {
        if (kCapacity - used_ < n) Drain();
        return data_.get() + used_;
    }
    void Commit(char* end) { used_ = static_cast<std::size_t>(end - data_.get()); }
    void Append(std::string_view bytes);
    void Append(char c) { *Reserve(1) = c, ++used_; }

    // Everything written so far handed on; FatalError("write") when it
    // cannot be.
    void Flush();
    const std::string& name() const { return name_; }

private:
    void Drain();
    void Send(const char* bytes, std::size_t n);

    std::unique_ptr<char[]> data_;
    std::size_t used_ = 0;
    std::ostream* stream_ = nullptr;
    FileIo* io_ = nullptr;
    int fd_ = -1;
    std::string name_;
};

}  // namespace vocatrek::cli
