#include "cli/text/RecordMasks.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VOCATREK_X86 1
#endif

namespace vocatrek::cli {

namespace {

// The one rule every way keeps.
bool IsSpecial(unsigned char b) { return b < 0x20 || b >= 0x7F || b == '"'; }

RecordMasks ByBytes(const RecordBytes& record) {
    RecordMasks masks{};
    for (int k = 0; k < kRecordBytes; ++k) {
        const auto b = static_cast<unsigned char>(record[static_cast<std::size_t>(k)]);
        const std::uint64_t bit = std::uint64_t{1} << (k % 64);
        if (b == ' ') masks.blank[k / 64] |= bit;
        if (b == ',') masks.comma[k / 64] |= bit;
        if (IsSpecial(b)) masks.special[k / 64] |= bit;
        if (b == ';' || b == '\\') masks.cardEscape[k / 64] |= bit;
    }
    return masks;
}

#if defined(VOCATREK_X86)
// 176 bytes in eleven loads, and the last ten from a load that ends with
// the record, never past it. Each load's sixteen bits are shifted into
// their word in registers: bits stored piece by piece and read back as
// words would wait for the stores.
__attribute__((target("sse2"))) RecordMasks BySse2(const RecordBytes& record) {
    std::uint64_t blanks[12], commas[12], specials[12], escapes[12];
#pragma GCC unroll 12
    for (int k = 0; k <= 11; ++k) {
        const int at = k < 11 ? 16 * k : kRecordBytes - 16;
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record.data() + at));
        // Signed, a byte of 0x80 or more is below 0x20 too.
        const __m128i special = _mm_or_si128(
            _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F))),
            _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
        // The last load's first six bytes are the eleventh's last six.
        const int shift = k < 11 ? 0 : 176 - at;
        auto bits = [shift](__m128i found) {
            return std::uint64_t{static_cast<unsigned>(_mm_movemask_epi8(found)) >> shift};
        };
        blanks[k] = bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')));
        commas[k] = bits(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')));
        specials[k] = bits(special);
        escapes[k] =
            bits(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(';')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))));
    }
    RecordMasks masks;
    auto join = [](const std::uint64_t (&parts)[12], std::uint64_t (&words)[3]) {
        for (int w = 0; w < 3; ++w)
            words[w] = parts[4 * w] | parts[4 * w + 1] << 16 | parts[4 * w + 2] << 32 | parts[4 * w + 3] << 48;
    };
    join(blanks, masks.blank);
    join(commas, masks.comma);
    join(specials, masks.special);
    join(escapes, masks.cardEscape);
    return masks;
}

// Three loads, at 0, 64 and 122 (ending with the record); each compare
// gives its 64 bits at once, the last load's shifted past the 6 bytes it
// shares with the second.
__attribute__((target("avx512bw"))) inline void PutAvx512(RecordMasks& masks, const RecordBytes& record, int word,
                                                        int at) {
    const __m512i bytes = _mm512_loadu_si512(record.data() + at);
    const int shift = 64 * word - at;
    const __mmask64 special = _mm512_cmplt_epi8_mask(bytes, _mm512_set1_epi8(0x20)) |
                              _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(0x7F)) |
                              _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('"'));
    masks.blank[word] = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(' ')) >> shift;
    masks.comma[word] = _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(',')) >> shift;
    masks.special[word] = special >> shift;
    masks.cardEscape[word] = (_mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(';')) |
                              _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8('\\'))) >>
                             shift;
}

__attribute__((target("avx512bw"))) RecordMasks ByAvx512(const RecordBytes& record) {
    RecordMasks masks;
    PutAvx512(masks, record, 0, 0);
    PutAvx512(masks, record, 1, 64);
    PutAvx512(masks, record, 2, kRecordBytes - 64);
    return masks;
}
#endif

MaskWay FastestMaskWay() {
    for (const MaskWay way : {MaskWay::Avx512, MaskWay::Sse2})
        if (HasMaskWay(way)) return way;
    return MaskWay::Bytes;
}

}  // namespace

bool HasMaskWay(MaskWay way) {
    switch (way) {
        case MaskWay::Bytes: return true;
#if defined(VOCATREK_X86)
        // The check of AVX-512 asks the system too: its registers must be
        // saved across a switch of threads.
        case MaskWay::Sse2: return __builtin_cpu_supports("sse2");
        case MaskWay::Avx512: return __builtin_cpu_supports("avx512bw");
#else
        case MaskWay::Sse2:
        case MaskWay::Avx512: return false;
#endif
    }
    return false;
}

RecordMasks MasksOf(const RecordBytes& record, MaskWay way) {
    switch (way) {
        case MaskWay::Bytes: break;
#if defined(VOCATREK_X86)
        case MaskWay::Sse2: return BySse2(record);
        case MaskWay::Avx512: return ByAvx512(record);
#else
        case MaskWay::Sse2:
        case MaskWay::Avx512: break;
#endif
    }
    return ByBytes(record);
}

RecordMasks MasksOf(const RecordBytes& record) {
    static const MaskWay kFastest = FastestMaskWay();
    return MasksOf(record, kFastest);
}

}  // namespace vocatrek::cli
