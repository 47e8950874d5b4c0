// An item's file as the export reads it back: its own text, and the
// forms a phone writes a task done in (STATUS, COMPLETED in UTC, with no
// zone, with a TZID; folded; beside a time zone and an alarm); what
// makes two texts the same item.

#include "cli/calendar/IcsItemFile.h"

#include <gtest/gtest.h>

#include "cli/calendar/IcsText.h"

namespace vocatrek::cli {
namespace {

const CalendarItem kTask{.kind = CalendarItem::Kind::FollowUp,
                         .uid = "5053312d-6097-5947-a195-e012345ce763-follow-up",
                         .stateCode = "IL",
                         .date = {2026, 12, 1},
                         .dueFromToday = false,
                         .summary = "Follow up: ACME CAD, SPRINGFIELD",
                         .description = std::string(100, 'x'),
                         .location = ""};

// A local date of the zone ten hours behind UTC.
CalendarDate TenHoursBehind(std::time_t at) { return DateFromDays((at - 10 * 3600) / 86400); }

TEST(IcsItemFileTest, ItsOwnItemReadsBackWithItsMarks) {
    const IcsItemFile item = ReadIcsItemFile(CalendarOfOne(kTask, "20261225T101500Z"));
    EXPECT_EQ(item.component, IcsItemFile::Component::Todo);
    EXPECT_EQ(item.uid, kTask.uid);
    EXPECT_TRUE(item.ours());
    EXPECT_EQ(item.itemMark, "follow-up");
    EXPECT_EQ(item.stateMark, "IL");
    EXPECT_EQ(item.stamp, "20261225T101500Z");
    EXPECT_EQ(item.due, (CalendarDate{2026, 12, 1}));
    EXPECT_FALSE(item.completed());

    CalendarItem event = kTask;
    event.kind = CalendarItem::Kind::NextStep;
    const IcsItemFile read = ReadIcsItemFile(CalendarOfOne(event, "20261225T101500Z"));
    EXPECT_EQ(read.component, IcsItemFile::Component::Event);
    EXPECT_EQ(read.itemMark, "next-step");
    EXPECT_EQ(read.due, std::nullopt);
}

TEST(IcsItemFileTest, ATaskDoneOnThePhoneSaysWhenInTheLocalDay) {
    const CalendarDate today{2026, 12, 25};
    struct Case {
        const char* what;
        std::string lines;  // in place of STATUS:NEEDS-ACTION
        bool completed;
        CalendarDate on;
    } cases[] = {
        {"still to do", "STATUS:NEEDS-ACTION\r\n", false, today},
        {"in process", "STATUS:IN-PROCESS\r\nPERCENT-COMPLETE:50\r\n", false, today},
        {"STATUS alone: today", "STATUS:COMPLETED\r\n", true, today},
        {"status in small letters", "status:completed\r\n", true, today},
        {"a UTC time, the day before here", "STATUS:COMPLETED\r\nCOMPLETED:20261220T050000Z\r\n", true,
         {2026, 12, 19}},
        {"a UTC time, the same day here", "STATUS:COMPLETED\r\nCOMPLETED:20261220T150000Z\r\n", true,
         {2026, 12, 20}},
        {"COMPLETED alone", "COMPLETED:20261220T150000Z\r\n", true, {2026, 12, 20}},
        {"a time of no zone", "COMPLETED:20261221T010000\r\n", true, {2026, 12, 21}},
        {"a time of a zone", "COMPLETED;TZID=Europe/Berlin:20261222T230000\r\n", true, {2026, 12, 22}},
        {"folded", "STATUS:COMP\r\n LETED\r\nCOMPLETED:2026122\r\n 3T150000Z\r\n", true, {2026, 12, 23}},
        {"a COMPLETED that is no time", "COMPLETED:yesterday\r\n", false, today},
        {"the alarm's, not the task's", "BEGIN:VALARM\r\nSTATUS:COMPLETED\r\nCOMPLETED:20261220T150000Z\r\n"
                                        "END:VALARM\r\n", false, today},
    };
    const std::string text = CalendarOfOne(kTask, "20261225T101500Z");
    const std::string todo = "STATUS:NEEDS-ACTION\r\n";
    for (const Case& c : cases) {
        std::string phone = text;
        phone.replace(phone.find(todo), todo.size(), c.lines);
        // Phones add a time zone before the item.
        phone.insert(phone.find("BEGIN:VTODO"),
                     "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\nUID:zone\r\nEND:VTIMEZONE\r\n");
        const IcsItemFile item = ReadIcsItemFile(phone);
        EXPECT_EQ(item.uid, kTask.uid) << c.what;
        EXPECT_EQ(item.completed(), c.completed) << c.what;
        if (c.completed) {
            EXPECT_EQ(item.CompletedOn(today, TenHoursBehind), c.on) << c.what;
        }
    }
}

TEST(IcsItemFileTest, AFileWithoutTheMarkIsNotOursAndOneOfNoItemIsNothing) {
    std::string text = CalendarOfOne(kTask, "20261225T101500Z");
    const std::string mark = "X-VOCATREK-ITEM:follow-up\r\n";
    text.erase(text.find(mark), mark.size());
    EXPECT_FALSE(ReadIcsItemFile(text).ours());
    EXPECT_EQ(ReadIcsItemFile(text).uid, kTask.uid);
    for (const char* other : {"", "not a calendar", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n",
                              "BEGIN:VCARD\r\nVERSION:3.0\r\nX-VOCATREK-ITEM:follow-up\r\nEND:VCARD\r\n"}) {
        const IcsItemFile item = ReadIcsItemFile(other);
        EXPECT_EQ(item.component, IcsItemFile::Component::None) << other;
        EXPECT_FALSE(item.ours()) << other;
    }
}

TEST(IcsItemFileTest, TwoTextsAlikeButInTheirStampAndDueAreTheSameItem) {
    const std::string text = CalendarOfOne(kTask, "20261225T101500Z");
    CalendarItem later = kTask;
    later.date = {2026, 12, 24};
    EXPECT_EQ(IcsSameness(CalendarOfOne(later, "20270101T000000Z")), IcsSameness(text));
    EXPECT_EQ(ReadIcsItemFile(text).sameness, IcsSameness(text));
    CalendarItem other = kTask;
    other.summary += "X";
    EXPECT_NE(IcsSameness(CalendarOfOne(other, "20261225T101500Z")), IcsSameness(text));
    other = kTask;
    other.kind = CalendarItem::Kind::NextStep;
    EXPECT_NE(IcsSameness(CalendarOfOne(other, "20261225T101500Z")), IcsSameness(text)) << "its DTSTART counts";
}

}  // namespace
}  // namespace vocatrek::cli
