#include "cli/output/CharsetOutput.h"

#include "platform/terminal/TerminalSettings.h"
#include "text/TerminalText.h"

namespace vocatrek::cli {

namespace {

// The bytes at the end of text that begin a character whose last bytes
// have not come yet: a lead byte of a sequence of n bytes followed by
// fewer than n - 1 continuation bytes. 0 when text ends with a whole
// character (or with bytes that are no UTF-8 whatever follows).
std::size_t UnfinishedTail(std::string_view text) {
    std::size_t continuation = 0;
    while (continuation < 3 && continuation < text.size() &&
           (static_cast<unsigned char>(text[text.size() - 1 - continuation]) & 0xC0) == 0x80)
        ++continuation;
    if (continuation == text.size()) return 0;
    const auto lead = static_cast<unsigned char>(text[text.size() - 1 - continuation]);
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : (lead & 0xF0) == 0xE0         ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                               : 0;
    return length > continuation + 1 ? continuation + 1 : 0;
}

}  // namespace

TerminalCharset PrintedCharset(const EnvironmentLookup& getenv, bool ascii) {
    return ascii ? TerminalCharset::Ascii : ReadTerminalCharset(getenv);
}

int CharsetStreamBuf::error() const { return StreamWriteError(target_); }

bool CharsetStreamBuf::Send(std::string_view utf8) {
    const std::string converted = InTerminalCharset(utf8, set_);
    target_.write(converted.data(), static_cast<std::streamsize>(converted.size()));
    return static_cast<bool>(target_);
}

std::streamsize CharsetStreamBuf::xsputn(const char* bytes, std::streamsize n) {
    std::string_view piece(bytes, static_cast<std::size_t>(n));
    if (!unfinished_.empty()) {
        // The character begun before is finished by the first bytes here
        // (or found to be none).
        unfinished_.append(piece);
        const std::string joined = std::move(unfinished_);
        unfinished_.clear();
        const std::size_t tail = UnfinishedTail(joined);
        unfinished_.assign(joined, joined.size() - tail, tail);
        return Send(std::string_view(joined).substr(0, joined.size() - tail)) ? n : 0;
    }
    const std::size_t tail = UnfinishedTail(piece);
    unfinished_.assign(piece.substr(piece.size() - tail));
    return Send(piece.substr(0, piece.size() - tail)) ? n : 0;
}

CharsetStreamBuf::int_type CharsetStreamBuf::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

int CharsetStreamBuf::sync() { return target_.flush() ? 0 : -1; }

void CharsetStreamBuf::Finish() {
    // A character whose end never came is one that is not there: "?".
    if (!unfinished_.empty()) {
        unfinished_.clear();
        Send("?");
    }
    target_.flush();
}

CharsetStream::CharsetStream(std::ostream& target, TerminalCharset set) : target_(target) {
    if (set == TerminalCharset::Utf8) return;
    buffer_.emplace(target, set);
    converted_.emplace(&*buffer_);
}

void CharsetStream::Finish() {
    if (buffer_) buffer_->Finish();
    else target_.flush();
}

}  // namespace vocatrek::cli
