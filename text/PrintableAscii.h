#pragma once
// Whether a text is printable ASCII (every byte 0x20 to 0x7E): such a
// text is its own code page 437 bytes and its own UTF-8, so the readers
// of the history take its fields as they stand and the log writes its
// lines as they are. Sixteen bytes at a time where the processor can, as
// every line of a long history is looked at here.

#include <cstddef>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vocatrek {

inline bool IsPrintableAscii(std::string_view text) {
    std::size_t at = 0;
    const char* const data = text.data();
#if defined(__SSE2__)
    // A byte moved by 0x60 is printable exactly when, as a signed byte, it
    // is at most 0x7E + 0x60 (-34): 0x20 becomes -128, the lowest.
    const __m128i shift = _mm_set1_epi8(0x60), most = _mm_set1_epi8(-34);
    __m128i other = _mm_setzero_si128();
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        other = _mm_or_si128(other, _mm_cmpgt_epi8(_mm_add_epi8(bytes, shift), most));
    }
    if (_mm_movemask_epi8(other) != 0) return false;
#endif
    unsigned rest = 0;
    for (; at < text.size(); ++at) rest |= static_cast<unsigned>(static_cast<unsigned char>(data[at]) - 0x20U > 0x5EU);
    return rest == 0;
}

}  // namespace vocatrek
