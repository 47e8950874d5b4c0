// The items made from the data: a shop's follow-up task (its summary, the
// day it fell due by each kind of last contact, its description), the
// UIDs of tasks and events (stable, told apart, kept through a
// correction), and a contact's next-step event.

#include "cli/calendar/CalendarItems.h"

#include <gtest/gtest.h>

#include "store/records/ShopIds.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/NextSteps.h"

namespace vocatrek::cli {
namespace {

using testing::NextOn;

const CalendarDate kToday{2026, 12, 25};

constexpr const char* kUuid = "5053312d-6097-5947-a195-e012345ce763";

JobShopRecord SentOn(const std::string& month, const std::string& day, const std::string& year,
                     const std::string& city = "SPRINGFIELD") {
    return testing::Record({.name = "ACME CAD", .city = city, .attention = "D. KIRKEBY", .phone = "(217) 555-0100",
                            .lastSent1 = month, .lastSent2 = day, .lastSent3 = year});
}

TEST(CalendarItemsTest, AFollowUpFallsDueTheDayAfterItsDaysOrTodayForWantOfADate) {
    const Contact called = ContactWith("IL", PackRecord(SentOn("", "", "")), {2026, 11, 1}, ContactMethod::Phone,
                                       "call back in May");
    struct Case {
        const char* what;
        JobShopRecord shop;
        const Contact* history;  // the newest contact, if any
        CalendarDate due;
        std::string description;
    } cases[] = {
        {"never contacted", SentOn("", "", ""), nullptr, kToday,
         "Attention: D. KIRKEBY\nPhone: (217) 555-0100\nNever contacted"},
        {"sent a résumé 11/10/26", SentOn("11", "10", "26"), nullptr, {2026, 12, 11},
         "Attention: D. KIRKEBY\nPhone: (217) 555-0100\nLast sent: 11/10/26"},
        {"a Last Sent that is no date", SentOn("ab", "cd", "ef"), nullptr, kToday,
         "Attention: D. KIRKEBY\nPhone: (217) 555-0100\nLast sent: ab/cd/ef"},
        {"called later than the résumé", SentOn("10", "01", "26"), &called, {2026, 12, 2},
         "Attention: D. KIRKEBY\nPhone: (217) 555-0100\nLast contact: 2026-11-01 by Phone: call back in May\n"
         "Last sent: 10/01/26"},
    };
    ContactHistory history;
    history.contacts = {called};
    const LastContacts contacts(history);
    const FollowUpRule plain(kToday, 30), withHistory(kToday, 30, &contacts);
    for (const Case& c : cases) {
        const FollowUpRule& rule = c.history ? withHistory : plain;
        const RecordBytes shop = PackRecord(c.shop);
        const std::optional<FollowUp> due = rule.Due("IL", shop);
        ASSERT_TRUE(due) << c.what;
        const std::optional<LastContacts::Last> last =
            c.history ? std::optional<LastContacts::Last>({DaysFromEpoch(c.history->date), c.history}) : std::nullopt;
        const CalendarItem task = FollowUpTask("IL", shop, kUuid, *due, rule, last);
        EXPECT_EQ(task.kind, CalendarItem::Kind::FollowUp);
        EXPECT_EQ(task.uid, std::string(kUuid) + "-follow-up") << "the shop's card's UUID";
        EXPECT_EQ(task.stateCode, "IL");
        EXPECT_EQ(task.summary, "Follow up: ACME CAD, SPRINGFIELD") << c.what;
        EXPECT_EQ(task.date, c.due) << c.what;
        EXPECT_EQ(task.dueFromToday, c.due == kToday) << c.what;
        EXPECT_EQ(task.description, c.description) << c.what;
    }
    const RecordBytes nowhere = PackRecord(SentOn("", "", "", ""));
    EXPECT_EQ(FollowUpTask("IL", nowhere, kUuid, *plain.Due("IL", nowhere), plain, std::nullopt).summary,
              "Follow up: ACME CAD")
        << "no city, no comma";
}

TEST(CalendarItemsTest, ATasksUidGivesBackItsShopsIdAndNoOtherFormDoes) {
    struct Case {
        std::string uid;
        std::optional<std::string> shop;
    } cases[] = {
        {std::string(kUuid) + "-follow-up", "urn:uuid:" + std::string(kUuid)},
        {std::string(kUuid) + "-next-step", std::nullopt},
        {std::string(kUuid), std::nullopt},
        {"5053312D-6097-5947-A195-E012345CE763-follow-up", std::nullopt},
        {"5053312d-6097-5947-a195-e012345ce76-follow-up", std::nullopt},
        {"5053312d+6097-5947-a195-e012345ce763-follow-up", std::nullopt},
        {"x" + std::string(kUuid) + "-follow-up", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ShopIdOfFollowUp(c.uid), c.shop) << c.uid;
}

Contact ContactOf(const std::string& name, const CalendarDate& date, ContactMethod method,
                  const ContactDetails& details = {}, const std::string& note = "") {
    return ContactWith("MA", PackRecord(testing::Shop(name)), date, method, note, details);
}

TEST(CalendarItemsTest, AnEventsUidStaysForItsShopDayAndMethodAndTellsAlikeContactsApart) {
    const Contact first = ContactOf("ALDERWICK", {2026, 12, 1}, ContactMethod::Phone);
    NextStepUids uids;
    const std::string uid = uids.Assign(first);
    EXPECT_EQ(uid.size(), 36u + std::string_view("-next-step").size());
    EXPECT_TRUE(uid.ends_with("-next-step")) << uid;

    // The same contact in another export; and corrected: a Next, note,
    // position and result given.
    Contact corrected = first;
    corrected.next = CalendarDate{2027, 1, 5};
    corrected.note = "call back";
    corrected.position = "drafter";
    corrected.result = ContactResult::InterviewSet;
    EXPECT_EQ(NextStepUids().Assign(first), uid);
    EXPECT_EQ(NextStepUids().Assign(corrected), uid);

    struct Case {
        const char* what;
        Contact other;
    } cases[] = {
        {"another day", ContactOf("ALDERWICK", {2026, 12, 2}, ContactMethod::Phone)},
        {"another method", ContactOf("ALDERWICK", {2026, 12, 1}, ContactMethod::Visit)},
        {"another shop", ContactOf("BRAYFIELD", {2026, 12, 1}, ContactMethod::Phone)},
        {"an activity", ActivityContact({2026, 12, 1}, "job fair")},
    };
    for (const Case& c : cases) EXPECT_NE(NextStepUids().Assign(c.other), uid) << c.what;

    // A second contact alike in all three: one of its own, the same at
    // every export.
    NextStepUids again;
    EXPECT_EQ(again.Assign(first), uid);
    const std::string second = again.Assign(ContactOf("ALDERWICK", {2026, 12, 1}, ContactMethod::Phone));
    EXPECT_NE(second, uid);
    NextStepUids later;
    later.Assign(first);
    EXPECT_EQ(later.Assign(corrected), second);
}

TEST(CalendarItemsTest, AnEventIsAnInterviewWhenOneWasSetElseTheNextStep) {
    const ContactDetails interview{.position = "CAD drafter", .result = ContactResult::InterviewSet,
                                   .reference = "job 4711", .person = "D. KIRKEBY", .next = CalendarDate{2027, 1, 7}};
    const CalendarItem event =
        NextStepEvent(ContactOf("ALDERWICK", {2026, 12, 20}, ContactMethod::Phone, interview, "bring portfolio"), "u");
    EXPECT_EQ(event.kind, CalendarItem::Kind::NextStep);
    EXPECT_EQ(event.uid, "u");
    EXPECT_EQ(event.stateCode, "MA");
    EXPECT_EQ(event.date, (CalendarDate{2027, 1, 7}));
    EXPECT_EQ(event.summary, "Interview: ALDERWICK");
    EXPECT_EQ(event.description,
              "Position: CAD drafter\nPerson: D. KIRKEBY\nReference: job 4711\nPhone: (217) 555-0100\n"
              "Contact: 2026-12-20 by Phone\nNote: bring portfolio");
    EXPECT_EQ(event.location, "12 MAIN ST, SPRINGFIELD, MA");

    ContactDetails applied = interview;
    applied.result = ContactResult::Applied;
    EXPECT_EQ(NextStepEvent(ContactOf("ALDERWICK", {2026, 12, 20}, ContactMethod::Mail, applied), "u").summary,
              "Next step: ALDERWICK");
    const CalendarItem fair =
        NextStepEvent(ActivityContact({2026, 12, 20}, "job fair, Hynes", NextOn({2027, 1, 2})), "u");
    EXPECT_EQ(fair.summary, "Next step: job fair, Hynes");
    EXPECT_EQ(fair.stateCode, "");
    EXPECT_EQ(fair.location, "");
    EXPECT_EQ(fair.description, "Contact: 2026-12-20 by Activity\nNote: job fair, Hynes");
}

}  // namespace
}  // namespace vocatrek::cli
