#pragma once
// A record field as text of the command line (UTF-8). Code page 437
// bytes become their glyphs, except the three control bytes a spreadsheet
// or a mail merge reads as text layout (tab, line feed, carriage return),
// which stay themselves in the data formats. The conversions of any text
// are the text library's (text/Cp437.h).

#include <string>

#include "store/records/JobShopRecord.h"
#include "text/Cp437.h"
#include "text/Words.h"

namespace vocatrek::cli {

// The field's bytes of the record, trailing blanks removed, as UTF-8.
std::string FieldToUtf8(const RecordBytes& record, Field field);

}  // namespace vocatrek::cli
