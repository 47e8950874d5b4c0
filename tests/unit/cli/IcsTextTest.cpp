// The calendar's text: each kind of item exactly as written (the lines,
// their order, escaping and folding at 75 octets), the forms of a day
// and of a moment, the calendar around the items.

#include "cli/calendar/IcsText.h"

#include <gtest/gtest.h>

namespace vocatrek::cli {
namespace {

CalendarItem Task() {
    return {.kind = CalendarItem::Kind::FollowUp,
            .uid = "5053312d-6097-5947-a195-e012345ce763-follow-up",
            .stateCode = "IL",
            .date = {2026, 12, 1},
            .dueFromToday = false,
            .summary = "Follow up: ACME; CAD, SPRINGFIELD",
            .description = "Attention: HIRING DESK\nPhone: (217) 555-0100\nLast sent: 10/31/26",
            .location = ""};
}

TEST(IcsTextTest, AFollowUpIsATaskDueOnItsDayWithItsMarks) {
    std::string out;
    AppendCalendarItem(out, Task(), "20261225T101500Z");
    EXPECT_EQ(out,
              "BEGIN:VTODO\r\n"
              "UID:5053312d-6097-5947-a195-e012345ce763-follow-up\r\n"
              "DTSTAMP:20261225T101500Z\r\n"
              "SUMMARY:Follow up: ACME\\; CAD\\, SPRINGFIELD\r\n"
              "DUE;VALUE=DATE:20261201\r\n"
              "STATUS:NEEDS-ACTION\r\n"
              "DESCRIPTION:Attention: HIRING DESK\\nPhone: (217) 555-0100\\nLast sent: 10/31\r\n"
              " /26\r\n"
              "CATEGORIES:Vocatrek,IL\r\n"
              "X-VOCATREK-ITEM:follow-up\r\n"
              "X-VOCATREK-STATE:IL\r\n"
              "END:VTODO\r\n");
}

TEST(IcsTextTest, ANextStepIsAWholeDayWithAReminderTheDayBefore) {
    const CalendarItem event{.kind = CalendarItem::Kind::NextStep,
                             .uid = "a343fdd5-7755-5a18-9fc3-96096cc2477f-next-step",
                             .stateCode = "MA",
                             .date = {2026, 12, 31},
                             .dueFromToday = false,
                             .summary = "Interview: ALDERWICK",
                             .description = "Position: CAD drafter",
                             .location = "1 ELM ST, BOSTON, MA"};
    std::string out;
    AppendCalendarItem(out, event, "20261225T101500Z");
    // DTEND is the next day: the year's end crossed.
    EXPECT_EQ(out,
              "BEGIN:VEVENT\r\n"
              "UID:a343fdd5-7755-5a18-9fc3-96096cc2477f-next-step\r\n"
              "DTSTAMP:20261225T101500Z\r\n"
              "SUMMARY:Interview: ALDERWICK\r\n"
              "DTSTART;VALUE=DATE:20261231\r\n"
              "DTEND;VALUE=DATE:20270101\r\n"
              "LOCATION:1 ELM ST\\, BOSTON\\, MA\r\n"
              "DESCRIPTION:Position: CAD drafter\r\n"
              "CATEGORIES:Vocatrek,MA\r\n"
              "X-VOCATREK-ITEM:next-step\r\n"
              "X-VOCATREK-STATE:MA\r\n"
              "BEGIN:VALARM\r\n"
              "ACTION:DISPLAY\r\n"
              "DESCRIPTION:Interview: ALDERWICK\r\n"
              "TRIGGER:-P1D\r\n"
              "END:VALARM\r\n"
              "END:VEVENT\r\n");
}

TEST(IcsTextTest, AnActivityNamesNoStateAndEmptyTextsAreLeftOut) {
    CalendarItem event{.kind = CalendarItem::Kind::NextStep,
                       .uid = "u-next-step",
                       .stateCode = "",
                       .date = {2026, 12, 30},
                       .dueFromToday = false,
                       .summary = "Next step: job fair",
                       .description = "",
                       .location = ""};
    std::string out;
    AppendCalendarItem(out, event, "20261225T101500Z");
    EXPECT_NE(out.find("\r\nCATEGORIES:Vocatrek\r\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("X-VOCATREK-STATE"), std::string::npos) << out;
    EXPECT_EQ(out.find("LOCATION"), std::string::npos) << out;
    // The one DESCRIPTION is the reminder's.
    EXPECT_EQ(out.find("DESCRIPTION:"), out.find("DESCRIPTION:Next step: job fair\r\nTRIGGER")) << out;
}

TEST(IcsTextTest, TextOfTheCodePageIsUtf8FoldedBetweenCharacters) {
    CalendarItem task = Task();
    // 3-octet characters across the fold: no line is cut inside one.
    task.description = std::string(60, 'x') + "\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80";
    std::string out;
    AppendCalendarItem(out, task, "20261225T101500Z");
    const std::size_t at = out.find("DESCRIPTION:");
    const std::string first = out.substr(at, out.find("\r\n", at) - at);
    EXPECT_EQ(first.size(), 12u + 60 + 3) << "one whole character more fits, not a part of the next";
    EXPECT_EQ(out.substr(at + first.size(), 3), "\r\n ");
}

TEST(IcsTextTest, DaysAndMomentsAreWrittenAsTheirValuesAre) {
    EXPECT_EQ(IcsDate({2026, 2, 3}), "20260203");
    EXPECT_EQ(IcsStamp(0), "19700101T000000Z");
    EXPECT_EQ(IcsStamp(1798193700), "20261225T101500Z");
}

TEST(IcsTextTest, ACalendarOfOneHoldsTheVersionTheProductAndTheItem) {
    std::string item;
    AppendCalendarItem(item, Task(), "20261225T101500Z");
    EXPECT_EQ(CalendarOfOne(Task(), "20261225T101500Z"),
              "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vocatrek//Vocatrek 1.0//EN\r\n" + item + "END:VCALENDAR\r\n");
}

}  // namespace
}  // namespace vocatrek::cli
