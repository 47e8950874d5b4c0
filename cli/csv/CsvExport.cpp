#include "cli/csv/CsvExport.h"

#include <array>
#include <utility>
#include <cstdint>
#include <cstring>

#include "cli/csv/CsvColumns.h"
#include "cli/text/LastSent.h"
#include "text/Utf8Glyphs.h"
#include "text/Words.h"
#include "store/history/HistoryCsv.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vocatrek::cli {

namespace {

// Bytes after which a field must be quoted. The same in code page 437 and
// UTF-8: all four are ASCII, and no byte of a longer UTF-8 sequence is
// one of them.
constexpr std::array<bool, 256> MakeQuoteNeeded() {
    std::array<bool, 256> needed{};
    for (unsigned char c : {',', '"', '\r', '\n'}) needed[c] = true;
    return needed;
}
constexpr std::array<bool, 256> kQuoteNeeded = MakeQuoteNeeded();


constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kTops = 0x8080808080808080ULL;
constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7FULL;

// Word tests, eight bytes at a time, the top bit of a byte saying it is
// one: a byte below n exactly when subtracting n from every byte borrows
// into a top bit the byte did not have (a borrow marks only bytes above a
// true one, so the lowest mark is always right); a byte that is not zero
// exactly when adding 0x7F to its low bits, or its own top bit, sets it.
constexpr std::uint64_t Below(std::uint64_t word, std::uint64_t n) { return (word - kOnes * n) & ~word & kTops; }
constexpr std::uint64_t NotZero(std::uint64_t word) { return (((word & kLows) + kLows) | word) & kTops; }
// Bytes that keep a field from being copied as it is: a top bit (not
// ASCII), a control byte (CR and LF among them), 0x7F, a quote.
constexpr std::uint64_t NotCopied(std::uint64_t word) {
    return (word & kTops) | Below(word, 0x20) | Below(word ^ (kOnes * 0x7F), 1) | Below(word ^ (kOnes * '"'), 1);
}
// The first `bytes` bytes of a word (0 to 8).
constexpr std::uint64_t FirstBytes(std::size_t bytes) { return bytes >= 8 ? ~0ULL : (1ULL << (8 * bytes)) - 1; }

// Every field but Status can be read as 32 bytes from its start without
// leaving its record.
constexpr std::size_t kWordBytes = 32;
constexpr bool WordsStayInTheRecord() {
    for (const FieldSpec& spec : kFieldSpecs)
        if (&spec != &kFieldSpecs[kFieldCount - 1] && spec.offset + static_cast<int>(kWordBytes) > kRecordBytes)
            return false;
    return true;
}
static_assert(WordsStayInTheRecord());

// A field of code page 437 bytes, each its glyph, quoted when it must be.
char* WritePlainOrGlyphs(char* out, const char* bytes, std::size_t n);

char* WriteCp437Field(char* out, const char* bytes, std::size_t n) { return WritePlainOrGlyphs(out, bytes, n); }

// A field read as four words: its trailing blanks found from the last
// word back, and when no byte needs more than a copy (most fields: plain
// ASCII, perhaps a comma), the words copied as they are, in quotes for a
// comma. The words may reach past the field into the next ones of the
// record, and the copy past the field's end into the row's room; only n
// bytes count.
char* WriteWordField(char* out, const char* bytes, std::size_t width) {
    constexpr std::uint64_t kBlanks = kOnes * ' ';
    auto word = [bytes](std::size_t k) {
        std::uint64_t w;
        std::memcpy(&w, bytes + 8 * k, sizeof w);
        return w;
    };
    std::size_t n = 0;
    for (std::size_t k = (width + 7) / 8; k-- > 0;) {
        const std::uint64_t text = NotZero(word(k) ^ kBlanks) & FirstBytes(width - 8 * k);
        if (text != 0) {
            n = 8 * k + static_cast<std::size_t>(63 - __builtin_clzll(text)) / 8 + 1;
            break;
        }
    }
    std::uint64_t copied = 0, comma = 0;
    for (std::size_t k = 0; 8 * k < n; ++k) {
        const std::uint64_t mask = FirstBytes(n - 8 * k);
        const std::uint64_t w = word(k);
        copied |= NotCopied(w) & mask;
        comma |= Below(w ^ (kOnes * ','), 1) & mask;
    }
    if (copied != 0) return WritePlainOrGlyphs(out, bytes, n);
    if (comma == 0) {
        std::memcpy(out, bytes, kWordBytes);
        return out + n;
    }
    *out = '"';
    std::memcpy(out + 1, bytes, kWordBytes);
    out[n + 1] = '"';
    return out + n + 2;
}

// Written plainly first, and again in quotes only when one of its bytes
// asked for them (a field rarely does).
char* WritePlainOrGlyphs(char* out, const char* bytes, std::size_t n) {
    char* start = out;
    bool quote = false;
    for (std::size_t k = 0; k < n; ++k) quote |= kQuoteNeeded[static_cast<unsigned char>(bytes[k])];
    if (!quote) return WriteGlyphs(out, bytes, n, kDataGlyphs);
    out = start;
    *out++ = '"';
    for (std::size_t k = 0; k < n; ++k) {
        if (bytes[k] == '"') *out++ = '"';
        out = WriteGlyphs(out, bytes + k, 1, kDataGlyphs);
    }
    *out++ = '"';
    return out;
}

char* WriteField(char* out, const RecordBytes& record, Field field) {
    const FieldSpec& spec = Spec(field);
    const char* bytes = record.data() + spec.offset;
    const auto width = static_cast<std::size_t>(spec.width);
    if (field != Field::Status) return WriteWordField(out, bytes, width);
    return WriteCp437Field(out, bytes, TrimTrailingBlanks(std::string_view(bytes, width)).size());
}

#if defined(__SSE2__)
// What a record's bytes are, one bit a byte (bit k of the whole is byte
// k), found sixteen bytes at a time: blanks, and bytes that keep a field
// from being copied as it is (not ASCII, control bytes, 0x7F, quotes,
// commas).
struct RecordMasks {
    std::uint64_t blank[4]{}, special[4]{};

