#pragma once
// What goes on the calendar, made from the data: a follow-up task for
// each shop due by the follow-up rule (store/search/FollowUps.h), and an
// event for the next step agreed at a contact (its Next date). The text
// of an item as iCalendar is IcsText.h's.
//
// Each item has a UID that stays while what it is made from stays, so a
// calendar sees an item changed, not a new one: a task the Id of its
// shop (store/records/ShopIds.h) with "-follow-up"; an event a
// name-based UUID of its contact's shop Id, date and method (of the
// second and later contacts alike in those three, their number added) with
// "-next-step", so a correction of its Next, note, position or result
// keeps it.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "store/history/CalendarDate.h"
#include "store/history/ContactHistory.h"
#include "store/records/JobShopRecord.h"
#include "store/search/FollowUps.h"
#include "store/search/LastContacts.h"

namespace vocatrek::cli {

struct CalendarItem {
    enum class Kind { FollowUp, NextStep };
    Kind kind = Kind::FollowUp;
    std::string uid;
    std::string stateCode;  // the shop's state file ("IL"); empty for an activity that names no shop
    // FollowUp: the day it fell due (DUE); NextStep: the day of the step.
    CalendarDate date;
    // FollowUp: due for want of any readable contact date (never
    // contacted, or a Last Sent that is no date): due from today.
    bool dueFromToday = false;
    // UTF-8; the description's lines split by '\n'; an empty location is none.
    std::string summary, description, location;
};

inline constexpr std::string_view kFollowUpUidEnding = "-follow-up";
inline constexpr std::string_view kNextStepUidEnding = "-next-step";

// The follow-up task of the shop of state file stateCode, of UUID
// uuidText, that rule says is due: SUMMARY "Follow up: NAME, CITY", due
// the day it fell due (today when due for want of a date), the
// attention, phone and the last contacts in the description. last: the
// history's newest contact with the shop, if any.
CalendarItem FollowUpTask(std::string_view stateCode, const RecordBytes& record, const std::string& uuidText,
                          const FollowUp& due, const FollowUpRule& rule,
                          const std::optional<LastContacts::Last>& last);

// The Id ("urn:uuid:…") of the shop of a follow-up task's UID; none for
// a UID of any other form.
std::optional<std::string> ShopIdOfFollowUp(std::string_view uid);

// The UIDs of the contacts' events, handed out in the order of the
// history (every contact counted, with a Next or not, so that a Next
// given to one later moves no other's).
class NextStepUids {
public:
    std::string Assign(const Contact& contact);

private:
    std::unordered_map<std::string, int> seen_;  // identities, and how often met
};

// The event of a contact's next step. Pre: contact.next is set.
// SUMMARY "Interview: NAME" when its result is Interview set, else
// "Next step: NAME" (an activity's note in place of the name); its
// position, person, reference, the shop's phone, the contact and its
// note in the description; the shop's address as the location.
CalendarItem NextStepEvent(const Contact& contact, std::string uid);

}  // namespace vocatrek::cli
