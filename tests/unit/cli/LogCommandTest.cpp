// `vocatrek log` on a data directory of its own: the default week, the
// CSV, the pages as UTF-8, printing to LPT1.PRN and a printer that is not
// ready, and the histories it cannot read.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/commands/LogCommand.h"
#include "cli/history/ContactLog.h"
#include "platform/printer/PrinterSpool.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

const CalendarDate kToday{2026, 12, 25};
const std::string kHeader = std::string(kHistoryHeader) + "\r\n";

std::string LineOn(const CalendarDate& date, const std::string& name, const std::string& state = "IL") {
    return HistoryLine(ContactWith(state, PackRecord(testing::Shop(name)), date, ContactMethod::Mail, ""));
}

struct Ran {
    int status;
    std::string out, err;
};

Ran Log(const LogOptions& options, std::map<std::string, std::string> environment = {}) {
    PosixFileIo io;
    std::ostringstream out, err;
    const EnvironmentLookup getenv = [&](const char* name) -> const char* {
        const auto it = environment.find(name);
        return it == environment.end() ? nullptr : it->second.c_str();
    };
    const int status = RunLog(io, options, kToday, getenv, out, err);
    return {status, out.str(), err.str()};
}

class LogCommandTest : public ::testing::Test {
protected:
    testing::TempDirectory dir;
    void SetUp() override {
        dir.Write(kHistoryFile, kHeader + LineOn({2026, 12, 18}, "A WEEK AND A DAY AGO") +
                                    LineOn({2026, 12, 25}, "TODAY") + LineOn({2026, 12, 19}, "SIX DAYS AGO") +
                                    LineOn({2026, 12, 26}, "TOMORROW") + LineOn({2026, 12, 20}, "IN TEXAS", "TX"));
    }
};

TEST_F(LogCommandTest, TheDefaultIsTheLastSevenDaysOldestFirstAsTheFilesColumns) {
    const Ran ran = Log({.from = {}, .to = {}, .states = {}, .format = LogFormat::Csv, .print = false});
    EXPECT_EQ(ran.status, kDone) << ran.err;
    EXPECT_EQ(ran.err, "");
    EXPECT_EQ(ran.out, kHeader + LineOn({2026, 12, 19}, "SIX DAYS AGO") + LineOn({2026, 12, 20}, "IN TEXAS", "TX") +
                           LineOn({2026, 12, 25}, "TODAY"));
    const Ran texas =
        Log({.from = CalendarDate{2026, 12, 1}, .to = {}, .states = {"TX"}, .format = LogFormat::Csv, .print = false});
    EXPECT_EQ(texas.out, kHeader + LineOn({2026, 12, 20}, "IN TEXAS", "TX"));
    // --to alone: the week that ends on it.
    const Ran before =
        Log({.from = {}, .to = CalendarDate{2026, 12, 18}, .states = {}, .format = LogFormat::Csv, .print = false});
    EXPECT_EQ(before.out, kHeader + LineOn({2026, 12, 18}, "A WEEK AND A DAY AGO"));
}

TEST_F(LogCommandTest, TheTextIsThePagesInUtf8) {
    const Ran ran = Log({});
    EXPECT_EQ(ran.status, kDone) << ran.err;
    // Two claim weeks, Saturday 12/19 ending the first: a page each.
    EXPECT_EQ(std::count(ran.out.begin(), ran.out.end(), '\n'), 2 * kLogPageLines);
    EXPECT_EQ(ran.out.rfind("WORK-SEARCH CONTACT LOG                               12/19/2026 to 12/25/2026\n", 0), 0u);
    EXPECT_NE(ran.out.find("\nEmployer: SIX DAYS AGO\n"), std::string::npos);
    EXPECT_EQ(ran.out.find("TOMORROW"), std::string::npos);
    EXPECT_EQ(ran.out.find('\r'), std::string::npos);
    EXPECT_EQ(ran.out.find(" \n"), std::string::npos) << "no trailing blanks";
    EXPECT_FALSE(dir.Exists(kPrinterSpoolFile));
}

TEST_F(LogCommandTest, PrintingPutsThePagesOnTheSpoolFileAsThePrinterTakesThem) {
    dir.Write(kHistoryFile, kHeader + HistoryLine(ContactWith("IL", PackRecord(testing::Shop("M\x9ALLER CAD")),
                                                              kToday, ContactMethod::Mail, "r\x82sum\x82")));
    const Ran ran = Log({.from = {}, .to = {}, .states = {}, .format = LogFormat::Text, .print = true});
    EXPECT_EQ(ran.status, kDone) << ran.err;
    // The spool file named in full: it is in the data directory.
    const std::string spool = (std::filesystem::canonical(dir.path()) / kPrinterSpoolFile).string();
    EXPECT_EQ(ran.out, "printed 1 contact (1 page) to " + spool + "\n");
    const std::string printed = dir.Read(kPrinterSpoolFile);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), kLogPageLines);
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\r'), kLogPageLines);
    // Code page 437, as everything printed.
    EXPECT_NE(printed.find("Employer: M\x9ALLER CAD\r\n"), std::string::npos);
    EXPECT_NE(printed.find("Note:     r\x82sum\x82\r\n"), std::string::npos);
    // A second print is appended, as the printer would take it.
    Log({.from = {}, .to = {}, .states = {}, .format = LogFormat::Text, .print = true});
    EXPECT_EQ(dir.Read(kPrinterSpoolFile), printed + printed);
}

