// `export --format ics-vdir -o DIR` on a data directory of its own: one
// file an item, left alone while unchanged (its DTSTAMP and a never
// contacted shop's due day kept), rewritten when it changes, removed
// when it is past, done or no longer due; a task done on the phone taken
// in as a contact, or left as the phone left it while its shop's state
// file could not be read; the user's files and other states' items untouched;
// another export holding the folder; a name that is no regular file.

#include "cli/calendar/CalendarExport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "cli/commands/DueCommand.h"
#include "store/records/ShopIds.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/OtherCopy.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

namespace fs = std::filesystem;

const CalendarDate kToday{2026, 12, 25};
constexpr std::time_t kNow = 1798193700;  // 2026-12-25 10:15 UTC
constexpr std::time_t kDay = 86400;

JobShopRecord ShopOf(const std::string& name, const std::string& sent, const std::string& phone = "(309) 555-0100") {
    return testing::Record({.name = name, .city = "PEORIA", .zip = "61602", .phone = phone,
                            .lastSent1 = sent.substr(0, 2), .lastSent2 = sent.substr(2, 2),
                            .lastSent3 = sent.substr(4, 2)});
}

struct Ran {
    int status;
    std::string out, err;
};

class CalendarVdirTest : public ::testing::Test {
protected:
    testing::TempDirectory dir;
    PosixFileIo io;

    void SetUp() override {
        dir.Write("IL.DAT", testing::RecordFile({ShopOf("NEVER SENT", "      "), ShopOf("SENT LONG AGO", "010226"),
                                                 ShopOf("SENT LATELY", "122026")}));
        dir.Write("TX.DAT", testing::RecordFile({ShopOf("LONE STAR", "      ")}));
        ContactDetails next;
        next.result = ContactResult::InterviewSet;
        next.next = CalendarDate{2026, 12, 28};
        dir.Write(kHistoryFile, std::string(kHistoryHeader) + "\r\n" +
                                    HistoryLine(ContactWith("IL", PackRecord(ShopOf("SENT LATELY", "122026")),
                                                            {2026, 12, 20}, ContactMethod::Mail, "", next)));
    }

    Ran Export(const CalendarDate& today = kToday, std::time_t now = kNow, std::vector<std::string> states = {},
               bool noWait = false, FileIo* through = nullptr) {
        ExportOptions options;
        options.format = ExportFormat::IcsVdir;
        options.outputFile = dir.path() + "/cal";
        options.days = 30;
        options.states = std::move(states);
        options.noWait = noWait;
        std::ostringstream out, err;
        const int status =
            RunCalendarExport(through ? *through : io, options, {.today = today, .now = now, .localDate = UtcDate}, out,
                              err, [](int) {});
        return {status, out.str(), err.str()};
    }
    static CalendarDate UtcDate(std::time_t at) { return DateFromDays(at / kDay); }

    // The folder's files by name.
    std::map<std::string, std::string> Folder() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(dir.path() + "/cal"))
            files[entry.path().filename().string()] = dir.Read("cal/" + entry.path().filename().string());
        return files;
    }
    static std::string TaskName(const std::string& state, const JobShopRecord& shop) {
        return ShopIdOf(state, PackRecord(shop)).substr(9) + "-follow-up.ics";
    }
    // The task's file with the lines a phone writes in place of its
    // STATUS; its new text.
    std::string MarkDone(const std::string& name, const std::string& lines) const {
        std::string task = dir.Read("cal/" + name);
        task.replace(task.find("STATUS:NEEDS-ACTION"), 19, lines);
        dir.Write("cal/" + name, task);
        return task;
    }
    std::string Line(const std::string& counts) const { return "items in " + dir.path() + "/cal: " + counts + "\n"; }
};

