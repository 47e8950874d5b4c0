// The calendar through programs nobody here wrote, on the demo directory
// with a few contacts recorded: python3-icalendar reads every item of
// `export --format ics` and of `--format ics-vdir`, the UIDs are the same
// at a second export and the tasks as many as `vocatrek due` lists;
// todoman lists the folder's tasks and khal its events; vdirsyncer syncs
// the folder to a calendar of a Radicale server this test starts, a task
// is marked done there by an HTTP PUT, and after the next sync and
// export the shop's contact is in `vocatrek log`, its task gone from the
// server. None of these programs is needed to build or test Vocatrek:
// without one its case is skipped with one line saying so.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <set>

#include "support/RadicaleServer.h"
#include "support/Spawn.h"
#include "support/VdirsyncerPair.h"
#include "tests/support/Files.h"

namespace vocatrek::e2e {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

const std::string kVocatrek = std::string(VOCATREK_BIN_DIR) + "/vocatrek";
const std::string kMkdemo = std::string(VOCATREK_BIN_DIR) + "/mkdemo";
const std::string kReadIcs = std::string(VOCATREK_SOURCE_DIR) + "/tests/e2e/calendar/read_ics.py";
const std::string kPutItem = std::string(VOCATREK_SOURCE_DIR) + "/tests/e2e/calendar/put_item.py";
// The days every run here counts.
const std::string kDays = "30";

class CalendarClients : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing::FreshTestDirectory("calendar");
        fs::create_directories(dir / "home");
        const SpawnResult demo = Spawn(Program({kMkdemo, (dir / "data").string()}));
        ASSERT_EQ(demo.exitCode, 0) << demo.err;
        // An interview to come, a next step, and an activity's.
        for (const std::vector<std::string>& contact :
             {std::vector<std::string>{"contact", "IL", "EVERLINE CAD", "--method", "phone", "--result", "interview set",
                                       "--next", Later(9), "--position", "CAD drafter", "--note", "bring portfolio"},
              std::vector<std::string>{"contact", "MA", "ALDERWICK", "--next", Later(3)},
              std::vector<std::string>{"contact", "--method", "activity", "--note", "job fair, Hynes Center", "--next",
                                       Later(20)}}) {
            const SpawnResult ran = Vocatrek(contact);
            ASSERT_EQ(ran.exitCode, 0) << ran.out << ran.err;
        }
    }
    void TearDown() override { fs::remove_all(dir); }

    // "20261225T101500Z": a time in UTC; "2026-12-25": its local day.
    static std::string Utc(std::time_t at) {
        return Spawn(Program({"date", "-u", "-d", "@" + std::to_string(at), "+%Y%m%dT%H%M%SZ"})).out.substr(0, 16);
    }
    static std::string LocalDay(std::time_t at) {
        return Spawn(Program({"date", "-d", "@" + std::to_string(at), "+%F"})).out.substr(0, 10);
    }
    // The street of the shop of a state whose contact has a step to come.
    std::string Street(const std::string& state) {
        const SpawnResult found = Vocatrek({"export", "--state", state});
        const std::string wanted = state == "MA" ? "ALDERWICK DESIGN GROUP" : "EVERLINE CAD STAFFING";
        for (const std::string& row : testing::LinesOf(found.out)) {
            if (row.find("," + wanted + ",") == std::string::npos) continue;
            // List,Name,Address,City,State,...
            std::vector<std::string> cells;
            for (std::size_t at = 0; at <= row.size();) {
                const std::size_t end = std::min(row.find(',', at), row.size());
                cells.push_back(row.substr(at, end - at));
                at = end + 1;
            }
            return cells[2] + ", " + cells[3] + ", " + cells[4];
        }
        return "?";
    }
    // YYYY-MM-DD days from today, by the date program.
    static std::string Later(int days) {
        return Spawn(Program({"date", "-d", "+" + std::to_string(days) + " days", "+%F"})).out.substr(0, 10);
    }
    SpawnResult Vocatrek(std::vector<std::string> args) {
        args.insert(args.begin(), {kVocatrek, "-d", (dir / "data").string()});
        SpawnSpec spec = Program(args);
        spec.env = Home();
        return Spawn(spec);
    }
    // A program of the system with a home of the test's own.
    std::vector<std::string> Home() const { return OwnHome(dir / "home"); }
    SpawnResult Client(std::vector<std::string> argv) { return Spawn(ProgramAtHome(std::move(argv), dir / "home")); }
    std::string ExportFolder() {
        const SpawnResult run =
            Vocatrek({"export", "--format", "ics-vdir", "--days", kDays, "-o", (dir / "calendar").string()});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return run.out;
    }
    std::size_t DueCount() {
        const SpawnResult due = Vocatrek({"due", "--days", kDays});
        EXPECT_EQ(due.exitCode, 0) << due.err;
        return testing::LinesOf(due.out).size();
    }
    // The items read_ics.py lists, a line each.
    std::vector<std::string> ReadBack(const fs::path& path) {
        const SpawnResult read = Spawn(Program({"/usr/bin/python3", kReadIcs, path.string()}));
        EXPECT_EQ(read.exitCode, 0) << read.out << read.err;
        return testing::LinesOf(read.out);
    }

    fs::path dir;
};

