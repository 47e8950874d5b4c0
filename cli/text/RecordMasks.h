#pragma once
// What each byte of a record is, one bit a byte (bit k % 64 of word
// k / 64 stands for byte k): a blank; a comma; a byte that keeps a field
// from being copied as it is into text of the data formats (not ASCII, a
// control byte, 0x7F, a quote); a semicolon or backslash, which a vCard
// value escapes besides commas and line breaks. A field's trailing
// blanks, and whether it needs more than a copy (into CSV, into a card),
// are then a few operations on its bits. Found 64 bytes at a time where the processor has AVX-512BW, else
// 16 at a time (SSE2), else a byte at a time; every way gives the same
// masks.

#include <cstddef>
#include <cstdint>

#include "store/records/JobShopRecord.h"

namespace vocatrek::cli {

struct RecordMasks {
    // 186 bits in three words; the last six bits of the third are zero.
    std::uint64_t blank[3], comma[3], special[3], cardEscape[3];

    // The bits of width bytes from offset, the first byte's lowest.
    template <int kOffset, int kWidth>
    static std::uint64_t Bits(const std::uint64_t (&mask)[3]) {
        constexpr int kWord = kOffset / 64, kShift = kOffset % 64;
        static_assert(kWidth <= 32 && kOffset + kWidth <= kRecordBytes);
        std::uint64_t bits = mask[kWord] >> kShift;
        if constexpr (kShift + kWidth > 64) bits |= mask[kWord + 1] << (64 - kShift);
        return bits & ((std::uint64_t{1} << kWidth) - 1);
    }
};

// Every field but Status can be read as this many bytes from its start
// without leaving its record: a field is copied that many bytes at once,
// only its own counting.
inline constexpr std::size_t kFieldCopyBytes = 32;
constexpr bool FieldCopiesStayInTheRecord() {
    for (const FieldSpec& spec : kFieldSpecs)
        if (&spec != &kFieldSpecs[kFieldCount - 1] && spec.offset + static_cast<int>(kFieldCopyBytes) > kRecordBytes)
            return false;
    return true;
}
static_assert(FieldCopiesStayInTheRecord());

// How many bytes of the field are left without its trailing blanks.
template <Field kField>
std::size_t TextBytes(const RecordMasks& masks) {
    constexpr FieldSpec kSpec = Spec(kField);
    constexpr std::uint64_t kAll = (std::uint64_t{1} << kSpec.width) - 1;
    const std::uint64_t text = ~RecordMasks::Bits<kSpec.offset, kSpec.width>(masks.blank) & kAll;
    return text == 0 ? 0 : static_cast<std::size_t>(64 - __builtin_clzll(text));
}

// Whether one of the field's first n bytes is marked in mask.
template <Field kField>
bool AnyMarked(const std::uint64_t (&mask)[3], std::size_t n) {
    constexpr FieldSpec kSpec = Spec(kField);
    return (RecordMasks::Bits<kSpec.offset, kSpec.width>(mask) & ((std::uint64_t{1} << n) - 1)) != 0;
}

// The ways masks can be found; Bytes is always there.
enum class MaskWay { Bytes, Sse2, Avx512 };
// Whether this processor (and its system) has way.
bool HasMaskWay(MaskWay way);

// By the fastest way this processor has (asked once).
RecordMasks MasksOf(const RecordBytes& record);
// By way. Pre: HasMaskWay(way).
RecordMasks MasksOf(const RecordBytes& record, MaskWay way);

}  // namespace vocatrek::cli
