#include "cli/output/OutputBuffer.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ostream>

#include "platform/FatalError.h"
#include "store/files/FullIo.h"

namespace vocatrek::cli {

int WriteFully(int fd, const char* bytes, std::size_t n) {
    while (n > 0) {
        const ssize_t written = ::write(fd, bytes, n);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return ENOSPC;
        bytes += written;
        n -= static_cast<std::size_t>(written);
    }
    return 0;
}

std::streamsize DescriptorStreamBuf::xsputn(const char* bytes, std::streamsize n) {
    if (error_ != 0) return 0;
    error_ = WriteFully(fd_, bytes, static_cast<std::size_t>(n));
    return error_ == 0 ? n : 0;
}

DescriptorStreamBuf::int_type DescriptorStreamBuf::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

int StreamWriteError(std::ostream& out) {
    if (const auto* keeping = dynamic_cast<const ErrorKeepingStreamBuf*>(out.rdbuf())) return keeping->error();
    return 0;
}

OutputBuffer::OutputBuffer(std::ostream& out)
    : data_(new char[kCapacity]), stream_(&out), name_("standard output") {}

OutputBuffer::OutputBuffer(FileIo& io, int fd, std::string name)
    : data_(new char[kCapacity]), io_(&io), fd_(fd), name_(std::move(name)) {}

OutputBuffer::~OutputBuffer() = default;

void OutputBuffer::Append(std::string_view bytes) {
    // A large piece (a block of a command's lines) goes out after what is
    // buffered without being copied first.
    if (bytes.size() >= kStraightBytes) {
        Drain();
        Send(bytes.data(), bytes.size());
        return;
    }
    char* at = Reserve(bytes.size());
    std::copy(bytes.begin(), bytes.end(), at);
    used_ += bytes.size();
}

void OutputBuffer::Drain() {
    if (used_ == 0) return;
    const std::size_t n = used_;
    used_ = 0;
    Send(data_.get(), n);
}

void OutputBuffer::Send(const char* bytes, std::size_t n) {
    if (io_ != nullptr) {
        WriteAll(*io_, fd_, name_, bytes, n);
        return;
    }
    stream_->write(bytes, static_cast<std::streamsize>(n));
    if (!*stream_) {
        const int error = StreamWriteError(*stream_);
        throw FatalError{"write", name_, error, error == 0 ? "the output was not taken" : ""};
    }
}

void OutputBuffer::Flush() {
    Drain();
    if (stream_ != nullptr) {
        stream_->flush();
        if (!*stream_) {
            const int error = StreamWriteError(*stream_);
            throw FatalError{"write", name_, error, error == 0 ? "the output was not taken" : ""};
        }
    }
}

}  // namespace vocatrek::cli
