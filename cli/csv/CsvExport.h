#pragma once
// Shops as CSV of RFC 4180: UTF-8, lines ended by CR LF, a field quoted
// only when it holds a comma, a quote, CR or LF, quotes doubled. Written
// a field at a time through a byte table: each byte's UTF-8 and whether
// it makes the field need quotes.

#include <cstddef>
#include <string>
#include <string_view>

#include "store/records/JobShopRecord.h"

namespace vocatrek::cli {

// The most bytes one row can take: every byte a three-byte glyph, every
// field quoted, the separators and the line end.
inline constexpr std::size_t kMaxCsvRowBytes = 1024;

// The header row, CR LF ended.
void AppendCsvHeader(std::string& out);
// One row for the shop of state file `code` ("CA"): each field without
// its trailing blanks, LastSent as MM/DD/YY (empty when blank), and last
// the shop's Id (ASCII, at most kCsvIdLength characters; empty: none).
void AppendCsvRow(std::string& out, std::string_view code, const RecordBytes& record, std::string_view id);
// The same row written at out; returns its end. Pre: out has room for
// kMaxCsvRowBytes bytes and code is two letters.
char* WriteCsvRow(char* out, std::string_view code, const RecordBytes& record, std::string_view id);
// One UTF-8 field, quoted when it must be.
void AppendCsvField(std::string& out, std::string_view utf8);

}  // namespace vocatrek::cli
