#include "cli/calendar/CalendarItems.h"

#include "cli/text/FieldText.h"
#include "cli/text/LastSent.h"
#include "store/records/ShopIds.h"
#include "text/Cp437.h"

namespace vocatrek::cli {

namespace {

// The namespace of the events' UUIDs. Never changed: every event ever
// exported would become a new one.
constexpr Uuid kNextStepNamespace = {0xa3, 0x43, 0xfd, 0xd5, 0x77, 0x55, 0x4a, 0x18,
                                     0x9f, 0xc3, 0x96, 0x09, 0x6c, 0xc2, 0x47, 0x7f};

constexpr std::string_view kNoNumber = "None";

// A history text (code page 437) as UTF-8, as the records' fields are.
std::string Utf8Of(std::string_view cp437) { return Cp437TextToUtf8(cp437); }

void AddLine(std::string& text, const std::string& line) {
    if (!text.empty()) text += '\n';
    text += line;
}

// "Phone: (312) 555-0100", none for a phone of "None".
void AddPhone(std::string& text, const std::string& phone) {
    if (!phone.empty() && phone != kNoNumber) AddLine(text, "Phone: " + phone);
}

// "2026-11-20 by Phone: called back".
std::string ContactText(const Contact& contact) {
    std::string text = IsoDate(contact.date) + " by " + std::string(MethodName(contact.method));
    if (!contact.note.empty()) text += ": " + Utf8Of(contact.note);
    return text;
}

}  // namespace

CalendarItem FollowUpTask(std::string_view stateCode, const RecordBytes& record, const std::string& uuidText,
                          const FollowUp& due, const FollowUpRule& rule,
                          const std::optional<LastContacts::Last>& last) {
    CalendarItem task;
    task.kind = CalendarItem::Kind::FollowUp;
    task.uid = uuidText + std::string(kFollowUpUidEnding);
    task.stateCode = std::string(stateCode);
    task.dueFromToday = due.kind != FollowUp::Kind::Sent;
    task.date = DateFromDays(task.dueFromToday ? rule.today() : rule.FellDue(due));
    const std::string name = FieldToUtf8(record, Field::Name), city = FieldToUtf8(record, Field::City);
    task.summary = "Follow up: " + name + (city.empty() ? "" : ", " + city);
    if (const std::string attention = FieldToUtf8(record, Field::Attention); !attention.empty())
        AddLine(task.description, "Attention: " + attention);
    AddPhone(task.description, FieldToUtf8(record, Field::Phone));
    if (last) AddLine(task.description, "Last contact: " + ContactText(*last->contact));
    if (const std::string sent = LastSentText(record); !sent.empty())
        AddLine(task.description, "Last sent: " + Cp437TextToUtf8(sent));
    if (!last && LastSentText(record).empty()) AddLine(task.description, "Never contacted");
    return task;
}

std::optional<std::string> ShopIdOfFollowUp(std::string_view uid) {
    constexpr std::size_t kUuidBytes = 36;
    if (uid.size() != kUuidBytes + kFollowUpUidEnding.size() || !uid.ends_with(kFollowUpUidEnding))
        return std::nullopt;
    const std::string_view uuid = uid.substr(0, kUuidBytes);
    for (std::size_t k = 0; k < kUuidBytes; ++k) {
        const char c = uuid[k];
        const bool hyphen = k == 8 || k == 13 || k == 18 || k == 23;
        const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
        if (hyphen ? c != '-' : !hex) return std::nullopt;
    }
    return std::string(kUuidUrnPrefix) + std::string(uuid);
}

std::string NextStepUids::Assign(const Contact& contact) {
    std::string identity =
        contact.shopId + "\n" + IsoDate(contact.date) + "\n" + std::string(MethodName(contact.method));
    const int count = ++seen_[identity];
    if (count > 1) identity += "#" + std::to_string(count);
    return UuidText(NameBasedUuid(kNextStepNamespace, identity)) + std::string(kNextStepUidEnding);
}

CalendarItem NextStepEvent(const Contact& contact, std::string uid) {
    CalendarItem event;
    event.kind = CalendarItem::Kind::NextStep;
    event.uid = std::move(uid);
    event.stateCode = contact.shop.state;
    event.date = *contact.next;
    const bool activity = contact.shop.name.empty();
    const std::string what = activity ? (contact.note.empty() ? "activity" : Utf8Of(contact.note))
                                      : Utf8Of(contact.shop.name);
    event.summary = (contact.result == ContactResult::InterviewSet ? "Interview: " : "Next step: ") + what;
    if (!contact.position.empty()) AddLine(event.description, "Position: " + Utf8Of(contact.position));
    if (!contact.person.empty()) AddLine(event.description, "Person: " + Utf8Of(contact.person));
    if (!contact.reference.empty()) AddLine(event.description, "Reference: " + Utf8Of(contact.reference));
    AddPhone(event.description, Utf8Of(contact.phone));
    AddLine(event.description, "Contact: " + IsoDate(contact.date) + " by " + std::string(MethodName(contact.method)));
    if (!contact.note.empty()) AddLine(event.description, "Note: " + Utf8Of(contact.note));
    if (!activity) {
        std::string location = Utf8Of(contact.address);
        for (const std::string& part : {Utf8Of(contact.city), contact.shop.state})
            if (!part.empty()) location += (location.empty() ? "" : ", ") + part;
        event.location = location;
    }
    return event;
}

}  // namespace vocatrek::cli
