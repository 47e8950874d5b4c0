#pragma once
// Shops as CSV of RFC 4180: UTF-8, lines ended by CR LF, a field quoted
// only when it holds a comma, a quote, CR or LF, quotes doubled.

#include <string>
#include <string_view>

#include "store/JobShopRecord.h"

namespace vocatrek::cli {

// The header row, CR LF ended.
void AppendCsvHeader(std::string& out);
// One row for the shop of state file `code` ("CA"): each field without
// its trailing blanks, LastSent as MM/DD/YY (empty when blank).
void AppendCsvRow(std::string& out, std::string_view code, const RecordBytes& record);
// One field, quoted when it must be.
void AppendCsvField(std::string& out, std::string_view utf8);

}  // namespace vocatrek::cli
