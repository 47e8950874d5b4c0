#pragma once
// What an item's file of a calendar folder says, as far as the export
// needs to know: whose it is (Vocatrek's mark, its kind and state), its
// UID, whether a phone marked a task done (STATUS:COMPLETED, or a
// COMPLETED time) and when, its DTSTAMP and DUE, and its text without
// those two lines, by which an item written again is known to be the
// same. The first VTODO or VEVENT of the file is read (a VTIMEZONE or a
// VALARM in it is passed over); content lines as vCards have them
// (cli/vcard/VcardLines.h: folding, parameters, every line bounded).

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "store/history/CalendarDate.h"

namespace vocatrek::cli {

struct IcsItemFile {
    enum class Component { None, Todo, Event };
    Component component = Component::None;
    std::string uid;
    std::string itemMark;   // X-VOCATREK-ITEM; empty: none (not Vocatrek's)
    std::string stateMark;  // X-VOCATREK-STATE, upper case; empty: none
    bool statusCompleted = false;
    // COMPLETED as written: a UTC time (…Z), else a local one (a time
    // with no zone, or of a TZID taken as the local day it names).
    std::optional<std::time_t> completedUtc;
    std::optional<CalendarDate> completedLocal;
    std::string stamp;                // DTSTAMP as written
    std::optional<CalendarDate> due;  // DUE's date
    // The file's text without its DTSTAMP and DUE lines, hashed.
    std::size_t sameness = 0;

    bool ours() const { return !itemMark.empty(); }
    // Done on the phone.
    bool completed() const { return component == Component::Todo && (statusCompleted || completedUtc || completedLocal); }
    // The local day it was done: COMPLETED's (a UTC time made local by
    // localDate), else today.
    CalendarDate CompletedOn(const CalendarDate& today, CalendarDate (*localDate)(std::time_t)) const;
};

IcsItemFile ReadIcsItemFile(std::string_view text);

// The hash of an item's text without its DTSTAMP and DUE lines, as
// sameness holds it for a file: two texts alike but in those two lines
// are the same item.
std::size_t IcsSameness(std::string_view text);

}  // namespace vocatrek::cli
