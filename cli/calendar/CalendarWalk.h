#pragma once
// The items of a calendar export, gathered from the data: a follow-up
// task for each shop of the chosen states due by the follow-up rule
// (which counts the history's contacts: store/search/FollowUps.h), in
// state-list and file order, then an event for each contact of the
// history with a Next date from today on, in the history's order.
//
// The choice narrows them: the states (a task's shop, an event's
// contact's shop; an activity that names no shop only when every state
// is chosen) and the days from and to: a task by the day it fell due
// (DUE), an event by its day. Each shop's Id is handed out as the card
// export hands it (store/records/ShopIds.h: the shops not marked
// deleted, in file order), so a task's UID is its shop's card's.

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/calendar/CalendarItems.h"
#include "cli/reading/StateFiles.h"
#include "store/history/CalendarDate.h"
#include "store/history/ContactHistory.h"

namespace vocatrek::cli {

struct CalendarChoice {
    int days = 30;                    // the follow-up rule's
    std::vector<std::string> states;  // codes; empty: every state
    std::optional<CalendarDate> from, to;
};

// The moment of an export: its local date, the time its items are
// stamped with, and how a time is made a local date (a test's zone).
struct CalendarMoment {
    CalendarDate today;
    std::time_t now = 0;
    CalendarDate (*localDate)(std::time_t) = LocalDate;
};

// Whether the contact is chosen by the states (an activity: only when
// every state is).
bool StateChosen(const CalendarChoice& choice, std::string_view stateCode);

struct CalendarSinks {
    std::function<void(const CalendarItem&)> item;
    // The state's file was read through (or is missing): every task of
    // it was given. Not called for one passed over.
    std::function<void(std::string_view stateCode)> stateDone;
};

// Every item chosen, handed to sinks.item; the history's contacts are
// history's (read by the caller, once).
void WalkCalendarItems(StateFileReader& reader, const ContactHistory& history, const CalendarChoice& choice,
                       const CalendarDate& today, const CalendarSinks& sinks);

}  // namespace vocatrek::cli