bool HasIcalendar() {
    return Spawn(Program({"/usr/bin/python3", "-c", "import icalendar"})).exitCode == 0;
}

TEST_F(CalendarClients, IcsReadsBackThroughPythonIcalendarTheSameAtTheNextExport) {
    if (!HasIcalendar()) GTEST_SKIP() << "python3-icalendar is not installed: the calendar is not read back";
    for (const char* name : {"first.ics", "second.ics"}) {
        const SpawnResult ran = Vocatrek({"export", "--format", "ics", "--days", kDays, "-o", (dir / name).string()});
        ASSERT_EQ(ran.exitCode, 0) << ran.err;
        EXPECT_EQ(ran.err, "");
    }
    const std::vector<std::string> first = ReadBack(dir / "first.ics"), second = ReadBack(dir / "second.ics");
    ASSERT_FALSE(first.empty());
    // The same items, UIDs and all: only a DTSTAMP may differ.
    EXPECT_EQ(second, first);
    std::set<std::string> uids;
    std::size_t tasks = 0, events = 0;
    for (const std::string& line : first) {
        const std::string uid = line.substr(line.find('\t') + 1, line.find('\t', line.find('\t') + 1) - line.find('\t') - 1);
        uids.insert(uid);
        (line.starts_with("VTODO\t") ? tasks : events) += 1;
    }
    EXPECT_EQ(uids.size(), first.size()) << "every UID once";
    const std::size_t due = DueCount();
    EXPECT_EQ(tasks, due);
    EXPECT_EQ(events, 3u);
    const auto interview = std::find_if(first.begin(), first.end(),
                                        [](const std::string& l) { return l.find("\tInterview: EVERLINE") != std::string::npos; });
    ASSERT_NE(interview, first.end());
    EXPECT_TRUE(interview->ends_with("\t" + Later(9))) << *interview;
    std::cout << "python3-icalendar read " << tasks << " tasks (due lists " << due << ") and " << events
              << " events\n";

    // The folder: the same items, one a file.
    ExportFolder();
    std::vector<std::string> folder = ReadBack(dir / "calendar");
    std::sort(folder.begin(), folder.end());
    std::vector<std::string> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(folder, sorted);
}

TEST_F(CalendarClients, TodomanListsTheTasksAndKhalTheEventsOfTheFolder) {
    const bool todoman = !FindProgram("todoman").empty(), khal = !FindProgram("khal").empty();
    if (!todoman && !khal) GTEST_SKIP() << "neither todoman nor khal is installed: the folder is not shown to them";
    const std::string line = ExportFolder();
    const std::size_t due = DueCount();
    EXPECT_EQ(line, std::to_string(due + 3) + " items in " + (dir / "calendar").string() + ": " +
                        std::to_string(due + 3) + " added, 0 rewritten, 0 unchanged, 0 removed, 0 taken in\n");
    if (!todoman) {
        std::cout << "todoman is not installed: the tasks are not listed by it\n";
    } else {
        testing::WriteFile(dir / "todoman.py", "path = \"" + dir.string() + "/calendar\"\ndate_format = \"%Y-%m-%d\"\n"
                                               "time_format = \"%H:%M\"\ndefault_list = \"calendar\"\n");
        const SpawnResult list = Client({"todoman", "-c", (dir / "todoman.py").string(), "--color", "never", "list"});
        EXPECT_EQ(list.exitCode, 0) << list.err;
        EXPECT_EQ(list.err, "");
        const std::vector<std::string> tasks = testing::LinesOf(list.out);
        EXPECT_EQ(tasks.size(), due) << list.out;
        for (const std::string& task : tasks) EXPECT_NE(task.find(" Follow up: "), std::string::npos) << task;
        std::cout << "todoman lists " << tasks.size() << " tasks, the first: " << tasks.front() << "\n";
    }
    if (!khal) {
        std::cout << "khal is not installed: the events are not listed by it\n";
        return;
    }
    testing::WriteFile(dir / "khal.conf", "[calendars]\n[[vocatrek]]\npath = " + (dir / "calendar").string() +
                                              "\ntype = calendar\n[locale]\ntimeformat = %H:%M\n"
                                              "dateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
                                              "datetimeformat = %Y-%m-%d %H:%M\nlongdatetimeformat = %Y-%m-%d %H:%M\n");
    const SpawnResult list = Client({"khal", "-c", (dir / "khal.conf").string(), "list", "--day-format", "",
                                     "--format", "{start-date} {title} [{location}]", Later(0), "30d"});
    EXPECT_EQ(list.exitCode, 0) << list.err;
    std::vector<std::string> events;
    for (const std::string& l : testing::LinesOf(list.out))
        if (!l.empty()) events.push_back(l);
    EXPECT_EQ(events, (std::vector<std::string>{Later(3) + " Next step: ALDERWICK DESIGN GROUP [" + Street("MA") + "]",
                                                Later(9) + " Interview: EVERLINE CAD STAFFING [" + Street("IL") + "]",
                                                Later(20) + " Next step: job fair, Hynes Center []"}))
        << list.out << list.err;
    std::cout << "khal lists:\n";
    for (const std::string& event : events) std::cout << "  " << event << "\n";
}

