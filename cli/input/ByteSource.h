#pragma once
// A stream of bytes a reader takes a piece at a time: an open descriptor
// (a file, standard input, a pipe) or a text in memory. Readers built on
// it (the import's CSV, and any later format) hold one buffer, never the
// whole input.

#include <cstddef>
#include <string>
#include <string_view>

#include "store/files/FileIo.h"

namespace vocatrek::cli {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to n bytes into buffer; 0 only at the end. FatalError("read")
    // when the system fails.
    virtual std::size_t Read(char* buffer, std::size_t n) = 0;
};

class DescriptorSource : public ByteSource {
public:
    // Read through the I/O seam at the descriptor's own position; name is
    // what messages call it ("standard input", a file's name).
    DescriptorSource(FileIo& io, int fd, std::string name) : io_(io), fd_(fd), name_(std::move(name)) {}
    std::size_t Read(char* buffer, std::size_t n) override;

private:
    FileIo& io_;
    int fd_;
    std::string name_;
};

class TextSource : public ByteSource {
public:
    explicit TextSource(std::string_view text) : text_(text) {}
    std::size_t Read(char* buffer, std::size_t n) override;

private:
    std::string_view text_;
};

}  // namespace vocatrek::cli
