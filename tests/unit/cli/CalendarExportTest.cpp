// `export --format ics` on a data directory of its own: a task for each
// shop `due` lists (the history's contacts counted alike), each with its
// shop's card's UUID, the same at the next export; an event for each
// contact with a Next from today on; the states and days chosen; -o FILE;
// a state file passed over.

#include "cli/calendar/CalendarExport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <set>
#include <sstream>

#include "cli/commands/DueCommand.h"
#include "cli/commands/ExportCommand.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/NextSteps.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

using testing::NextOn;

const CalendarDate kToday{2026, 12, 25};

constexpr std::time_t kNow = 1798193700;  // 2026-12-25 10:15 UTC

JobShopRecord SentOn(const std::string& name, const std::string& sent, const std::string& status = "N") {
    return testing::Record({.name = name, .city = "PEORIA", .zip = "61602", .lastSent1 = sent.substr(0, 2),
                            .lastSent2 = sent.substr(2, 2), .lastSent3 = sent.substr(4, 2), .status = status});
}

std::string LineOf(const std::string& state, const JobShopRecord& shop, const CalendarDate& date, ContactMethod method,
                   const ContactDetails& details = {}) {
    return HistoryLine(ContactWith(state, PackRecord(shop), date, method, "", details));
}

struct Ran {
    int status;
    std::string out, err;
};

class CalendarExportTest : public ::testing::Test {
protected:
    testing::TempDirectory dir;
    PosixFileIo io;

    void SetUp() override {
        dir.Write("IL.DAT", testing::RecordFile({SentOn("NEVER SENT", "      "), SentOn("SENT LATELY", "122026"),
                                                 SentOn("SENT LONG AGO", "010226"), SentOn("CALLED", "010226"),
                                                 SentOn("GONE", "      ", "Y"), SentOn("BAD DATE", "ab  ef")}));
        dir.Write("TX.DAT", testing::RecordFile({SentOn("TEXAN", "      "), SentOn("LONE STAR", "      ")}));
        const std::string header = std::string(kHistoryHeader) + "\r\n";
        dir.Write(kHistoryFile,
                  header + LineOf("IL", SentOn("CALLED", "010226"), {2026, 12, 20}, ContactMethod::Phone) +
                      LineOf("IL", SentOn("SENT LATELY", "122026"), {2026, 12, 20}, ContactMethod::Mail,
                             NextOn({2027, 1, 7}, ContactResult::InterviewSet)) +
                      LineOf("TX", SentOn("TEXAN", "      "), {2026, 12, 1}, ContactMethod::Mail,
                             NextOn({2026, 12, 24})) +
                      LineOf("TX", SentOn("TEXAN", "      "), {2026, 12, 2}, ContactMethod::Visit,
                             NextOn({2026, 12, 25})) +
                      HistoryLine(ActivityContact({2026, 12, 3}, "job fair", NextOn({2027, 2, 1}))));
    }

    Ran Export(ExportOptions options, std::time_t now = kNow) {
        options.format = ExportFormat::Ics;
        if (!options.days) options.days = 30;
        std::ostringstream out, err;
        const int status = RunCalendarExport(io, options, {.today = kToday, .now = now}, out, err);
        return {status, out.str(), err.str()};
    }
    Ran Due(const DueOptions& options) {
        std::ostringstream out, err;
        const int status = RunDue(io, options, kToday, out, err);
        return {status, out.str(), err.str()};
    }
};

// "VTODO Follow up: NEVER SENT, PEORIA 20261225" for each item, in order.
std::vector<std::string> Items(const std::string& ics) {
    std::vector<std::string> items;
    static const std::regex kItem("BEGIN:(VTODO|VEVENT)\r\n(?:[^\r]*\r\n)*?SUMMARY:([^\r]*)\r\n(?:DUE|DTSTART);VALUE=DATE:(\\d{8})");
    for (auto it = std::sregex_iterator(ics.begin(), ics.end(), kItem); it != std::sregex_iterator(); ++it)
        items.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str());
    return items;
}

