#include "text/TerminalText.h"

#include "text/Utf8.h"
#include "text/Cp437.h"

namespace vocatrek {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

}  // namespace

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
        else
            AppendUtf8(out, *code);
    }
    return out;
}

}  // namespace vocatrek
