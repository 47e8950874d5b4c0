// The save steps and the re-sort on the screen when the file work cannot
// simply go through: another copy holds the lock (taken here on the data
// directory and let go at a chosen try), the re-sort after a saved change
// fails, a cut-off last record is kept aside. Time is the headless
// machine's, so the waits take no time.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include "app/widgets/Sorting.h"
#include "platform/KeyCodes.h"
#include "store/changes/NewStateFile.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/OtherCopy.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"

namespace vocatrek {
namespace {

using testing::IoCall;
using testing::OtherCopy;
using testing::IoEvent;
using testing::RecordFile;
using testing::ProgramSession;
using testing::Shop;

std::vector<JobShopRecord> FiveShops() {
    return {Shop("AAA"), Shop("BBB"), Shop("CCC"), Shop("DDD"), Shop("EEE")};
}

// The keys of an edit of the shown shop's name, ending on Keep Changes.
void ScriptEdit(ProgramSession& s, const std::string& name) {
    s.Keys({kKeyCtrlEnd});
    s.machine.Type(name);
    for (int i = 0; i < 12; ++i) s.Keys({kKeyReturn});
    s.Keys({kKeyUp, kKeyUp, kKeyReturn});
}

std::string StatusRow(ProgramSession& s) { return testing::RowText(s.machine.Screen(), 25); }

TEST(Sorting, AWaitForAnotherCopyIsShownAndEscOrF10GivesItUp) {
    struct Case {
        const char* what;
        KeyCode key;  // pressed at 400 ms
        std::optional<EntryPoint> end;
        std::string status;  // on row 25 at the end
    };
    const Case cases[] = {
        {"Esc", kKeyEsc, std::nullopt, std::string(kGaveUpSavingMessage)},
        {"F10", kKeyF10, EntryPoint::End, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramSession s{testing::kAtDesktop};
        s.ViewRecord(FiveShops(), 3);
        const std::string before = s.StateFileBytes();
        OtherCopy other;
        ScriptEdit(s, "CCC EDITED");
        s.machine.Key(c.key, 400);
        std::vector<std::string> rows;  // row 25 at each try of the lock
        s.io.onCall = [&](const IoEvent& e) {
            if (e.call == IoCall::Flock) rows.push_back(StatusRow(s));
        };
        EXPECT_EQ(s.RunScreensFrom(EntryPoint::EditEntry), c.end);
        EXPECT_EQ(s.StateFileBytes(), before) << "saved although given up";
        // A try every 50 ms up to the key: the notice from 250 ms on.
        ASSERT_EQ(rows.size(), 9u);
        EXPECT_EQ(rows[5].find(kWaitingMessage), std::string::npos) << rows[5];
        EXPECT_NE(rows[6].find(kWaitingMessage), std::string::npos) << rows[6];
        if (c.end == std::nullopt) {
            EXPECT_NE(StatusRow(s).find(c.status), std::string::npos) << s.Dump();
        }
        EXPECT_EQ(StatusRow(s).find(kWaitingMessage), std::string::npos) << "the notice stayed";
    }
}

TEST(Sorting, KeysTypedWhileWaitingDoNotPutTheNoticeOff) {
    ProgramSession s{testing::kAtDesktop};
    s.ViewRecord(FiveShops(), 3);
    OtherCopy other;
    ScriptEdit(s, "CCC EDITED");
    for (int at = 40; at < 400; at += 40) s.machine.Key('x', at);
    s.machine.Key(kKeyEsc, 400);
    std::vector<std::pair<std::int64_t, std::string>> rows;  // the time and row 25 at each try
    s.io.onCall = [&](const IoEvent& e) {
        if (e.call == IoCall::Flock) rows.emplace_back(s.machine.Milliseconds(), StatusRow(s));
    };
    EXPECT_EQ(s.RunScreensFrom(EntryPoint::EditEntry), std::nullopt);
    ASSERT_FALSE(rows.empty());
    const std::int64_t start = rows.front().first;
    for (const auto& [at, row] : rows) {
        // The notice comes on the first try 250 ms after the first one.
        const bool shown = row.find(kWaitingMessage) != std::string::npos;
        if (at - start < 250) {
            EXPECT_FALSE(shown) << at - start << ": " << row;
        } else if (at - start >= 300) {
            EXPECT_TRUE(shown) << at - start << ": " << row;
        }
    }
    EXPECT_GE(rows.back().first - start, 300);
}

TEST(Sorting, WhenTheOtherCopyIsDoneTheSaveAndTheResortGoOn) {
    ProgramSession s{testing::kAtDesktop};
    s.ViewRecord(FiveShops(), 3);
    OtherCopy other;
    ScriptEdit(s, "CCC EDITED");
    int tries = 0;
    s.io.onCall = [&](const IoEvent& e) {
        if (e.call == IoCall::Flock && ++tries == 10) other.Done();
    };
    s.RunScreensFrom(EntryPoint::EditEntry);
    JobShopRecord edited = Shop("CCC");
    edited[Field::Name] = "CCC EDITED";
    EXPECT_EQ(s.StateFileBytes(), RecordFile({Shop("AAA"), Shop("BBB"), edited, Shop("DDD"), Shop("EEE")}));
    EXPECT_TRUE(s.ScreenShows("Viewing Job Shops")) << s.Dump();
    EXPECT_EQ(StatusRow(s).find(kWaitingMessage), std::string::npos);
}

TEST(Sorting, AResortThatFailsAfterASavedChangeIsToldAndTheProgramGoesOn) {
    struct Case {
        int error;
        std::string told;
    };
    const Case cases[] = {
        {ENOSPC, "Saved; re-sorting failed: disk full"},
        {EIO, "Saved; re-sorting failed: input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        ProgramSession s{testing::kAtDesktop};
        s.ViewRecord(FiveShops(), 1);
        ScriptEdit(s, "ZZZ");
        s.io.onCall = [&](const IoEvent& e) {
            if (e.call == IoCall::WriteAt && e.path == kSortWorkFile) s.io.FailAt(s.io.calls(), c.error);
        };
        // Ends on the message, which waits for a key.
        EXPECT_EQ(s.RunScreensFrom(EntryPoint::EditEntry), std::nullopt);
        EXPECT_NE(StatusRow(s).find(c.told), std::string::npos) << s.Dump();
        // Saved where it was, not re-sorted; no work file left.
        JobShopRecord edited = Shop("AAA");
        edited[Field::Name] = "ZZZ";
        EXPECT_EQ(s.StateFileBytes(), RecordFile({edited, Shop("BBB"), Shop("CCC"), Shop("DDD"), Shop("EEE")}));
        EXPECT_FALSE(s.dir.Exists(kSortWorkFile));
        EXPECT_FALSE(s.dir.Exists(kDoneWorkFile));
    }
}

TEST(Sorting, EscInAWaitForTheResortAfterASaveKeepsTheSaveAndSaysSo) {
    ProgramSession s{testing::kAtDesktop};
    s.ViewRecord(FiveShops(), 1);
    ScriptEdit(s, "ZZZ");
    s.machine.Key(kKeyEsc, 400);
    // Another copy takes the lock between the save and the re-sort: at
    // the first try of the lock after the record was written.
    const int other = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool saved = false, taken = false;
    s.io.onCall = [&](const IoEvent& e) {
        if (e.call == IoCall::WriteAt && e.path == "AL.DAT") saved = true;
        if (e.call == IoCall::Flock && saved && !taken) taken = ::flock(other, LOCK_EX | LOCK_NB) == 0;
    };
    EXPECT_EQ(s.RunScreensFrom(EntryPoint::EditEntry), std::nullopt);
    ::close(other);
    ASSERT_TRUE(taken);
    EXPECT_NE(StatusRow(s).find(kGaveUpSortingMessage), std::string::npos) << s.Dump();
    // Saved where it was, not re-sorted; no work file made.
    JobShopRecord edited = Shop("AAA");
    edited[Field::Name] = "ZZZ";
    EXPECT_EQ(s.StateFileBytes(), RecordFile({edited, Shop("BBB"), Shop("CCC"), Shop("DDD"), Shop("EEE")}));
    EXPECT_FALSE(s.dir.Exists(kSortWorkFile));
}

TEST(Sorting, AnAddOverACutOffRecordKeepsItAsideAndSaysSo) {
    ProgramSession s{testing::kAtDesktop};
    s.BeforeAdd(FiveShops());
    const std::string cutOff(100, 'Q');
    s.dir.Write("AL.DAT", s.StateFileBytes() + cutOff);
    s.machine.Type("NEW SHOP");
    for (int i = 0; i < 12; ++i) s.Keys({kKeyReturn});
    s.Keys({kKeyUp, kKeyUp, kKeyUp, kKeyReturn});  // " Save & Return to View"
    EXPECT_EQ(s.RunScreensFrom(EntryPoint::AddEntry), std::nullopt);
    EXPECT_NE(StatusRow(s).find("AL.DAT: 100 stray bytes kept in AL.CUT"), std::string::npos) << s.Dump();
    EXPECT_EQ(s.dir.Read("AL.CUT"), cutOff);
    EXPECT_EQ(testing::NamesIn(s.StateFileBytes()),
              (std::vector<std::string>{"AAA", "BBB", "CCC", "DDD", "EEE", "NEW SHOP"}));
}

}  // namespace
}  // namespace vocatrek
