// The W window: this week against the claim's minimum, this week's
// contacts, the last twelve weeks as bars; opened on the headless machine
// from the state list and the viewer, and left with Esc.

#include "app/screens/WorkSearchWindow.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/KeyCodes.h"
#include "store/history/HistoryChanges.h"
#include "store/settings/SettingsFile.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"
#include "text/Cp437.h"

namespace vocatrek {
namespace {

using testing::RowText;
using testing::ScreenDump;

// Friday 01/08/2027: its claim week ends on Saturday 01/09/27.
const CalendarDate kToday{2027, 1, 8};

Contact At(const CalendarDate& date, const std::string& name, ContactMethod method = ContactMethod::Mail) {
    return name.empty() ? ActivityContact(date, "job fair")
                        : ContactWith("MA", PackRecord(testing::Shop(name)), date, method, "");
}

ContactHistory HistoryOf(std::vector<Contact> contacts) {
    ContactHistory history;
    history.contacts = std::move(contacts);
    return history;
}

TEST(WorkSearchLines, ThisWeekAgainstTheMinimumItsContactsAndTwelveWeeksOfBars) {
    Settings claim = TypedSettings({});
    claim.minimum = 3;
    const ContactHistory history = HistoryOf({At({2026, 12, 29}, "OLD ONE"), At({2026, 12, 30}, "OLD TWO"),
                                              At({2027, 1, 4}, "ACME CAD"), At({2027, 1, 5}, "")});
    const std::vector<std::string> lines = WorkSearchLines(history, claim, kToday);
    ASSERT_EQ(lines.size(), 2u + 4 + 1 + 1 + 12);
    EXPECT_EQ(lines[0], "1 of 3 employer contacts this week, on 1 day: 2 more by Saturday 01/09/27");
    EXPECT_EQ(lines[1], "This week:");
    EXPECT_EQ(lines[2], "  Mon 01/04/27  Mail      ACME CAD");
    EXPECT_EQ(lines[3], "  Tue 01/05/27  Activity  job fair");
    EXPECT_EQ(lines[7], "The last 12 weeks, employer contacts:");
    EXPECT_EQ(lines[8], "  10/24/26  0 (3 short)");
    EXPECT_EQ(lines[18], "  01/02/27  " + std::string("██"_cp) + " 2 (1 short)");
    EXPECT_EQ(lines[19], "  01/09/27  " + std::string("█"_cp) + " 1 (2 short)");

    struct Case {
        const char* what;
        std::optional<int> minimum;
        std::vector<Contact> contacts;
        std::string summary;
        Weekday weekEnds = Weekday::Saturday;
    };
    const Case cases[] = {
        {"a line too long for the window", 12, {At({2027, 1, 7}, "A"), At({2027, 1, 8}, "B")},
         "2 of 12 employer contacts this week, on 2 days:", Weekday::Wednesday},
        {"met on one day", 2, {At({2027, 1, 6}, "A"), At({2027, 1, 6}, "B", ContactMethod::Online)},
         "2 of 2 employer contacts this week, on 1 day: the minimum is met"},
        {"no minimum", std::nullopt, {At({2027, 1, 6}, "A")},
         "1 employer contact this week, on 1 day; it ends Saturday 01/09/27"},
        {"none yet", 1, {}, "0 of 1 employer contact this week, on 0 days: 1 more by Saturday 01/09/27"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings settings = TypedSettings({});
        settings.minimum = c.minimum;
        settings.weekEnds = c.weekEnds;
        const std::vector<std::string> shown = WorkSearchLines(HistoryOf(c.contacts), settings, kToday);
        EXPECT_EQ(shown[0], c.summary);
        EXPECT_LE(shown.size(), 21u) << "the window's 21 lines at most";
        if (shown[0].back() == ':') {
            EXPECT_EQ(shown[1], "  10 more by Wednesday 01/13/27");
        }
    }
}

TEST(WorkSearchLines, ALongWeekHasABlockForTwoAndAHalfForOne) {
    std::vector<Contact> contacts;
    for (int k = 0; k < 51; ++k) contacts.push_back(At({2027, 1, 4}, "SHOP " + std::to_string(k)));
    contacts.push_back(At({2027, 1, 1}, "LAST WEEK"));
    const std::vector<std::string> lines = WorkSearchLines(HistoryOf(contacts), TypedSettings({}), kToday);
    std::string bar;
    for (int k = 0; k < 25; ++k) bar += "█"_cp;
    EXPECT_EQ(lines.back(), "  01/09/27  " + bar + std::string("▌"_cp) + " 51");
    EXPECT_EQ(lines[lines.size() - 2], "  01/02/27  " + std::string("▌"_cp) + " 1");
    EXPECT_EQ(lines[6], "  ... and 47 more: vocatrek log");
}

// The window read streaming shows what the history read whole gives:
// this week's first contacts in the log's order, though written out of
// it, the rest counted; the weeks before, among older lines, as bars.
TEST(WorkSearchWindow, TheWindowReadStreamingShowsWhatTheWholeHistoryGives) {
    testing::ProgramSession s{testing::kAtDesktop};
    const CalendarDate today = LocalDate(s.machine.Now());
    const long day = DaysFromEpoch(today);
    const RecordBytes zulu = PackRecord(testing::Shop("ZULU"));
    for (int k = 0; k < 400; ++k) {
        // Newest first for the last days, so the file's order is not the log's.
        const long back = k < 7 ? k / 2 : 3 * k;
        AppendContact(s.io, ContactWith("AL", zulu, DateFromDays(day - back), ContactMethod::Phone,
                                        "call " + std::to_string(k)));
    }
    AppendContact(s.io, ActivityContact(today, "job fair"));
    s.ChooseState({testing::Shop("ZULU")}, 1);
    s.machine.Type("W");
    EXPECT_EQ(s.RunScreensFrom(EntryPoint::OpenViewer), std::nullopt);
    PosixFileIo io;
    const std::vector<std::string> whole =
        WorkSearchLines(ReadContactHistory(io), SettingsInForce(io, s.ps.getenv), today);
    ASSERT_EQ(whole.size(), 20u);
    const TextScreen& screen = s.machine.Screen();
    for (std::size_t k = 0; k < whole.size(); ++k)
        EXPECT_EQ(RowText(screen, 3 + static_cast<int>(k), 3, 78), Cp437ToUtf8(FitToWidth(whole[k], 76))) << k << "\n" << ScreenDump(screen);
    bool counted = false;
    for (const std::string& line : whole) counted = counted || line.find(" more: vocatrek log") != std::string::npos;
    EXPECT_TRUE(counted) << "this week holds more than the window lists";
}

TEST(WorkSearchWindow, WOpensItOnTheStateListAndInTheViewerAndEscLeavesIt) {
    for (const bool viewer : {false, true}) {
        SCOPED_TRACE(viewer ? "viewer" : "state list");
        testing::ProgramSession s{testing::kAtDesktop};
        // The session's own settings (ProgramSession.h), never the tester's.
        std::filesystem::create_directories(s.configHome + "/vocatrek");
        s.dir.Write("config/vocatrek/settings", "minimum = 3\n");
        const CalendarDate today = LocalDate(s.machine.Now());
        AppendContact(s.io, ContactWith("AL", PackRecord(testing::Shop("ZULU")), today, ContactMethod::Phone, ""));
        s.ChooseState({testing::Shop("ZULU")}, 1);
        s.machine.Type("W");
        const EntryPoint from = viewer ? EntryPoint::OpenViewer : EntryPoint::OpenStateList;
        EXPECT_EQ(s.RunScreensFrom(from), std::nullopt);
        const TextScreen& screen = s.machine.Screen();
        EXPECT_NE(RowText(screen, 2).find("Work Search"), std::string::npos) << ScreenDump(screen);
        EXPECT_NE(RowText(screen, 3).find("1 of 3 employer contacts this week, on 1 day: 2 more by Saturday "),
                  std::string::npos)
            << ScreenDump(screen);
        EXPECT_NE(RowText(screen, 5).find("Phone     ZULU"), std::string::npos) << ScreenDump(screen);

        testing::ProgramSession left{testing::kAtDesktop};
        left.ChooseState({testing::Shop("ZULU")}, 1);
        left.machine.Type("w");
        left.machine.Key(kKeyEsc);
        EXPECT_EQ(left.RunScreensFrom(from), std::nullopt);
        EXPECT_EQ(RowText(left.machine.Screen(), 2).find("Work Search"), std::string::npos)
            << ScreenDump(left.machine.Screen());
    }
}

}  // namespace
}  // namespace vocatrek
