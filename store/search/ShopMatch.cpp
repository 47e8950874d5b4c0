#include "store/search/ShopMatch.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A block of records is one run of bytes.
static_assert(sizeof(RecordBytes) == kRecordBytes);

constexpr std::array<char, 256> kFolding = MakeFolding();

char Fold(char c) { return kFolding[static_cast<std::uint8_t>(c)]; }

// Byte offset within a record -> the field it belongs to (the Status
// byte included, which no match may touch).
constexpr std::array<std::uint8_t, kRecordBytes> MakeFieldOfOffset() {
    std::array<std::uint8_t, kRecordBytes> field{};
    for (int f = 0; f < kFieldCount; ++f)
        for (int k = 0; k < kFieldSpecs[static_cast<std::size_t>(f)].width; ++k)
            field[static_cast<std::size_t>(kFieldSpecs[static_cast<std::size_t>(f)].offset + k)] =
                static_cast<std::uint8_t>(f);
    return field;
}

constexpr std::array<std::uint8_t, kRecordBytes> kFieldOfOffset = MakeFieldOfOffset();
constexpr std::size_t kStatusOffset = static_cast<std::size_t>(kFieldSpecs[kFieldCount - 1].offset);

// The widest field: no longer text can be found.
constexpr std::size_t kWidestField = 32;

}  // namespace

std::string FoldForSearch(std::string_view cp437) {
    std::string folded(cp437);
    for (char& c : folded) c = Fold(c);
    return folded;
}

void FoldForSearch(std::string_view cp437, char* out) {
    for (const char c : cp437) *out++ = Fold(c);
}

ShopSearch::ShopSearch(std::string_view cp437) : folded_(FoldForSearch(cp437)) {
    const std::size_t m = folded_.size();
    if (m == 0 || m > kWidestField) return;
    // By folded byte first, then spread to every byte that folds to it.
    std::array<std::uint8_t, 256> byFolded;
    byFolded.fill(static_cast<std::uint8_t>(m));
    for (std::size_t k = 0; k + 1 < m; ++k)
        byFolded[static_cast<std::uint8_t>(folded_[k])] = static_cast<std::uint8_t>(m - 1 - k);
    for (int b = 0; b < 256; ++b) {
        const char folded = kFolding[static_cast<std::size_t>(b)];
        skip_[static_cast<std::size_t>(b)] = byFolded[static_cast<std::uint8_t>(folded)];
        if (folded == folded_.front()) firstBytes_ += static_cast<char>(b);
        if (folded == folded_.back()) lastBytes_ += static_cast<char>(b);
    }
}

std::size_t ShopSearch::NextPlace(const char* bytes, std::size_t n, std::size_t at) const {
    const std::size_t m = folded_.size();
    auto matchesAt = [&](std::size_t place) {
        for (std::size_t k = 0; k < m; ++k)
            if (Fold(bytes[place + k]) != folded_[k]) return false;
        return true;
    };
#if defined(__SSE2__)
    // Sixteen places at a time: where the first byte and the last byte of
    // the text both stand (each as any byte that folds to it), the whole
    // text is compared.
    auto anyOf = [](__m128i block, const std::string& set) {
        __m128i hit = _mm_setzero_si128();
        for (const char c : set) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, _mm_set1_epi8(c)));
        return hit;
    };
    while (at + m - 1 + 16 <= n) {
        const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
        const __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at + m - 1));
        auto candidates = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(anyOf(first, firstBytes_), anyOf(last, lastBytes_))));
        while (candidates != 0) {
            const auto k = static_cast<std::size_t>(__builtin_ctz(candidates));
            if (matchesAt(at + k)) return at + k;
            candidates &= candidates - 1;
        }
        at += 16;
    }
#endif
    // The rest (or everything, without those instructions): Horspool's
    // search through the folding.
    const char last = folded_[m - 1];
    while (at + m <= n) {
        const char tail = bytes[at + m - 1];
        if (Fold(tail) == last && matchesAt(at)) return at;
        at += skip_[static_cast<std::uint8_t>(tail)];
    }
    return n;
}

bool ShopSearch::InOneField(std::size_t offset) const {
    const std::size_t end = offset + folded_.size() - 1;
    return end < kStatusOffset && kFieldOfOffset[offset] == kFieldOfOffset[end];
}

bool ShopSearch::Matches(const RecordBytes& record) const {
    if (folded_.empty()) return true;
    if (folded_.size() > kWidestField) return false;
    for (std::size_t at = 0;; ++at) {
        at = NextPlace(record.data(), kStatusOffset, at);
        if (at == kStatusOffset) return false;
        if (InOneField(at)) return true;
    }
}

std::size_t ShopSearch::NextFound(std::span<const RecordBytes> records, std::size_t from) const {
    const std::size_t count = records.size();
    if (folded_.empty()) {
        while (from < count && MarkedDeleted(records[from])) ++from;
        return from;
    }
    if (folded_.size() > kWidestField || from >= count) return count;
    // The block's records lie one after the other: the text is looked
    // for through all of them at once, and a place is kept only when it
    // lies inside one field of a record not marked deleted.
    const char* bytes = records.data()->data();
    const std::size_t n = count * kRecordBytes;
    std::size_t at = from * kRecordBytes;
    while (true) {
        at = NextPlace(bytes, n, at);
        if (at == n) return count;
        const std::size_t record = at / kRecordBytes;
        if (MarkedDeleted(records[record])) {
            at = (record + 1) * kRecordBytes;
            continue;
        }
        if (InOneField(at % kRecordBytes)) return record;
        ++at;
    }
}

bool ShopMatches(const RecordBytes& record, std::string_view text) { return ShopSearch(text).Matches(record); }

}  // namespace vocatrek
