#include "cli/csv/CsvExport.h"

#include <array>
#include <utility>
#include <cstdint>
#include <cstring>

#include "cli/csv/CsvColumns.h"
#include "cli/text/RecordMasks.h"
#include "cli/text/LastSent.h"
#include "text/Utf8Glyphs.h"
#include "store/history/HistoryCsv.h"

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

// A field of code page 437 bytes, each its glyph: written plainly first,
// and again in quotes only when one of its bytes asked for them (a field
// rarely does).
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

// A field by the record's masks: its trailing blanks, and when no byte
// needs more than a copy (most fields: plain ASCII, perhaps a comma), its
// bytes copied as they are, in quotes for a comma. The copy takes 32
// bytes, which may reach past the field into the next ones of the record
// and past its end into the row's room; only n bytes count.
template <Field kField>
char* WriteMaskedField(char* out, const RecordBytes& record, const RecordMasks& masks) {
    const std::size_t n = TextBytes<kField>(masks);
    const char* bytes = record.data() + Spec(kField).offset;
    if (AnyMarked<kField>(masks.special, n)) return WritePlainOrGlyphs(out, bytes, n);
    if (!AnyMarked<kField>(masks.comma, n)) {
        std::memcpy(out, bytes, kFieldCopyBytes);
        return out + n;
    }
    *out = '"';
    std::memcpy(out + 1, bytes, kFieldCopyBytes);
    out[n + 1] = '"';
    return out + n + 2;
}

// Status, one byte: nothing when blank, itself when plain.
char* WriteStatus(char* out, const RecordBytes& record, const RecordMasks& masks) {
    constexpr int kAt = Spec(Field::Status).offset;
    const std::uint64_t bit = std::uint64_t{1} << (kAt % 64);
    if ((masks.blank[kAt / 64] & bit) != 0) return out;
    if (((masks.special[kAt / 64] | masks.comma[kAt / 64]) & bit) == 0) {
        *out = record[kAt];
        return out + 1;
    }
    return WritePlainOrGlyphs(out, record.data() + kAt, 1);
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
        // One load of eight bytes, the two after the parts masked off: six
        // bytes copied into a word would be read back before the stores
        // reach it, which stalls the load.
        static_assert(Spec(Field::LastSent1).offset + 8 <= kRecordBytes);
        std::uint64_t word;
        std::memcpy(&word, parts, sizeof word);
        word &= 0xFFFFFFFFFFFFULL;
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
        return WritePlainOrGlyphs(out, date, LastSentBytes(record, date));
    } else if constexpr (*kSpec.field == Field::Status) {
        return WriteStatus(out, record, masks);
    } else {
        return WriteMaskedField<*kSpec.field>(out, record, masks);
    }
}

template <std::size_t... kColumns>
char* WriteMaskedRow(char* out, std::string_view code, const RecordBytes& record, std::index_sequence<kColumns...>) {
    const RecordMasks masks = MasksOf(record);
    ((out = WriteMaskedColumn<kColumns>(out, code, record, masks)), ...);
    return out;
}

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
    out = WriteMaskedRow(out, code, record, std::make_index_sequence<kCsvColumns.size() - 1>());
    return WriteIdAndLineEnd(out, id);
}

void AppendCsvRow(std::string& out, std::string_view code, const RecordBytes& record, std::string_view id) {
    char row[kMaxCsvRowBytes];
    out.append(row, static_cast<std::size_t>(WriteCsvRow(row, code, record, id) - row));
}

}  // namespace vocatrek::cli