TEST_F(CalendarClients, ATaskDoneOnARadicaleCalendarComesBackAsAContact) {
    for (const char* program : {"vdirsyncer", "radicale"})
        if (FindProgram(program).empty())
            GTEST_SKIP() << program << " is not installed: the calendar is not synced to a server";
    const fs::path collection =
        RadicaleServer::Collection(dir / "server", "test", "calendar", "VCALENDAR", "VEVENT,VTODO");
    RadicaleServer server(dir / "server", dir / "radicale.log");
    ASSERT_TRUE(server.WaitUntilItAnswers()) << server.log();
    ExportFolder();
    // The calendar's pair of the README's "On your phone", on this server.
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/test/calendar/";
    const VdirsyncerPair vdirsyncer(dir, {.pair = "vocatrek_calendar", .folder = dir / "calendar", .fileext = ".ics",
                                          .remoteType = "caldav", .url = url, .conflict = "b wins"},
                                    Home(), server);
    ASSERT_TRUE(vdirsyncer.Discover());
    auto sync = [&] { vdirsyncer.Sync(); };
    sync();
    const std::size_t due = DueCount();
    std::size_t onServer = 0;
    for (const auto& entry : fs::directory_iterator(collection)) onServer += entry.path().extension() == ".ics";
    EXPECT_EQ(onServer, due + 3);

    // DUNMORROW CAD WORKS's follow-up ticked done on the phone a minute
    // ago: its item PUT back with STATUS and COMPLETED.
    const std::string shop = "DUNMORROW CAD WORKS";
    const std::time_t doneAt = std::time(nullptr) - 60;
    std::string name, task;
    for (const auto& entry : fs::directory_iterator(dir / "calendar")) {
        const std::string text = ReadFile(entry.path());
        if (text.find("SUMMARY:Follow up: " + shop + "\\,") == std::string::npos) continue;
        name = entry.path().filename().string();
        task = text;
    }
    ASSERT_FALSE(name.empty()) << shop;
    task.replace(task.find("STATUS:NEEDS-ACTION"), 19, "STATUS:COMPLETED\r\nCOMPLETED:" + Utc(doneAt));
    testing::WriteFile(dir / "done.ics", task);
    const SpawnResult put = Spawn(Program({"/usr/bin/python3", kPutItem, url + name, (dir / "done.ics").string()}));
    ASSERT_EQ(put.exitCode, 0) << put.out << put.err << server.log();

    // Sync, export, sync: the contact recorded, the task gone there.
    sync();
    EXPECT_NE(ReadFile(dir / "calendar" / name).find("STATUS:COMPLETED"), std::string::npos);
    const std::string line = ExportFolder();
    EXPECT_NE(line.find(", 1 removed, 1 taken in\n"), std::string::npos) << line;
    sync();
    EXPECT_FALSE(fs::exists(dir / "calendar" / name));
    EXPECT_FALSE(fs::exists(collection / name)) << "gone from the server";
    const SpawnResult log = Vocatrek({"log", "--format", "csv"});
    ASSERT_EQ(log.exitCode, 0) << log.err;
    EXPECT_NE(log.out.find(LocalDay(doneAt) + ",MA," + shop + ","), std::string::npos) << log.out;
    EXPECT_NE(log.out.find(",Other,follow-up done,"), std::string::npos) << log.out;
    EXPECT_EQ(DueCount(), due - 1);
    std::cout << "server: " << onServer << " items; " << shop << " done there, then " << line;
}

}  // namespace
}  // namespace vocatrek::e2e
