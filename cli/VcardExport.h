#pragma once
// Shops as vCard 3.0 (RFC 2426), the form address books load: one card
// per shop, UTF-8, lines ended by CR LF and folded at 75 octets, with
// backslash, comma, semicolon and line breaks escaped in values.

#include <string>
#include <string_view>

#include "store/JobShopRecord.h"

namespace vocatrek::cli {

// The card of one shop. FN and ORG carry the name (a shop is an
// organisation, so N stays empty); a phone or fax of "None" is left out;
// NOTE holds the attention line, Misc and the last-sent date.
void AppendVcard(std::string& out, const RecordBytes& record);

// A value with \ , ; and line breaks escaped.
std::string EscapeVcardValue(std::string_view utf8);
// One content line, folded so no physical line exceeds 75 octets and no
// UTF-8 sequence is split, each line CR LF ended.
void AppendFoldedLine(std::string& out, std::string_view line);

}  // namespace vocatrek::cli