TEST_F(CalendarVdirTest, EachItemIsAFileLeftAloneWhileItStaysTheSame) {
    const Ran first = Export();
    EXPECT_EQ(first.status, kDone) << first.err;
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(first.out, "4 " + Line("4 added, 0 rewritten, 0 unchanged, 0 removed, 0 taken in"));
    const std::map<std::string, std::string> files = Folder();
    ASSERT_EQ(files.size(), 4u);
    for (const JobShopRecord& shop : {ShopOf("NEVER SENT", "      "), ShopOf("SENT LONG AGO", "010226")})
        EXPECT_TRUE(files.contains(TaskName("IL", shop))) << TaskName("IL", shop);
    const std::string& never = files.at(TaskName("IL", ShopOf("NEVER SENT", "      ")));
    EXPECT_TRUE(never.starts_with("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vocatrek//Vocatrek 1.0//EN\r\n"
                                  "BEGIN:VTODO\r\n"))
        << never;
    EXPECT_NE(never.find("\r\nDUE;VALUE=DATE:20261225\r\n"), std::string::npos) << never;
    EXPECT_NE(never.find("\r\nDTSTAMP:20261225T101500Z\r\n"), std::string::npos) << never;

    // An hour later, and two days later: the files as they were, the never
    // contacted due since the first day, the stamps of the first export.
    EXPECT_EQ(Export(kToday, kNow + 3600).out, "4 " + Line("0 added, 0 rewritten, 4 unchanged, 0 removed, 0 taken in"));
    EXPECT_EQ(Folder(), files);
    EXPECT_EQ(Export({2026, 12, 27}, kNow + 2 * kDay).out,
              "4 " + Line("0 added, 0 rewritten, 4 unchanged, 0 removed, 0 taken in"));
    EXPECT_EQ(Folder(), files);
}

TEST_F(CalendarVdirTest, AChangedItemIsRewrittenAndStampedAndAPastOneGoes) {
    Export();
    const std::map<std::string, std::string> before = Folder();
    dir.Write("IL.DAT", testing::RecordFile({ShopOf("NEVER SENT", "      ", "(309) 555-0199"),
                                             ShopOf("SENT LONG AGO", "010226"), ShopOf("SENT LATELY", "122026")}));
    // Four days on: the interview of 12/28 is past.
    const Ran later = Export({2026, 12, 29}, kNow + 4 * kDay);
    EXPECT_EQ(later.status, kDone) << later.err;
    EXPECT_EQ(later.out, "3 " + Line("0 added, 1 rewritten, 2 unchanged, 1 removed, 0 taken in"));
    const std::map<std::string, std::string> after = Folder();
    EXPECT_EQ(after.size(), 3u);
    const std::string& changed = after.at(TaskName("IL", ShopOf("NEVER SENT", "      ")));
    EXPECT_NE(changed.find("(309) 555-0199"), std::string::npos);
    EXPECT_NE(changed.find("\r\nDTSTAMP:20261229T101500Z\r\n"), std::string::npos) << changed;
    EXPECT_NE(changed.find("\r\nDUE;VALUE=DATE:20261225\r\n"), std::string::npos) << "due since the first day";
    for (const auto& [name, text] : after) {
        if (name != TaskName("IL", ShopOf("NEVER SENT", "      "))) {
            EXPECT_EQ(text, before.at(name)) << name;
        }
    }
}

TEST_F(CalendarVdirTest, ATaskDoneOnThePhoneBecomesAContactAndGoes) {
    Export();
    const std::string name = TaskName("IL", ShopOf("SENT LONG AGO", "010226"));
    // As a phone writes it back: done, and when (the 23rd, in UTC).
    MarkDone(name, "STATUS:COMPLETED\r\nCOMPLETED:20261223T180000Z");
    const Ran ran = Export();
    EXPECT_EQ(ran.status, kDone) << ran.err;
    EXPECT_EQ(ran.out, "3 " + Line("0 added, 0 rewritten, 3 unchanged, 1 removed, 1 taken in"));
    EXPECT_FALSE(Folder().contains(name));
    const std::vector<Contact> contacts = ReadContactHistory(io).contacts;
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[1].shop.name, "SENT LONG AGO");
    EXPECT_EQ(contacts[1].method, ContactMethod::Other);
    EXPECT_EQ(contacts[1].date, (CalendarDate{2026, 12, 23}));
    EXPECT_EQ(contacts[1].note, "follow-up done");
    // due agrees: the shop waits its days again.
    std::ostringstream out, err;
    ASSERT_EQ(RunDue(io, {.days = 30, .states = {}}, kToday, out, err), kDone);
    EXPECT_EQ(out.str().find("SENT LONG AGO"), std::string::npos) << out.str();
    // Once: nothing more at the next export.
    EXPECT_EQ(Export().out, "3 " + Line("0 added, 0 rewritten, 3 unchanged, 0 removed, 0 taken in"));
    EXPECT_EQ(ReadContactHistory(io).contacts.size(), 2u);
}