    explicit RecordMasks(const RecordBytes& record) {
        // 176 bytes in eleven loads, and the last ten from a load that
        // ends with the record, never past it.
        for (int k = 0; k <= 11; ++k) {
            const int at = k < 11 ? 16 * k : kRecordBytes - 16;
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(record.data() + at));
            // Signed, a byte of 0x80 or more is below 0x20 too.
            const __m128i unusual = _mm_or_si128(
                _mm_or_si128(_mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F))),
                _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8(','))));
            const int shift = k < 11 ? 0 : 176 - at;
            const int bit = k < 11 ? at : 176;
            Put(blank, bit, static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')))) >> shift);
            Put(special, bit, static_cast<unsigned>(_mm_movemask_epi8(unusual)) >> shift);
        }
    }
    static void Put(std::uint64_t (&mask)[4], int bit, std::uint64_t bits) {
        mask[bit / 64] |= bits << (bit % 64);
        if (bit % 64 > 48) mask[bit / 64 + 1] |= bits >> (64 - bit % 64);
    }
    // The bits of width bytes from offset (width at most 32).
    template <int kOffset, int kWidth>
    static std::uint64_t Bits(const std::uint64_t (&mask)[4]) {
        constexpr int kWord = kOffset / 64, kShift = kOffset % 64;
        std::uint64_t bits = mask[kWord] >> kShift;
        if constexpr (kShift > 0) bits |= mask[kWord + 1] << (64 - kShift);
        return bits & ((std::uint64_t{1} << kWidth) - 1);
    }
};

// A field by the record's masks: its trailing blanks, and a copy of its
// bytes (quoted for a comma) when nothing else is needed.
template <Field kField>
char* WriteMaskedField(char* out, const RecordBytes& record, const RecordMasks& masks) {
    constexpr FieldSpec kSpec = Spec(kField);
    const std::uint64_t text = ~RecordMasks::Bits<kSpec.offset, kSpec.width>(masks.blank) &
                               ((std::uint64_t{1} << kSpec.width) - 1);
    const auto n = text == 0 ? std::size_t{0} : static_cast<std::size_t>(64 - __builtin_clzll(text));
    const char* bytes = record.data() + kSpec.offset;
    if ((RecordMasks::Bits<kSpec.offset, kSpec.width>(masks.special) & ((std::uint64_t{1} << n) - 1)) == 0) {
        std::memcpy(out, bytes, kWordBytes);
        return out + n;
    }
    return WriteWordField(out, bytes, static_cast<std::size_t>(kSpec.width));
}

