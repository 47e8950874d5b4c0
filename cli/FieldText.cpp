#include "cli/FieldText.h"

#include <cstdio>

#include "platform/Cp437.h"

namespace vocatrek::cli {

namespace {

constexpr bool KeptAsItself(unsigned char byte) {
    return byte == '\t' || byte == '\n' || byte == '\r';
}

}  // namespace

std::string_view TrimTrailingBlanks(std::string_view text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

std::string Cp437TextToUtf8(std::string_view cp437) {
    std::string out;
    for (char c : TrimTrailingBlanks(cp437)) {
        const auto byte = static_cast<unsigned char>(c);
        AppendUtf8(out, KeptAsItself(byte) ? char32_t{byte} : Cp437ToUnicode(byte));
    }
    return out;
}

std::string FieldToUtf8(const RecordBytes& record, Field field) {
    return Cp437TextToUtf8(FieldBytes(record, field));
}

Cp437Conversion Utf8ToCp437Strict(std::string_view utf8) {
    Cp437Conversion result;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t at = i;
        const char32_t code = detail::DecodeUtf8(utf8.data(), utf8.size(), i);
        if (code == 0xFFFD && utf8.substr(at, 3) != "\xEF\xBF\xBD") {
            result.problem = "bytes that are not UTF-8";
            return result;
        }
        if (code < 0x80 && KeptAsItself(static_cast<unsigned char>(code))) {
            result.bytes.push_back(static_cast<char>(code));
            continue;
        }
        const auto byte = UnicodeToCp437(code);
        if (!byte) {
            char name[32];
            std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
            result.problem = std::string("the character ") + name + " is not in code page 437";
            return result;
        }
        result.bytes.push_back(static_cast<char>(*byte));
    }
    return result;
}

}  // namespace vocatrek::cli
