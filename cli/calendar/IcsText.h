#pragma once
// Calendar items as iCalendar (RFC 5545), the form calendars and task
// lists load: UTF-8, lines ended by CR LF and folded at 75 octets
// without splitting a character, TEXT values with backslash, semicolon,
// comma and line breaks escaped (the very rules of vCard 3.0, so the
// cards' folding and escaping serve: cli/vcard/VcardExport.h). A
// follow-up is a VTODO with an all-day DUE; a next step a VEVENT of one
// whole day (DTSTART and DTEND the next day, both VALUE=DATE) with a
// reminder the day before. Each item carries DTSTAMP, its UID,
// CATEGORIES Vocatrek and the state code, and Vocatrek's own marks:
// X-VOCATREK-ITEM (the kind: how a folder's items written by Vocatrek
// are known) and X-VOCATREK-STATE (the state file of its shop).

#include <ctime>
#include <string>
#include <string_view>

#include "cli/calendar/CalendarItems.h"
#include "store/history/CalendarDate.h"

namespace vocatrek::cli {

inline constexpr std::string_view kIcsProductId = "-//Vocatrek//Vocatrek 1.0//EN";
inline constexpr std::string_view kItemMark = "X-VOCATREK-ITEM";
inline constexpr std::string_view kItemStateMark = "X-VOCATREK-STATE";
// The values of the item mark, by kind.
inline constexpr std::string_view kFollowUpMark = "follow-up";
inline constexpr std::string_view kNextStepMark = "next-step";

// "20261225": a DATE value.
std::string IcsDate(const CalendarDate& date);
// "20261225T101500Z": a DATE-TIME in UTC, the form DTSTAMP takes.
std::string IcsStamp(std::time_t at);

// BEGIN:VCALENDAR, VERSION and PRODID; and END:VCALENDAR.
void AppendCalendarBegin(std::string& out);
void AppendCalendarEnd(std::string& out);

// The item's component (VTODO or VEVENT with its VALARM), stamped stamp
// (IcsStamp's form).
void AppendCalendarItem(std::string& out, const CalendarItem& item, std::string_view stamp);

// A calendar of the one item: the text of an item's file in a folder.
std::string CalendarOfOne(const CalendarItem& item, std::string_view stamp);

}  // namespace vocatrek::cli
