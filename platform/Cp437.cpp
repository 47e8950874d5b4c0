/*
 * Converts whole texts between code page 437 and UTF-8 one character at a time, using the header's
 * table and decoder.
 */
#include "platform/Cp437.h"

namespace vocatrek {

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        // For U+00E8, 0xE8 >> 6 is 3 and the low six bits are 0x28, which gives 0xC3 0xA8.
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

std::string Cp437ToUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size() * 2);
    // The cast matters where char is signed: 0x8A would become a negative value.
    for (char c : cp437) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
    return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        // i moves on by at least one byte even for a malformed sequence, so the loop ends.
        char32_t code = detail::DecodeUtf8(utf8.data(), utf8.size(), i);
        if (auto byte = UnicodeToCp437(code)) out.push_back(static_cast<char>(*byte));
    }
    return out;
}

}  // namespace vocatrek
