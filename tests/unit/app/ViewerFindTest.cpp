#include "app/screens/ViewerFind.h"

#include <gtest/gtest.h>

#include "app/StartUp.h"
#include "app/screens/Viewer.h"
#include "text/Cp437.h"
#include "platform/KeyCodes.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"

namespace vocatrek {
namespace {

using testing::AttrAt;
using testing::ProgramSession;
using testing::RowText;
using testing::SampleRecord;
using testing::ScreenDump;

// AL.DAT: "ACME" is held by shops 2, 4 (deleted) and 6; shop 5 has
// an accented name.
std::vector<JobShopRecord> SixShops() {
    return {SampleRecord("ALPHA"),        SampleRecord("BRAVO ACME"),
            SampleRecord("CHARLIE"),      SampleRecord("DELTA ACME", 'Y'),
            SampleRecord(std::string("ECHO MÜLLER"_cp)),
            SampleRecord("FOXTROT ACME")};
}

// The viewer over SixShops, at shop `at`, with the keys scripted.
struct FindSession : ProgramSession {
    FindSession(std::int16_t at, std::string_view keys) {
        WriteStateFile("AL.DAT", SixShops());
        StartUp();
        ps.StateFile = "AL.DAT";
        ps.CurrentRecord = at;
        machine.Type(keys);
    }
    // Runs the viewer until the script is used up.
    void Run() { EXPECT_FALSE(RunFrom(EntryPoint::OpenViewer)) << ScreenDump(Screen()); }
    const TextScreen& Screen() { return machine.Screen(); }
    std::string ShownName() {
        std::string name = RowText(Screen(), 4, 17, 48);
        return name.erase(name.find_last_not_of(' ') + 1);
    }
};

TEST(ViewerFind, SlashAndTheRepeatKeysGoRoundTheStateAndSkipDeletedShops) {
    struct Case {
        const char* name;
        std::int16_t at;
        std::string keys;
        std::int16_t expected;
        std::string shown;
    } cases[] = {
        {"the next shop after the current one", 1, "/acme\r", 2, "BRAVO ACME"},
        {"n finds the next; the deleted shop is passed", 1, "/acme\rn", 6, "FOXTROT ACME"},
        {"n wraps at the end", 1, "/acme\rnn", 2, "BRAVO ACME"},
        {"N finds the one before, wrapping at the start", 1, "/acme\rN", 6, "FOXTROT ACME"},
        {"N and n undo each other", 3, "/acme\rNnN", 2, "BRAVO ACME"},
        {"the search starts after the current shop", 6, "/acme\r", 2, "BRAVO ACME"},
        {"a shop that is the only match is found again", 2, "/bravo\r", 2, "BRAVO ACME"},
        {"case does not count", 1, "/FoXtRoT\r", 6, "FOXTROT ACME"},
        {"accents fold: plain text finds the accented name", 1, "/muller\r", 5,
         std::string(Cp437ToUtf8("ECHO MÜLLER"_cp))},
        {"accents fold: accented text finds it too", 1, std::string("/ECHO MüLLER"_cp) + "\r", 5,
         std::string(Cp437ToUtf8("ECHO MÜLLER"_cp))},
        {"n before any find asks for the text", 1, "nfox\r", 6, "FOXTROT ACME"},
        {"N before any find asks and goes backwards", 3, "Nacme\r", 2, "BRAVO ACME"},
    };
    for (const Case& c : cases) {
        FindSession s(c.at, c.keys);
        s.Run();
        EXPECT_EQ(s.ps.CurrentRecord, c.expected) << c.name;
        EXPECT_EQ(s.ShownName(), c.shown) << c.name;
        EXPECT_NE(RowText(s.Screen(), 16, 19, 38).find(" Record " + std::to_string(c.expected) + " "),
                  std::string::npos)
            << c.name;
    }
}

TEST(ViewerFind, AFindReadsTheStateFileABlockOfRecordsAtATime) {
    ProgramSession s;
    std::vector<JobShopRecord> shops;
    for (int n = 1; n <= 2000; ++n) shops.push_back(SampleRecord("SHOP " + std::to_string(n)));
    s.WriteStateFile("AL.DAT", shops);
    s.StartUp();
    s.ps.StateFile = "AL.DAT";
    s.ps.CurrentRecord = 1;
    s.machine.Type("/nowhere\r");
    EXPECT_FALSE(s.RunFrom(EntryPoint::OpenViewer));
    EXPECT_EQ(RowText(s.machine.Screen(), 25, 6, 23), "Not found: nowhere");
    // The viewer read record 1; the find went once round records 2 to
    // 2000 (six blocks) and record 1 again: not a read a record.
    EXPECT_LE(s.io.Count(testing::IoCall::ReadAt, "AL.DAT"), 1 + 6 + 1);
}

TEST(ViewerFind, UpStaysInThePromptAndEditsTheTextAgain) {
    // Had Up ended the prompt, "xharlie" would be searched and not found.
    FindSession s(1, "/xharlie");
    s.machine.Key(kKeyUp);
    s.machine.Type("c\r");
    s.Run();
    EXPECT_EQ(s.ps.CurrentRecord, 3);
    EXPECT_EQ(s.ps.findText, "charlie");
}

TEST(ViewerFind, F3AndShiftF3RepeatLikeNAndCapitalN) {
    struct Case { std::vector<KeyCode> keys; std::int16_t expected; } cases[] = {
        {{kKeyF3}, 6}, {{kKeyF3, kKeyF3}, 2}, {{kKeyShiftF3}, 6}, {{kKeyF3, kKeyShiftF3}, 2}};
    for (const Case& c : cases) {
        FindSession s(1, "/acme\r");
        for (KeyCode k : c.keys) s.machine.Key(k);
        s.Run();
        EXPECT_EQ(s.ps.CurrentRecord, c.expected) << c.keys.size() << " keys";
    }
}

TEST(ViewerFind, ThePromptIsOnRow25AndEscLeavesEverythingAsItWas) {
    FindSession typing(3, "/ac");
    typing.Run();
    const TextScreen& s = typing.Screen();
    EXPECT_EQ(RowText(s, 25, 1, 10), "Find: ac  ") << ScreenDump(s);
    EXPECT_EQ(AttrAt(s, 25, 1), 0x70);
    EXPECT_EQ(AttrAt(s, 25, 7), 0x0E) << "the field as the field editor shows it";
    EXPECT_EQ(AttrAt(s, 25, 38), 0x0E) << "32 cells wide";
    EXPECT_EQ(AttrAt(s, 25, 39), 0x70);
    EXPECT_TRUE(s.cursor.visible);
    EXPECT_EQ(s.cursor.row, 24);
    EXPECT_EQ(s.cursor.col, 8);

    FindSession before(3, "");
    before.Run();
    FindSession cancelled(3, "/acme\x1b");
    cancelled.Run();
    EXPECT_EQ(cancelled.ps.CurrentRecord, 3);
    EXPECT_TRUE(cancelled.Screen() == before.Screen()) << ScreenDump(cancelled.Screen());
    EXPECT_EQ(cancelled.machine.bells, 0);

    FindSession empty(3, "/\r");
    empty.Run();
    EXPECT_TRUE(empty.Screen() == before.Screen()) << "nothing typed: nothing is searched";
}

TEST(ViewerFind, NoMatchSaysSoAndTheRecordStays) {
    struct Case {
        const char* name;
        std::string keys;
        std::string message;
        std::int16_t stays;
    } cases[] = {
        {"held by no shop", "/nowhere\r", "Not found: nowhere", 3},
        {"held only by a deleted shop", "/delta\r", "Not found: delta", 3},
        {"n repeats the failing text", "/acme\r/delta\rxn", "Not found: delta", 6},
    };
    for (const Case& c : cases) {
        FindSession s(3, c.keys);
        s.Run();
        EXPECT_EQ(RowText(s.Screen(), 25, 6, 5 + static_cast<int>(c.message.size())), c.message)
            << c.name << "\n" << ScreenDump(s.Screen());
        EXPECT_EQ(s.ps.CurrentRecord, c.stays) << c.name;
    }

    // A key puts row 25 back; the viewer goes on with the same shop.
    FindSession before(3, "");
    before.Run();
    FindSession after(3, "/nowhere\rx");
    after.Run();
    EXPECT_TRUE(after.Screen() == before.Screen()) << ScreenDump(after.Screen());
    EXPECT_EQ(after.ShownName(), "CHARLIE");
}

TEST(ViewerFind, TheButtonsWorkAsBeforeAroundAFind) {
    // F1 is still a button after a find; the highlight stays where it was.
    FindSession s(1, "/acme\r");
    s.machine.Key(kKeyPgUp);
    s.Run();
    EXPECT_EQ(s.ps.CurrentRecord, 3) << "Page UP from the shop found";
    EXPECT_EQ(s.ps.viewer->ViewerButton, NumberOf(ViewerButtonId::PageUp));
}

}  // namespace
}  // namespace vocatrek
