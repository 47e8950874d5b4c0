#include "cli/FieldText.h"

#include <cstdio>

#include "cli/TerminalText.h"
#include "cli/Utf8.h"
#include "cli/Utf8Glyphs.h"
#include "platform/Cp437.h"

namespace vocatrek::cli {

namespace {

constexpr bool KeptAsItself(char32_t code) { return code == '\t' || code == '\n' || code == '\r'; }

// Asked of the code page byte, not of the character typed: ☺ is U+263A, far from the control
// range, yet its byte is 0x01.
constexpr bool IsControlByte(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

std::string_view TrimTrailingBlanks(std::string_view text) {
    // Only spaces count as blanks. For "AB" and two spaces, end is 1 and two bytes are kept; text
    // that is empty or all spaces gives npos and so an empty view.
    const auto end = text.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

std::string Cp437TextToUtf8(std::string_view cp437) {
    const std::string_view text = TrimTrailingBlanks(cp437);
    // Room for the longest glyph at every byte, since WriteGlyphs writes through a bare pointer;
    // the string is then cut to the end it returns.
    std::string out(text.size() * kMaxGlyphBytes, '\0');
    char* end = WriteGlyphs(out.data(), text.data(), text.size(), kDataGlyphs);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

std::string FieldToUtf8(const RecordBytes& record, Field field) {
    return Cp437TextToUtf8(FieldBytes(record, field));
}

Cp437Conversion Utf8ToCp437Strict(std::string_view utf8, ControlGlyphs controls) {
    Cp437Conversion result;
    result.bytes.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto first = static_cast<unsigned char>(utf8[i]);
        if (first >= 0x20 && first < 0x7F) {
            result.bytes.push_back(static_cast<char>(first));
            ++i;
            continue;
        }
        const std::optional<char32_t> code = DecodeUtf8Strict(utf8, i);
        if (!code) {
            result.problem = Cp437Problem::NotUtf8;
            return result;
        }
        if (KeptAsItself(*code)) {
            result.bytes.push_back(static_cast<char>(*code));
            continue;
        }
        const auto byte = UnicodeToCp437(*code);
        if (!byte || *code < 0x20 || *code == 0x7F) {
            // A C0 control other than the three of the layout is no
            // glyph of the code page either.
            result.problem = Cp437Problem::NotInCodePage;
            result.character = *code;
            return result;
        }
        if (controls == ControlGlyphs::Refused && IsControlByte(*byte)) {
            result.problem = Cp437Problem::ControlByte;
            result.character = *code;
            return result;
        }
        result.bytes.push_back(static_cast<char>(*byte));
    }
    return result;
}

std::string DescribeProblem(const Cp437Conversion& conversion) {
    if (conversion.problem == Cp437Problem::NotUtf8) return "bytes that are not UTF-8";
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(conversion.character));
    std::string character;
    AppendUtf8(character, conversion.character);
    const std::string shown = "the character \"" + TerminalText(character) + "\" (" + number + ")";
    if (conversion.problem == Cp437Problem::ControlByte)
        return shown + ", which code page 437 has only as a control byte, and no field holds one";
    return shown + ", which code page 437 does not have";
}

}  // namespace vocatrek::cli
