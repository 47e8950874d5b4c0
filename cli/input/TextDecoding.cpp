#include "cli/input/TextDecoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/FatalError.h"

namespace vocatrek::cli {

namespace {

constexpr std::size_t kInputBytes = 64 * 1024;
const auto kNoConversion = reinterpret_cast<iconv_t>(-1);

struct ByteOrderMark {
    std::string_view bytes;
    const char* encoding;
};
constexpr ByteOrderMark kMarks[] = {
    {"\xEF\xBB\xBF", "UTF-8"},
    {"\xFF\xFE", "UTF-16LE"},
    {"\xFE\xFF", "UTF-16BE"},
};

bool IsUtf8Name(const std::string& name) {
    std::string lowered;
    for (char c : name)
        if (c != '-' && c != '_') lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered == "utf8";
}

}  // namespace

bool KnownEncoding(const std::string& name) {
    const iconv_t cd = ::iconv_open("UTF-8", name.c_str());
    if (cd == kNoConversion) return false;
    ::iconv_close(cd);
    return true;
}

std::optional<std::string> TextToUtf8(std::string_view bytes, const std::string& encoding) {
    if (!KnownEncoding(encoding)) return std::nullopt;
    TextSource source(bytes);
    Utf8Text text(source, encoding);
    std::string out;
    char piece[4096];
    while (const std::size_t got = text.Read(piece, sizeof piece)) out.append(piece, got);
    if (text.invalid()) return std::nullopt;
    return out;
}

Utf8Text::Utf8Text(ByteSource& source, std::string encoding)
    : source_(source), encoding_(encoding.empty() ? "UTF-8" : std::move(encoding)), input_(new char[kInputBytes]) {}

Utf8Text::~Utf8Text() {
    if (iconv_ != nullptr) ::iconv_close(static_cast<iconv_t>(iconv_));
}

std::size_t Utf8Text::Fill() {
    if (ended_) return 0;
    if (inputStart_ > 0) {
        std::memmove(input_.get(), input_.get() + inputStart_, inputEnd_ - inputStart_);
        inputEnd_ -= inputStart_;
        inputStart_ = 0;
    }
    const std::size_t got = source_.Read(input_.get() + inputEnd_, kInputBytes - inputEnd_);
    if (got == 0) ended_ = true;
    inputEnd_ += got;
    return got;
}

void Utf8Text::Start() {
    started_ = true;
    // Enough of the start for the longest mark.
    while (inputEnd_ < 3 && Fill() > 0) {
    }
    const std::string_view start(input_.get(), inputEnd_);
    for (const ByteOrderMark& mark : kMarks) {
        if (start.starts_with(mark.bytes)) {
            inputStart_ = mark.bytes.size();
            encoding_ = mark.encoding;
            break;
        }
    }
    if (IsUtf8Name(encoding_)) return;
    const iconv_t cd = ::iconv_open("UTF-8", encoding_.c_str());
    if (cd == kNoConversion) throw FatalError{"read", encoding_, errno, {}};
    iconv_ = cd;
    converting_ = true;
}

std::size_t Utf8Text::Read(char* buffer, std::size_t n) {
    if (!started_) Start();
    if (invalid_) return 0;
    while (true) {
        if (inputStart_ == inputEnd_ && Fill() == 0) {
            if (!converting_) return 0;
            // The end: a sequence cut off by it is not text.
            return 0;
        }
        if (!converting_) {
            const std::size_t count = std::min(n, inputEnd_ - inputStart_);
            std::memcpy(buffer, input_.get() + inputStart_, count);
            inputStart_ += count;
            return count;
        }
        char* in = input_.get() + inputStart_;
        std::size_t inLeft = inputEnd_ - inputStart_;
        char* out = buffer;
        std::size_t outLeft = n;
        const std::size_t done = ::iconv(static_cast<iconv_t>(iconv_), &in, &inLeft, &out, &outLeft);
        const int error = done == static_cast<std::size_t>(-1) ? errno : 0;
        inputStart_ = static_cast<std::size_t>(in - input_.get());
        const auto produced = static_cast<std::size_t>(out - buffer);
        if (error == EILSEQ) {
            invalid_ = true;
            return produced;
        }
        if (error == EINVAL) {
            // A sequence cut by the end of what was read: more is read,
            // unless this is the end of the input.
            if (produced > 0) return produced;
            if (Fill() == 0) {
                invalid_ = true;
                return 0;
            }
            continue;
        }
        if (produced > 0) return produced;
        // E2BIG with nothing produced cannot happen for n >= 4.
        if (error == E2BIG) return 0;
    }
}

}  // namespace vocatrek::cli
