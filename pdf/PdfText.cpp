#include "pdf/PdfText.h"

#include "text/Utf8.h"

namespace vocatrek {

std::string DrawableText(std::string_view text, Tabs tabs) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::optional<char32_t> c = DecodeUtf8Strict(text, at);
        if (!c) {
            AppendUtf8(out, U'\uFFFD');
        } else if (*c == '\t' && tabs == Tabs::Kept) {
            out += '\t';
        } else if (*c < 0x20 || (*c >= 0x7F && *c <= 0x9F)) {
            out += ' ';
        } else {
            AppendUtf8(out, *c);
        }
    }
    return out;
}

}  // namespace vocatrek