TEST_F(CalendarVdirTest, ATaskDoneWhoseShopCouldNotBeReadStaysForTheNextExport) {
    Export();
    const std::string name = TaskName("TX", ShopOf("LONE STAR", "      "));
    const std::string task = MarkDone(name, "STATUS:COMPLETED");
    // TX.DAT cannot be opened when the tasks done are looked for, and can
    // when the items are written: the task stays as the phone left it,
    // not written again as to do.
    testing::FaultyFileIo faulty(io);
    faulty.onCall = [&](const testing::IoEvent& event) {
        if (event.call == testing::IoCall::Open && event.path.ends_with("TX.DAT") &&
            faulty.Count(testing::IoCall::Open, event.path) == 1)
            faulty.FailAt(faulty.calls());
    };
    const Ran passed = Export(kToday, kNow, {}, false, &faulty);
    EXPECT_EQ(passed.status, kFailed);
    EXPECT_NE(passed.err.find("TX.DAT"), std::string::npos) << passed.err;
    EXPECT_EQ(passed.err.find("listed no more"), std::string::npos) << passed.err;
    EXPECT_EQ(dir.Read("cal/" + name), task) << "as the phone left it";
    EXPECT_EQ(ReadContactHistory(io).contacts.size(), 1u);
    const Ran again = Export();
    EXPECT_EQ(again.status, kDone) << again.err;
    EXPECT_TRUE(again.out.ends_with(", 1 removed, 1 taken in\n")) << again.out;
    EXPECT_EQ(ReadContactHistory(io).contacts.size(), 2u);
}

TEST_F(CalendarVdirTest, OnlyVocatreksItemsOfTheStatesChosenAreTouched) {
    Export();
    const std::string texan = TaskName("TX", ShopOf("LONE STAR", "      "));
    // The user's own file, one named as ours holding another UID, and
    // Texas gone from the chosen: all stay.
    dir.Write("cal/notes.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    const std::string stranger = "BEGIN:VCALENDAR\r\nBEGIN:VTODO\r\nUID:mine\r\nEND:VTODO\r\nEND:VCALENDAR\r\n";
    const std::string strangerName = "00000000-0000-5000-8000-000000000000-follow-up.ics";
    dir.Write("cal/" + strangerName, stranger);
    const Ran illinois = Export(kToday, kNow, {"IL"});
    EXPECT_EQ(illinois.status, kDone) << illinois.err;
    EXPECT_EQ(illinois.out, "3 " + Line("0 added, 0 rewritten, 3 unchanged, 0 removed, 0 taken in"));
    EXPECT_TRUE(Folder().contains(texan));
    EXPECT_EQ(dir.Read("cal/notes.ics"), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    EXPECT_EQ(dir.Read("cal/" + strangerName), stranger);
    // Texas's shop deleted: its task goes at an export of every state.
    dir.Write("TX.DAT", testing::RecordFile({ShopOf("LONE STAR", "      ")}).replace(kRecordBytes - 1, 1, "Y"));
    EXPECT_EQ(Export().out, "3 " + Line("0 added, 0 rewritten, 3 unchanged, 1 removed, 0 taken in"));
    EXPECT_FALSE(Folder().contains(texan));
    EXPECT_TRUE(Folder().contains(strangerName));
}

TEST_F(CalendarVdirTest, AnotherExportHoldingTheFolderOrANameNoFileStopsOrIsPassedOver) {
    Export();
    {
        fs::create_directories(dir.path() + "/cal");
        const testing::OtherCopy other((dir.path() + "/cal").c_str());
        const Ran busy = Export(kToday, kNow, {}, true);
        EXPECT_EQ(busy.status, kFailed);
        EXPECT_EQ(busy.out, "");
        EXPECT_NE(busy.err.find("another copy of vocatrek is working in " + dir.path() + "/cal: nothing exported"),
                  std::string::npos)
            << busy.err;
    }
    const std::string name = TaskName("IL", ShopOf("NEVER SENT", "      "));
    fs::remove(dir.path() + "/cal/" + name);
    ASSERT_EQ(::mkfifo((dir.path() + "/cal/" + name).c_str(), 0644), 0);
    const Ran fifo = Export();
    EXPECT_EQ(fifo.status, kFailed);
    EXPECT_NE(fifo.err.find(name + ": it is not a regular file"), std::string::npos) << fifo.err;
    EXPECT_EQ(fifo.out, "3 " + Line("0 added, 0 rewritten, 3 unchanged, 0 removed, 0 taken in"));
}

}  // namespace
}  // namespace vocatrek::cli
