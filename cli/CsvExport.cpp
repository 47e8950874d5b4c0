#include "cli/CsvExport.h"

#include <array>

#include "cli/CsvColumns.h"
#include "cli/LastSent.h"
#include "cli/Utf8Glyphs.h"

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

std::size_t WithoutTrailingBlanks(const char* bytes, std::size_t n) {
    while (n > 0 && bytes[n - 1] == ' ') --n;
    return n;
}

// A field of code page 437 bytes as UTF-8 at out: written plainly first,
// and again in quotes only when one of its bytes asked for them (a
// field rarely does).
char* WriteCp437Field(char* out, const char* bytes, std::size_t n) {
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
    return WriteCp437Field(out, bytes, WithoutTrailingBlanks(bytes, static_cast<std::size_t>(spec.width)));
}

}  // namespace

void AppendCsvField(std::string& out, std::string_view utf8) {
    bool quote = false;
    for (char c : utf8) quote |= kQuoteNeeded[static_cast<unsigned char>(c)];
    if (!quote) {
        out += utf8;
        return;
    }
    out += '"';
    for (char c : utf8) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendCsvHeader(std::string& out) {
    for (const CsvColumnSpec& column : kCsvColumns) {
        if (column.column != CsvColumn::List) out += ',';
        out += column.name;
    }
    out += "\r\n";
}

char* WriteCsvRow(char* out, std::string_view code, const RecordBytes& record) {
    for (const CsvColumnSpec& column : kCsvColumns) {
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
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

void AppendCsvRow(std::string& out, std::string_view code, const RecordBytes& record) {
    char row[kMaxCsvRowBytes];
    out.append(row, static_cast<std::size_t>(WriteCsvRow(row, code, record) - row));
}

}  // namespace vocatrek::cli
