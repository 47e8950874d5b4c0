#include "store/history/HistoryReader.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FatalError.h"
#include "store/files/FullIo.h"
#include "store/history/ContactHistory.h"

namespace vocatrek {

namespace {

// Room before each block for the start of a line the block before cut.
constexpr std::size_t kCarryRoom = kLongestHistoryLine;
static_assert(kCarryRoom % kPageAlignment == 0, "every block lands on a page");
// LineAt's first read; doubled while the lines asked for follow each other.
constexpr std::size_t kFirstWindow = std::size_t{16} << 10;

const char* FindLineEnd(const char* from, std::size_t n) { return static_cast<const char*>(std::memchr(from, '\n', n)); }

}  // namespace

HistoryReader::HistoryReader(FileIo& io, std::size_t blockBytes)
    : io_(&io), blockBytes_(std::max<std::size_t>(1, blockBytes)) {
    owned_ = std::make_unique<OpenFile>(io, kHistoryFile);
    file_ = owned_.get();
    // A FIFO is never waited on.
    if (!file_->OpenIfPresent(O_RDONLY | O_NONBLOCK | O_NOCTTY)) {
        head_.linkToNothing = IsLinkToNothing(io);
        return;
    }
    if (io.Status(file_->fd(), status_) != 0) throw FatalError{"read", kHistoryFile, errno, {}};
    if (!S_ISREG(status_.mode)) throw FatalError{"read", kHistoryFile, 0, "it is not a regular file"};
    head_.present = true;
    end_ = status_.size;
    ReadHead();
}

HistoryReader::HistoryReader(std::string_view bytes, std::size_t blockBytes)
    : memory_(bytes), blockBytes_(std::max<std::size_t>(1, blockBytes)) {
    head_.present = true;
    status_.mode = S_IFREG | 0644;
    status_.size = static_cast<off_t>(bytes.size());
    end_ = status_.size;
    ReadHead();
}

std::size_t HistoryReader::columns() const { return head_.earlierColumns ? 11 : 17; }

std::size_t HistoryReader::ReadAt(char* room, std::size_t n, off_t offset) {
    n = static_cast<std::size_t>(std::clamp<off_t>(end_ - offset, 0, static_cast<off_t>(n)));
    if (n == 0) return 0;
    if (file_ == nullptr) {
        std::memcpy(room, memory_.data() + offset, n);
        return n;
    }
    return ReadFully(*io_, file_->fd(), kHistoryFile, room, n, offset);
}

void HistoryReader::FillLine() {
    if (buffer_.empty()) buffer_ = PageAlignedArray<char>(kCarryRoom + blockBytes_);
    std::size_t searched = 0;
    for (;;) {
        const std::size_t held = aheadEnd_ - ahead_;
        if (FindLineEnd(buffer_.data() + ahead_ + searched, held - searched) != nullptr) return;
        if (held >= kLongestHistoryLine || atEnd_) return;
        searched = held;
        // The start of the line goes just before the next block.
        std::memmove(buffer_.data() + kCarryRoom - held, buffer_.data() + ahead_, held);
        const std::size_t got = ReadAt(buffer_.data() + kCarryRoom, blockBytes_, readTo_);
        readTo_ += static_cast<off_t>(got);
        // A file shortened meanwhile ends where it now ends.
        if (got < blockBytes_ || readTo_ >= end_) atEnd_ = true;
        ahead_ = kCarryRoom - held;
        aheadEnd_ = kCarryRoom + got;
        windowFrom_ = windowTo_ = 0;
    }
}

void HistoryReader::ReadHead() {
    number_ = 1;
    if (end_ == 0) return;
    FillLine();
    const std::string_view held(buffer_.data() + ahead_, aheadEnd_ - ahead_);
    const std::size_t lineEnd = held.find('\n');
    if (lineEnd != std::string_view::npos && lineEnd < kLongestHistoryLine) {
        const std::string_view first = held.substr(0, lineEnd);
        head_.ours = IsHistoryHeader(first);
        head_.earlierColumns = IsEarlierHistoryHeader(first);
        Skip(lineEnd + 1);
    } else if (lineEnd == std::string_view::npos && atEnd_ && held.size() < kLongestHistoryLine) {
        // The whole file is its first line.
        head_.tornHeader = IsTornHistoryHeader(held);
        head_.ours = head_.tornHeader || IsHistoryHeader(held);
        Skip(held.size());
    } else {
        head_.ours = false;
    }
    number_ = 2;
    firstLine_ = offset_;
}

void HistoryReader::Skip(std::size_t bytes) {
    const char* from = buffer_.data() + ahead_;
    number_ += static_cast<long>(std::count(from, from + bytes, '\n'));
    ahead_ += bytes;
    offset_ += static_cast<off_t>(bytes);
}

bool HistoryReader::SkipTooLong() {
    for (;;) {
        const std::size_t held = aheadEnd_ - ahead_;
        if (const char* end = FindLineEnd(buffer_.data() + ahead_, held)) {
            Skip(static_cast<std::size_t>(end - (buffer_.data() + ahead_)) + 1);
            return true;
        }
        Skip(held);
        if (atEnd_) return false;
        FillLine();
    }
}

bool HistoryReader::Next(HistoryLineRead& line) {
    if (buffer_.empty()) return false;
    const char* end = FindLineEnd(buffer_.data() + ahead_, aheadEnd_ - ahead_);
    if (end == nullptr) {
        FillLine();
        end = FindLineEnd(buffer_.data() + ahead_, aheadEnd_ - ahead_);
    }
    const std::string_view held(buffer_.data() + ahead_, aheadEnd_ - ahead_);
    if (held.empty()) return false;
    line = HistoryLineRead{};
    line.number = number_;
    line.offset = offset_;
    const std::size_t lineEnd = end == nullptr ? std::string_view::npos : static_cast<std::size_t>(end - held.data());
    if (lineEnd < kLongestHistoryLine) {
        line.bytes = held.substr(0, lineEnd + 1);
        line.content = held.substr(0, lineEnd);
        if (line.content.ends_with('\r')) line.content.remove_suffix(1);
        ++number_;
        ahead_ += lineEnd + 1;
        offset_ += static_cast<off_t>(lineEnd + 1);
        return true;
    }
    if (lineEnd == std::string_view::npos && atEnd_ && held.size() < kLongestHistoryLine) {
        line.bytes = line.content = held;
        line.torn = true;
        Skip(held.size());
        return true;
    }
    // Too long to be held: passed over to its end, which tells whether it
    // is the last line, torn.
    line.tooLong = SkipTooLong();
    line.torn = !line.tooLong;
    return true;
}

std::string_view HistoryReader::WholeLinesAhead() {
    FillLine();
    const char* from = buffer_.data() + ahead_;
    const std::string_view held(from, aheadEnd_ - ahead_);
    const std::size_t last = held.rfind('\n');
    if (last == std::string_view::npos) return {};
    const std::size_t first = held.find('\n');
    if (first >= kLongestHistoryLine) return {};
    return held.substr(0, last + 1);
}

void HistoryReader::Rewind() {
    ahead_ = aheadEnd_ = 0;
    readTo_ = offset_ = firstLine_;
    atEnd_ = readTo_ >= end_;
    number_ = 2;
    windowFrom_ = windowTo_ = 0;
}

std::string_view HistoryReader::LineAt(off_t offset, std::size_t length) {
    if (buffer_.empty()) buffer_ = PageAlignedArray<char>(kCarryRoom + blockBytes_);
    const off_t to = offset + static_cast<off_t>(length);
    if (offset < windowFrom_ || to > windowTo_) {
        // Lines asked for one after the other are read a growing block at
        // a time, as the system reads ahead; one far from the last, alone.
        const bool near = offset >= windowTo_ && offset - windowTo_ < static_cast<off_t>(nextWindow_);
        nextWindow_ = near ? std::min(nextWindow_ * 2, buffer_.size()) : kFirstWindow;
        const std::size_t want = std::min(buffer_.size(), std::max(length, nextWindow_));
        const std::size_t got = ReadAt(buffer_.data(), want, offset);
        if (got < length) throw FatalError{"read", kHistoryFile, 0, "the file was shortened while it was read"};
        windowFrom_ = offset;
        windowTo_ = offset + static_cast<off_t>(got);
        // The lines ahead of Next are read again when it is next called.
        ahead_ = aheadEnd_ = 0;
        readTo_ = offset_;
        atEnd_ = readTo_ >= end_;
    }
    return std::string_view(buffer_.data() + (offset - windowFrom_), length);
}

void HistoryReader::Close() {
    if (file_ != nullptr) file_->Close();
}

}  // namespace vocatrek
