#include "cli/calendar/IcsItemFile.h"

#include <functional>

#include "cli/calendar/IcsText.h"
#include "cli/input/ByteSource.h"
#include "cli/input/TextDecoding.h"
#include "cli/vcard/VcardLines.h"
#include "text/AsciiCase.h"
#include "text/Words.h"

namespace vocatrek::cli {

namespace {

// The digits of text[at, at + n) as a number; none when they are not all digits.
std::optional<int> Digits(std::string_view text, std::size_t at, std::size_t n) {
    if (text.size() < at + n) return std::nullopt;
    int value = 0;
    for (std::size_t k = at; k < at + n; ++k) {
        if (text[k] < '0' || text[k] > '9') return std::nullopt;
        value = value * 10 + (text[k] - '0');
    }
    return value;
}

// "20261225", the first eight characters of a DATE or DATE-TIME.
std::optional<CalendarDate> DateOf(std::string_view value) {
    const auto year = Digits(value, 0, 4), month = Digits(value, 4, 2), day = Digits(value, 6, 2);
    if (!year || !month || !day) return std::nullopt;
    const CalendarDate date{.year = *year, .month = *month, .day = *day};
    if (!IsRealDate(date)) return std::nullopt;
    return date;
}

// COMPLETED's value into the item: "20261225T101500Z" a UTC time, any
// other time the local day it names.
void TakeCompleted(IcsItemFile& item, std::string_view value) {
    const std::optional<CalendarDate> date = DateOf(value);
    if (!date) return;
    const auto hour = Digits(value, 9, 2), minute = Digits(value, 11, 2), second = Digits(value, 13, 2);
    if (value.size() == 16 && value[8] == 'T' && (value[15] == 'Z' || value[15] == 'z') && hour && minute &&
        second) {
        std::tm utc{};
        utc.tm_year = date->year - 1900;
        utc.tm_mon = date->month - 1;
        utc.tm_mday = date->day;
        utc.tm_hour = *hour;
        utc.tm_min = *minute;
        utc.tm_sec = *second;
        item.completedUtc = ::timegm(&utc);
        return;
    }
    item.completedLocal = date;
}

std::string Trimmed(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    return std::string(TrimTrailingBlanks(text));
}

}  // namespace

CalendarDate IcsItemFile::CompletedOn(const CalendarDate& today, CalendarDate (*localDate)(std::time_t)) const {
    if (completedUtc) return localDate(*completedUtc);
    if (completedLocal) return *completedLocal;
    return today;
}

IcsItemFile ReadIcsItemFile(std::string_view text) {
    IcsItemFile item;
    item.sameness = IcsSameness(text);
    TextSource source(text);
    Utf8Text utf8(source, "");
    VcardLines lines(utf8);
    ContentLine line;
    // Within the item, how deep in components it holds (a VALARM).
    int depth = 0;
    const auto keep = [](const std::string&) { return true; };
    while (lines.Read(line, keep) == VcardLines::Next::Line) {
        if (!line.property) continue;
        const std::string value = AsciiUpperText(Trimmed(line.value));
        if (item.component == IcsItemFile::Component::None) {
            if (line.name == "BEGIN" && value == "VTODO") item.component = IcsItemFile::Component::Todo;
            if (line.name == "BEGIN" && value == "VEVENT") item.component = IcsItemFile::Component::Event;
            continue;
        }
        if (line.name == "BEGIN") {
            ++depth;
        } else if (line.name == "END") {
            if (depth == 0) break;
            --depth;
        } else if (depth > 0) {
            continue;
        } else if (line.name == "UID") {
            item.uid = Trimmed(line.value);
        } else if (line.name == kItemMark) {
            item.itemMark = Trimmed(line.value);
        } else if (line.name == kItemStateMark) {
            item.stateMark = value;
        } else if (line.name == "STATUS") {
            item.statusCompleted = value == "COMPLETED";
        } else if (line.name == "COMPLETED") {
            TakeCompleted(item, Trimmed(line.value));
        } else if (line.name == "DTSTAMP") {
            item.stamp = Trimmed(line.value);
        } else if (line.name == "DUE") {
            item.due = DateOf(Trimmed(line.value));
        }
    }
    return item;
}

std::size_t IcsSameness(std::string_view text) {
    std::string rest;
    rest.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string_view::npos ? text.size() : end + 1;
        const std::string_view physical = text.substr(at, end - at);
        // Both are short lines of fixed form, never folded.
        if (!StartsWithLetters(physical, "DTSTAMP:") && !StartsWithLetters(physical, "DUE;") &&
            !StartsWithLetters(physical, "DUE:"))
            rest += physical;
        at = end;
    }
    return std::hash<std::string>{}(rest);
}

}  // namespace vocatrek::cli
