// The calendar through programs nobody here wrote, on the demo directory
// with a few contacts recorded: python3-icalendar reads every item of
// `export --format ics` (CalendarClients.IcsReadsBack), the UIDs are the
// same at a second export and the tasks as many as `vocatrek due` lists.
// None of these programs is needed to build or test Vocatrek: without
// one its case is skipped with one line saying so.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <set>

#include "support/Spawn.h"
#include "tests/support/Files.h"

namespace vocatrek::e2e {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

const std::string kVocatrek = std::string(VOCATREK_BIN_DIR) + "/vocatrek";
const std::string kMkdemo = std::string(VOCATREK_BIN_DIR) + "/mkdemo";
const std::string kReadIcs = std::string(VOCATREK_SOURCE_DIR) + "/tests/e2e/calendar/read_ics.py";
// The days every run here counts.
const std::string kDays = "30";

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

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
    std::vector<std::string> Home() const {
        return {"HOME=" + (dir / "home").string(), "XDG_CONFIG_HOME=" + (dir / "home" / ".config").string(),
                "XDG_DATA_HOME=" + (dir / "home" / ".local/share").string(), "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
    }
    // The items read_ics.py lists, a line each.
    std::vector<std::string> ReadBack(const fs::path& path) {
        const SpawnResult read = Spawn(Program({"/usr/bin/python3", kReadIcs, path.string()}));
        EXPECT_EQ(read.exitCode, 0) << read.out << read.err;
        return Lines(read.out);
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
    const SpawnResult due = Vocatrek({"due", "--days", kDays});
    ASSERT_EQ(due.exitCode, 0) << due.err;
    EXPECT_EQ(tasks, Lines(due.out).size());
    EXPECT_EQ(events, 3u);
    const auto interview = std::find_if(first.begin(), first.end(),
                                        [](const std::string& l) { return l.find("\tInterview: EVERLINE") != std::string::npos; });
    ASSERT_NE(interview, first.end());
    EXPECT_TRUE(interview->ends_with("\t" + Later(9))) << *interview;
    std::cout << "python3-icalendar read " << tasks << " tasks (due lists " << Lines(due.out).size() << ") and "
              << events << " events\n";
}

}  // namespace
}  // namespace vocatrek::e2e
