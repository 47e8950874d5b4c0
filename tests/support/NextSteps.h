#pragma once
// The details of a contact with a next step agreed, as the tests of the
// follow-ups and the calendar record them.

#include "store/history/ContactHistory.h"

namespace vocatrek::testing {

inline ContactDetails NextOn(const CalendarDate& next, ContactResult result = ContactResult::None) {
    ContactDetails details;
    details.result = result;
    details.next = next;
    return details;
}

}  // namespace vocatrek::testing