// Column kColumn of the row, its field's place known when compiled.
template <std::size_t kColumn>
char* WriteMaskedColumn(char* out, std::string_view code, const RecordBytes& record, const RecordMasks& masks) {
    constexpr CsvColumnSpec kSpec = kCsvColumns[kColumn];
    if constexpr (kColumn > 0) *out++ = ',';
    if constexpr (kSpec.column == CsvColumn::List) {
        // The code of a state file: two capital letters.
        out[0] = code[0];
        out[1] = code[1];
        return out + 2;
    } else if constexpr (kSpec.column == CsvColumn::LastSent) {
        // Most dates are six digits, and many are blank: both written at
        // once; any other form as its text says.
        const char* parts = record.data() + Spec(Field::LastSent1).offset;
        std::uint64_t word = 0;
        std::memcpy(&word, parts, 6);
        if (word == 0x202020202020ULL) return out;
        // Six digits: every high nibble 3, and no low nibble past 9 (adding
        // 6 to it would carry into the high one).
        constexpr std::uint64_t kHigh = 0xF0F0F0F0F0F0ULL, kLow = 0x0F0F0F0F0F0FULL;
        if ((word & kHigh) == 0x303030303030ULL && (((word & kLow) + 0x060606060606ULL) & kHigh) == 0) {
            const char text[8] = {parts[0], parts[1], '/', parts[2], parts[3], '/', parts[4], parts[5]};
            std::memcpy(out, text, sizeof text);
            return out + sizeof text;
        }
        char date[kLastSentBytes];
        return WriteCp437Field(out, date, LastSentBytes(record, date));
    } else if constexpr (*kSpec.field == Field::Status) {
        return WriteField(out, record, Field::Status);
    } else {
        return WriteMaskedField<*kSpec.field>(out, record, masks);
    }
}

template <std::size_t... kColumns>
char* WriteMaskedRow(char* out, std::string_view code, const RecordBytes& record, std::index_sequence<kColumns...>) {
    const RecordMasks masks(record);
    ((out = WriteMaskedColumn<kColumns>(out, code, record, masks)), ...);
    return out;
}
#endif

// The last column: the Id, which needs no quotes.
char* WriteIdAndLineEnd(char* out, std::string_view id) {
    *out++ = ',';
    std::memcpy(out, id.data(), std::min(id.size(), kCsvIdLength));
    out += std::min(id.size(), kCsvIdLength);
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

static_assert(kCsvColumns.back().column == CsvColumn::Id);

}  // namespace

void AppendCsvField(std::string& out, std::string_view utf8) {
    bool quote = false;
    for (char c : utf8) quote |= kQuoteNeeded[static_cast<unsigned char>(c)];
    if (quote)
        AppendQuotedCsvField(out, utf8);
    else
        out += utf8;
}

void AppendCsvHeader(std::string& out) {
    for (const CsvColumnSpec& column : kCsvColumns) {
        if (column.column != CsvColumn::List) out += ',';
        out += column.name;
    }
    out += "\r\n";
}

char* WriteCsvRow(char* out, std::string_view code, const RecordBytes& record, std::string_view id) {
#if defined(__SSE2__)
    out = WriteMaskedRow(out, code, record, std::make_index_sequence<kCsvColumns.size() - 1>());
    return WriteIdAndLineEnd(out, id);
#endif
    for (const CsvColumnSpec& column : kCsvColumns) {
        if (column.column == CsvColumn::Id) break;
        if (column.column != CsvColumn::List) *out++ = ',';
        if (column.field) {
            out = WriteField(out, record, *column.field);
        } else if (column.column == CsvColumn::List) {
            out = WriteCp437Field(out, code.data(), code.size());
        } else {
            char date[kLastSentBytes];
            out = WriteCp437Field(out, date, LastSentBytes(record, date));
        }
    }
    return WriteIdAndLineEnd(out, id);
}

void AppendCsvRow(std::string& out, std::string_view code, const RecordBytes& record, std::string_view id) {
    char row[kMaxCsvRowBytes];
    out.append(row, static_cast<std::size_t>(WriteCsvRow(row, code, record, id) - row));
}

}  // namespace vocatrek::cli
