#pragma once
// The date the last résumé was sent, as the command line shows it. The
// dates themselves (the record's three parts, day counts, two-digit
// years) are the store's: store/CalendarDate.h.

#include <cstddef>
#include <string>

#include "store/history/CalendarDate.h"
#include "store/records/JobShopRecord.h"

namespace vocatrek::cli {

using vocatrek::CalendarDate;
using vocatrek::DaysFromEpoch;
using vocatrek::IsoDate;
using vocatrek::LastSent;
using vocatrek::ParseLastSent;
using vocatrek::ReadLastSent;

// The three parts as stored, trailing blanks removed, joined by '/';
// empty when all three are blank.
std::string LastSentText(const RecordBytes& record);

// The same text as code page 437 bytes, written into out without
// allocating; its length (0 when all three parts are blank).
inline constexpr std::size_t kLastSentBytes = 8;
std::size_t LastSentBytes(const RecordBytes& record, char (&out)[kLastSentBytes]);

}  // namespace vocatrek::cli
