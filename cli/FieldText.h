#pragma once
// A record field as text of the command line (UTF-8) and back. Code page
// 437 bytes become their glyphs, except the three control bytes a
// spreadsheet or a mail merge reads as text layout (tab, line feed,
// carriage return), which stay themselves; so a field holding a line
// break is exported as one and imported back as the same bytes.

#include <optional>
#include <string>
#include <string_view>

#include "store/JobShopRecord.h"

namespace vocatrek::cli {

// The field's bytes of the record, trailing blanks removed, as UTF-8.
std::string FieldToUtf8(const RecordBytes& record, Field field);
// Any code page 437 text, trailing blanks removed, as UTF-8.
std::string Cp437TextToUtf8(std::string_view cp437);

// The code page 437 bytes of a UTF-8 text; the first problem when there
// is none: bytes that are not UTF-8, or a character the code page lacks.
struct Cp437Conversion {
    std::string bytes;
    std::optional<std::string> problem;
};
Cp437Conversion Utf8ToCp437Strict(std::string_view utf8);

// The text without its trailing blanks.
std::string_view TrimTrailingBlanks(std::string_view text);

}  // namespace vocatrek::cli
