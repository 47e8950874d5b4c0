#include "cli/input/ByteSource.h"

#include <algorithm>
#include <cerrno>

#include "platform/FatalError.h"

namespace vocatrek::cli {

std::size_t DescriptorSource::Read(char* buffer, std::size_t n) {
    const ssize_t got = io_.Read(fd_, buffer, n);
    if (got < 0) throw FatalError{"read", name_, errno, {}};
    return static_cast<std::size_t>(got);
}

std::size_t TextSource::Read(char* buffer, std::size_t n) {
    const std::size_t count = std::min(n, text_.size());
    std::copy_n(text_.data(), count, buffer);
    text_.remove_prefix(count);
    return count;
}

}  // namespace vocatrek::cli