TEST_F(LogCommandTest, APrinterThatIsNotReadyPrintsNothing) {
    std::filesystem::create_directory(dir.path() + "/" + kPrinterSpoolFile);
    const Ran ran = Log({.from = {}, .to = {}, .states = {}, .format = LogFormat::Text, .print = true});
    EXPECT_EQ(ran.status, kFailed);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, "vocatrek: cannot print to " +
                           (std::filesystem::canonical(dir.path()) / kPrinterSpoolFile).string() +
                           ": Printer NOT Ready !!!\n");
    // A destination of the spooler that is no destination is never asked.
    const Ran bad = Log({.from = {}, .to = {}, .states = {}, .format = LogFormat::Text, .print = true},
                        {{"PRINTER", "-oops"}});
    EXPECT_EQ(bad.err, "vocatrek: cannot print to -oops: Printer NOT Ready !!!\n");
}

TEST_F(LogCommandTest, NothingInTheRangeAndHistoriesThatCannotBeReadAreSaid) {
    const Ran none =
        Log({.from = CalendarDate{2020, 1, 1}, .to = CalendarDate{2020, 1, 31}, .states = {}, .format = LogFormat::Text,
             .print = false});
    EXPECT_EQ(none.status, kFailed);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "vocatrek: no contacts recorded from 2020-01-01 to 2020-01-31\n");

    const Ran backwards = Log({.from = CalendarDate{2026, 12, 26}, .to = {}, .states = {}, .format = LogFormat::Text,
                               .print = false});
    EXPECT_EQ(backwards.status, kWrongUsage);
    EXPECT_EQ(backwards.err, "vocatrek: the log would end before it begins: 2026-12-26 is after 2026-12-25 (today)\n");

    dir.Write(kHistoryFile, kHeader + "2026-12-24,IL,BAD,1,Letter,,,,,,\r\n" + LineOn(kToday, "GOOD") + "2026-12-25,I");
    const Ran damaged = Log({});
    EXPECT_EQ(damaged.status, kDone);
    EXPECT_EQ(damaged.err, "vocatrek: HISTORY.CSV: 2 lines passed over that hold no contact (vocatrek check names them)\n");

    // The first write of the file stopped half-way: that line too.
    dir.Write(kHistoryFile, kHeader.substr(0, 12));
    const Ran tornHeader = Log({});
    EXPECT_EQ(tornHeader.status, kFailed);
    EXPECT_EQ(tornHeader.err, "vocatrek: HISTORY.CSV: 1 line passed over that hold no contact (vocatrek check names "
                              "them)\nvocatrek: no contacts recorded from 2026-12-19 to 2026-12-25\n");

    dir.Write(kHistoryFile, "Name,Phone\r\nACME,555\r\n");
    const Ran foreign = Log({});
    EXPECT_EQ(foreign.status, kFailed);
    EXPECT_EQ(foreign.err, "vocatrek: HISTORY.CSV is not a contact history: its first line is not the header\n");

    std::filesystem::remove(dir.path() + "/" + kHistoryFile);
    EXPECT_EQ(Log({}).status, kFailed);
    EXPECT_FALSE(dir.Exists(kHistoryFile)) << "log made the file";

    // Kept on a stick that is not there: no "no contacts recorded".
    std::filesystem::create_symlink("/nonexistent/stick/HISTORY.CSV", dir.path() + "/" + kHistoryFile);
    const Ran unmounted = Log({});
    EXPECT_EQ(unmounted.status, kFailed);
    EXPECT_EQ(unmounted.err, "vocatrek: HISTORY.CSV is a symbolic link to a file that does not exist (is the disk it "
                             "is kept on there?)\n");
}

// The claim weeks by the claim's settings (claimant and id on the printed
// heading, the weekday weeks end on, the minimum), --minimum over them.
TEST_F(LogCommandTest, WeeksAreOneLineEachByTheClaimsSettings) {
    std::filesystem::create_directories(dir.path() + "/config/vocatrek");
    dir.Write("config/vocatrek/settings", "claimant = Dana Kirkeby\nclaim-id = UI-4471\nweek-ends = Friday\nminimum = 2\n");
    const std::map<std::string, std::string> env = {{"XDG_CONFIG_HOME", dir.path() + "/config"}};
    LogOptions weeks;
    weeks.weeks = true;
    weeks.from = CalendarDate{2026, 12, 12};
    const Ran ran = Log(weeks, env);
    EXPECT_EQ(ran.status, kDone) << ran.err;
    EXPECT_EQ(ran.out, "Week ending Friday 12/18/2026: 1 employer contact on 1 day \u2014 1 short of 2\n"
                       "Week ending Friday 12/25/2026: 3 employer contacts on 3 days\n");
    weeks.minimum = 4;
    EXPECT_EQ(Log(weeks, env).out, "Week ending Friday 12/18/2026: 1 employer contact on 1 day \u2014 3 short of 4\n"
                                   "Week ending Friday 12/25/2026: 3 employer contacts on 3 days \u2014 1 short of 4\n");
    const Ran pages = Log({}, env);
    EXPECT_NE(pages.out.find("\nClaimant: Dana Kirkeby"), std::string::npos) << pages.out;
    EXPECT_NE(pages.out.find("Claim: UI-4471\n"), std::string::npos);
    EXPECT_NE(pages.out.find("\nWeek ending Friday 12/25/2026\n"), std::string::npos);
}

}  // namespace
}  // namespace vocatrek::cli