std::set<std::string> Uids(const std::string& text) {
    std::set<std::string> uids;
    static const std::regex kUid("\r\nUID:(?:urn:uuid:)?([0-9a-f-]{36})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kUid); it != std::sregex_iterator(); ++it)
        uids.insert((*it)[1].str());
    return uids;
}

TEST_F(CalendarExportTest, ATaskForEveryShopDueAndAnEventForEveryNextStepToCome) {
    const Ran ran = Export({});
    EXPECT_EQ(ran.status, kDone) << ran.err;
    EXPECT_EQ(ran.err, "");
    EXPECT_TRUE(ran.out.starts_with("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vocatrek//Vocatrek 1.0//EN\r\n"));
    EXPECT_TRUE(ran.out.ends_with("END:VCALENDAR\r\n"));
    // CALLED was called five days ago and TEXAN visited 23 days ago: not
    // due, as `due` says. The Texan's step of the day before: past.
    EXPECT_EQ(Items(ran.out), (std::vector<std::string>{
                                  "VTODO Follow up: NEVER SENT\\, PEORIA 20261225",
                                  "VTODO Follow up: SENT LONG AGO\\, PEORIA 20260202",
                                  "VTODO Follow up: BAD DATE\\, PEORIA 20261225",
                                  "VTODO Follow up: LONE STAR\\, PEORIA 20261225",
                                  "VEVENT Interview: SENT LATELY 20270107",
                                  "VEVENT Next step: TEXAN 20261225",
                                  "VEVENT Next step: job fair 20270201",
                              }));
    const Ran due = Due({.days = 30, .states = {}});
    EXPECT_EQ(std::count(due.out.begin(), due.out.end(), '\n'), 4) << due.out;
    EXPECT_EQ(due.out.find("CALLED"), std::string::npos) << due.out;
    EXPECT_EQ(due.out.find("TEXAN"), std::string::npos) << due.out;
    EXPECT_EQ(std::count(ran.out.begin(), ran.out.end(), '\n'), std::count(ran.out.begin(), ran.out.end(), '\r'))
        << "every line ended by CR LF";
    EXPECT_NE(ran.out.find("\r\nDTSTAMP:20261225T101500Z\r\n"), std::string::npos);
}

TEST_F(CalendarExportTest, EachTaskIsItsShopsCardAndBothStayAtTheNextExport) {
    const Ran first = Export({}), second = Export({}, kNow + 3600);
    ExportOptions cards;
    cards.format = ExportFormat::Vcard;
    std::ostringstream out, err;
    ASSERT_EQ(RunExport(io, cards, out, err), kDone) << err.str();
    const std::set<std::string> uids = Uids(first.out), shops = Uids(out.str());
    EXPECT_EQ(uids.size(), 7u);
    EXPECT_EQ(Uids(second.out), uids);
    std::size_t ofCards = 0;
    for (const std::string& uid : uids) ofCards += shops.contains(uid);
    EXPECT_EQ(ofCards, 4u) << "each task's UUID is its card's";
    // Only the stamps differ.
    std::string restamped = first.out;
    for (std::size_t at = 0; (at = restamped.find("T101500Z", at)) != std::string::npos;)
        restamped.replace(at, 8, "T111500Z");
    EXPECT_EQ(restamped, second.out);
}

TEST_F(CalendarExportTest, TheStatesAndTheDaysNarrowTasksAndEvents) {
    struct Case {
        const char* what;
        ExportOptions options;
        std::vector<std::string> items;
    };
    ExportOptions texas, fromChristmas, toFebruary, tight;
    texas.states = {"TX"};
    fromChristmas.from = CalendarDate{2026, 12, 25};
    toFebruary.to = CalendarDate{2026, 2, 28};
    tight.days = 400;
    const Case cases[] = {
        {"Texas alone: no activity", texas,
         {"VTODO Follow up: LONE STAR\\, PEORIA 20261225", "VEVENT Next step: TEXAN 20261225"}},
        {"from today", fromChristmas,
         {"VTODO Follow up: NEVER SENT\\, PEORIA 20261225", "VTODO Follow up: BAD DATE\\, PEORIA 20261225",
          "VTODO Follow up: LONE STAR\\, PEORIA 20261225", "VEVENT Interview: SENT LATELY 20270107",
          "VEVENT Next step: TEXAN 20261225", "VEVENT Next step: job fair 20270201"}},
        {"up to February: no step to come", toFebruary, {"VTODO Follow up: SENT LONG AGO\\, PEORIA 20260202"}},
        {"after 400 days", tight,
         {"VTODO Follow up: NEVER SENT\\, PEORIA 20261225", "VTODO Follow up: BAD DATE\\, PEORIA 20261225",
          "VTODO Follow up: LONE STAR\\, PEORIA 20261225", "VEVENT Interview: SENT LATELY 20270107",
          "VEVENT Next step: TEXAN 20261225", "VEVENT Next step: job fair 20270201"}},
    };
    for (const Case& c : cases) {
        const Ran ran = Export(c.options);
        EXPECT_EQ(ran.status, kDone) << c.what << ": " << ran.err;
        EXPECT_EQ(Items(ran.out), c.items) << c.what;
    }
}

TEST_F(CalendarExportTest, AFileIsWrittenWholeAndAStateFilePassedOverIsTold) {
    ExportOptions file;
    file.outputFile = dir.path() + "/jobs.ics";
    const Ran ran = Export(file);
    EXPECT_EQ(ran.status, kDone) << ran.err;
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(dir.Read("jobs.ics"), Export({}).out);

    ASSERT_EQ(::unlink("TX.DAT"), 0);
    ASSERT_EQ(::mkfifo("TX.DAT", 0644), 0);
    const Ran passed = Export({});
    EXPECT_EQ(passed.status, kFailed);
    EXPECT_NE(passed.err.find("TX.DAT"), std::string::npos) << passed.err;
    EXPECT_EQ(Items(passed.out).size(), 6u) << "the others written";
}

}  // namespace
}  // namespace vocatrek::cli
