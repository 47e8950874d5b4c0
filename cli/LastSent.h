#pragma once
// The date the last résumé was sent: three two-byte parts of the record
// (month, day, two-digit year), shown as MM/DD/YY. Two-digit years are
// read as POSIX reads them: 69-99 are 19xx, 00-68 are 20xx.

#include <optional>
#include <string>
#include <string_view>

#include "store/JobShopRecord.h"

namespace vocatrek::cli {

// A day of the civil calendar.
struct CalendarDate {
    int year = 0, month = 0, day = 0;
    bool operator==(const CalendarDate&) const = default;
};

// Days since 1970-01-01 (negative before).
long DaysFromEpoch(const CalendarDate& date);

// The three parts as stored, trailing blanks removed, joined by '/';
// empty when all three are blank.
std::string LastSentText(const RecordBytes& record);

// The same text as code page 437 bytes, written into out without
// allocating; its length (0 when all three parts are blank).
inline constexpr std::size_t kLastSentBytes = 8;
std::size_t LastSentBytes(const RecordBytes& record, char (&out)[kLastSentBytes]);

struct LastSent {
    enum class Kind { Never, Date, NotADate };
    Kind kind = Kind::Never;
    CalendarDate date;  // when kind is Date
};
// What the three parts say: blank, a real date, or something else.
LastSent ReadLastSent(const RecordBytes& record);

// The date of "MM/DD/YY" (one or two digits each, blanks around a part
// allowed); none when the text is not a real date.
std::optional<CalendarDate> ParseLastSent(std::string_view text);

// "1996-05-17".
std::string IsoDate(const CalendarDate& date);

}  // namespace vocatrek::cli
