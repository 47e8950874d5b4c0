#pragma once
// Shops as vCard 3.0 (RFC 2426), the form address books load: one card
// per shop, UTF-8, lines ended by CR LF and folded at 75 octets, with
// backslash, comma, semicolon and line breaks escaped in values. Each
// card carries the shop's Id as its UID (store/records/ShopIds.h), the
// categories Vocatrek and the state code, and Vocatrek's own
// X-VOCATREK-STATE (the state file it came from: how a folder's cards
// written by Vocatrek are known) and, for a shop not of Status N,
// X-VOCATREK-STATUS, and X-VOCATREK-BLANK; so a card holds every field
// and imports back to the same record.

#include <string>
#include <string_view>

#include "store/records/JobShopRecord.h"

namespace vocatrek::cli {

inline constexpr std::string_view kStateMarker = "X-VOCATREK-STATE";
inline constexpr std::string_view kStatusProperty = "X-VOCATREK-STATUS";
// The fields stored blank that an import would otherwise give their
// defaults ("X-VOCATREK-BLANK:Phone,Fax"), so the card gives back the
// very record; written only when there is one.
inline constexpr std::string_view kBlankProperty = "X-VOCATREK-BLANK";
// The lines of NOTE that hold Attention and the last-sent date.
inline constexpr std::string_view kAttentionLabel = "Attention:";
inline constexpr std::string_view kLastSentLabel = "Last sent:";

// The card of one shop of state file stateCode, of UUID uuidText. FN and
// ORG carry the name (a shop is an organisation, so N stays empty); a
// phone or fax of "None" is left out; NOTE holds the attention line, Misc
// and the last-sent date.
void AppendVcard(std::string& out, std::string_view stateCode, const RecordBytes& record,
                 const std::string& uuidText);
// The most bytes one card takes: every byte of the fields as three
// (a glyph of three bytes, or an escape of two), the Name twice, the
// fixed text of the lines and the folding of every line, with room over.
inline constexpr std::size_t kMaxVcardBytes = 2048;
// The same card written at out, straight from the record's bytes (nothing
// allocated); returns its end. Pre: out has room for kMaxVcardBytes,
// stateCode is two letters and uuidText 36 characters.
char* WriteVcard(char* out, std::string_view stateCode, const RecordBytes& record, std::string_view uuidText);
// Where the 36 characters of the UUID stand in every card: after the
// lines of BEGIN and VERSION and "UID:urn:uuid:".
inline constexpr std::size_t kVcardUuidAt = 39;

// A value with \ , ; and line breaks escaped.
std::string EscapeVcardValue(std::string_view utf8);
// One content line, folded so no physical line exceeds 75 octets and no
// UTF-8 sequence is split, each line CR LF ended.
void AppendFoldedLine(std::string& out, std::string_view line);

}  // namespace vocatrek::cli
