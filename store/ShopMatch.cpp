#include "store/ShopMatch.h"

#include <array>
#include <cstdint>

namespace vocatrek {

namespace {

// Byte -> the byte it is compared as.
constexpr std::array<char, 256> MakeFolding() {
    std::array<char, 256> fold{};
    for (int b = 0; b < 256; ++b) fold[static_cast<std::size_t>(b)] = static_cast<char>(b);
    for (int b = 'a'; b <= 'z'; ++b) fold[static_cast<std::size_t>(b)] = static_cast<char>(b - 'a' + 'A');
    // The accented letters of code page 437 and the plain letter each is
    // read as. æ, Æ and ß have no one plain letter and stay as they are.
    constexpr struct { std::uint8_t byte; char plain; } kAccented[] = {
        {0x80, 'C'}, {0x81, 'U'}, {0x82, 'E'}, {0x83, 'A'}, {0x84, 'A'}, {0x85, 'A'},
        {0x86, 'A'}, {0x87, 'C'}, {0x88, 'E'}, {0x89, 'E'}, {0x8A, 'E'}, {0x8B, 'I'},
        {0x8C, 'I'}, {0x8D, 'I'}, {0x8E, 'A'}, {0x8F, 'A'}, {0x90, 'E'}, {0x93, 'O'},
        {0x94, 'O'}, {0x95, 'O'}, {0x96, 'U'}, {0x97, 'U'}, {0x98, 'Y'}, {0x99, 'O'},
        {0x9A, 'U'}, {0xA0, 'A'}, {0xA1, 'I'}, {0xA2, 'O'}, {0xA3, 'U'}, {0xA4, 'N'},
        {0xA5, 'N'},
    };
    for (const auto& a : kAccented) fold[a.byte] = a.plain;
    return fold;
}

constexpr std::array<char, 256> kFolding = MakeFolding();

char Fold(char c) { return kFolding[static_cast<std::uint8_t>(c)]; }

}  // namespace

std::string FoldForSearch(std::string_view cp437) {
    std::string folded(cp437);
    for (char& c : folded) c = Fold(c);
    return folded;
}

bool ShopMatches(const RecordBytes& record, std::string_view text) {
    if (text.empty()) return true;
    const std::string wanted = FoldForSearch(text);
    for (int f = 0; f < kFieldCount; ++f) {
        const auto field = static_cast<Field>(f);
        if (field == Field::Status) continue;
        if (FoldForSearch(FieldBytes(record, field)).find(wanted) != std::string::npos) return true;
    }
    return false;
}

}  // namespace vocatrek
