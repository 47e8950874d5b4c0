#include "cli/calendar/IcsText.h"

#include <cstdio>

#include "cli/vcard/VcardExport.h"

namespace vocatrek::cli {

namespace {

// What the item says its kind is, and its shop's state.
void AppendMarks(std::string& out, const CalendarItem& item) {
    AppendFoldedLine(out, "CATEGORIES:Vocatrek" +
                              (item.stateCode.empty() ? std::string() : "," + EscapeVcardValue(item.stateCode)));
    AppendFoldedLine(out, std::string(kItemMark) + ":" +
                              std::string(item.kind == CalendarItem::Kind::FollowUp ? kFollowUpMark : kNextStepMark));
    if (!item.stateCode.empty()) AppendFoldedLine(out, std::string(kItemStateMark) + ":" + item.stateCode);
}

// A property of TEXT, left out when empty.
void AppendText(std::string& out, std::string_view name, const std::string& utf8) {
    if (!utf8.empty()) AppendFoldedLine(out, std::string(name) + ":" + EscapeVcardValue(utf8));
}

}  // namespace

std::string IcsDate(const CalendarDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d%02d", date.year % 10000, date.month % 100, date.day % 100);
    return text;
}

std::string IcsStamp(std::time_t at) {
    std::tm utc{};
    ::gmtime_r(&at, &utc);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d%02dZ", (utc.tm_year + 1900) % 10000, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

void AppendCalendarBegin(std::string& out) {
    AppendFoldedLine(out, "BEGIN:VCALENDAR");
    AppendFoldedLine(out, "VERSION:2.0");
    AppendFoldedLine(out, "PRODID:" + std::string(kIcsProductId));
}

void AppendCalendarEnd(std::string& out) { AppendFoldedLine(out, "END:VCALENDAR"); }

void AppendCalendarItem(std::string& out, const CalendarItem& item, std::string_view stamp) {
    const bool task = item.kind == CalendarItem::Kind::FollowUp;
    const std::string component = task ? "VTODO" : "VEVENT";
    AppendFoldedLine(out, "BEGIN:" + component);
    AppendFoldedLine(out, "UID:" + item.uid);
    AppendFoldedLine(out, "DTSTAMP:" + std::string(stamp));
    AppendText(out, "SUMMARY", item.summary);
    if (task) {
        AppendFoldedLine(out, "DUE;VALUE=DATE:" + IcsDate(item.date));
        AppendFoldedLine(out, "STATUS:NEEDS-ACTION");
    } else {
        AppendFoldedLine(out, "DTSTART;VALUE=DATE:" + IcsDate(item.date));
        AppendFoldedLine(out, "DTEND;VALUE=DATE:" + IcsDate(DateFromDays(DaysFromEpoch(item.date) + 1)));
        AppendText(out, "LOCATION", item.location);
    }
    AppendText(out, "DESCRIPTION", item.description);
    AppendMarks(out, item);
    if (!task) {
        // A reminder on the day before; a DISPLAY alarm must say what.
        AppendFoldedLine(out, "BEGIN:VALARM");
        AppendFoldedLine(out, "ACTION:DISPLAY");
        AppendText(out, "DESCRIPTION", item.summary);
        AppendFoldedLine(out, "TRIGGER:-P1D");
        AppendFoldedLine(out, "END:VALARM");
    }
    AppendFoldedLine(out, "END:" + component);
}

std::string CalendarOfOne(const CalendarItem& item, std::string_view stamp) {
    std::string text;
    AppendCalendarBegin(text);
    AppendCalendarItem(text, item, stamp);
    AppendCalendarEnd(text);
    return text;
}

}  // namespace vocatrek::cli
