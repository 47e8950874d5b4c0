#include "text/TerminalText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include "text/Utf8.h"
#include "text/Cp437.h"

namespace vocatrek {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Unicode 15.1's general category Cf, and the two separators (Zl, Zp),
// as ranges in order.
constexpr std::array<std::pair<char32_t, char32_t>, 21> kInvisibleFormats = {{
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},
    {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
    {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},
    {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD},
    {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
}};

void AppendCodePoint(std::string& out, char32_t code) {
    constexpr char kHex[] = "0123456789ABCDEF";
    char digits[8];
    int n = 0;
    do {
        digits[n++] = kHex[code & 0xF];
        code >>= 4;
    } while (code != 0 || n < 4);
    out += "<U+";
    while (n > 0) out.push_back(digits[--n]);
    out.push_back('>');
}

}  // namespace

bool IsInvisibleFormat(char32_t code) {
    const auto after = std::upper_bound(kInvisibleFormats.begin(), kInvisibleFormats.end(), code,
                                        [](char32_t c, const auto& range) { return c < range.first; });
    return after != kInvisibleFormats.begin() && code <= std::prev(after)->second;
}

std::string TerminalText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            out.push_back(static_cast<char>(byte));
            ++at;
            continue;
        }
        const std::optional<char32_t> code = DecodeUtf8Strict(utf8, at);
        if (!code || (*code >= 0x80 && *code < 0xA0))
            AppendUtf8(out, kReplacement);
        else if (*code < 0x20 || *code == 0x7F)
            AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(*code)));
        else if (IsInvisibleFormat(*code))
            AppendCodePoint(out, *code);
        else
            AppendUtf8(out, *code);
    }
    return out;
}

std::string InTerminalCharset(std::string_view utf8, TerminalCharset set) {
    if (set == TerminalCharset::Utf8) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        // ASCII, nearly all of what the commands print, is itself in every
        // set: its runs are copied whole, found eight bytes at a time.
        std::size_t ascii = at;
        for (std::uint64_t word; ascii + 8 <= utf8.size(); ascii += 8) {
            std::memcpy(&word, utf8.data() + ascii, sizeof word);
            if ((word & 0x8080808080808080ULL) != 0) break;
        }
        while (ascii < utf8.size() && static_cast<unsigned char>(utf8[ascii]) < 0x80) ++ascii;
        out.append(utf8, at, ascii - at);
        at = ascii;
        if (at == utf8.size()) break;
        const std::optional<char32_t> code = DecodeUtf8Strict(utf8, at);
        if (!code) {
            out.push_back('?');
        } else if (*code < 0x20 || *code == 0x7F) {
            out.push_back(static_cast<char>(*code));
        } else {
            const std::optional<std::uint8_t> own = NarrowByte(*code, set);
            out.push_back(static_cast<char>(own ? *own : static_cast<std::uint8_t>(NearestAscii(*code))));
        }
    }
    return out;
}

}  // namespace vocatrek
