#include "text/Cp437.h"

#include <cstdio>

#include "text/TerminalText.h"
#include "text/Utf8Glyphs.h"
#include "text/Words.h"

namespace vocatrek {

namespace {

constexpr bool KeptAsItself(char32_t code) { return code == '\t' || code == '\n' || code == '\r'; }

constexpr bool IsControlByte(std::uint8_t byte) { return byte < 0x20 || byte == 0x7F; }

}  // namespace

std::string Cp437ToUtf8(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size() * 2);
    for (char c : cp437) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
    return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::optional<char32_t> code = DecodeUtf8Strict(utf8, i);
        if (!code) continue;
        if (auto byte = UnicodeToCp437(*code)) out.push_back(static_cast<char>(*byte));
    }
    return out;
}

std::string Cp437TextToUtf8(std::string_view cp437) {
    const std::string_view text = TrimTrailingBlanks(cp437);
    std::string out(text.size() * kMaxGlyphBytes, '\0');
    char* end = WriteGlyphs(out.data(), text.data(), text.size(), kDataGlyphs);
    out.resize(static_cast<std::size_t>(end - out.data()));
    return out;
}

Cp437Problem Utf8ToCp437Into(std::string_view utf8, std::string& bytes, char32_t& character, ControlGlyphs controls) {
    std::size_t i = 0;
    while (i < utf8.size()) {
        // A run of printable ASCII, its own bytes, at once.
        std::size_t plain = i;
        while (plain < utf8.size() && static_cast<unsigned char>(utf8[plain]) >= 0x20 &&
               static_cast<unsigned char>(utf8[plain]) < 0x7F)
            ++plain;
        bytes.append(utf8.data() + i, plain - i);
        i = plain;
        if (i == utf8.size()) break;
        const std::optional<char32_t> code = DecodeUtf8Strict(utf8, i);
        if (!code) return Cp437Problem::NotUtf8;
        if (KeptAsItself(*code)) {
            bytes.push_back(static_cast<char>(*code));
            continue;
        }
        const auto byte = UnicodeToCp437(*code);
        if (!byte || *code < 0x20 || *code == 0x7F) {
            // A C0 control other than the three of the layout is no
            // glyph of the code page either.
            character = *code;
            return Cp437Problem::NotInCodePage;
        }
        if (controls == ControlGlyphs::Refused && IsControlByte(*byte)) {
            character = *code;
            return Cp437Problem::ControlByte;
        }
        bytes.push_back(static_cast<char>(*byte));
    }
    return Cp437Problem::None;
}

Cp437Conversion Utf8ToCp437Strict(std::string_view utf8, ControlGlyphs controls) {
    Cp437Conversion result;
    result.bytes.reserve(utf8.size());
    result.problem = Utf8ToCp437Into(utf8, result.bytes, result.character, controls);
    return result;
}

std::string DescribeProblem(const Cp437Conversion& conversion) {
    if (conversion.problem == Cp437Problem::NotUtf8) return "bytes that are not UTF-8";
    char number[16];
    std::snprintf(number, sizeof number, "U+%04X", static_cast<unsigned>(conversion.character));
    // A control character is shown by its number alone: its glyph would
    // be one the code page has (ESC as the arrow), which reads as nonsense.
    if (conversion.character < 0x20 || conversion.character == 0x7F)
        return std::string("a control character (") + number + "), which no field holds";
    std::string character;
    AppendUtf8(character, conversion.character);
    const std::string shown = "the character \"" + TerminalText(character) + "\" (" + number + ")";
    if (conversion.problem == Cp437Problem::ControlByte)
        return shown + ", which code page 437 has only as a control byte, and no field holds one";
    return shown + ", which code page 437 does not have";
}

}  // namespace vocatrek
