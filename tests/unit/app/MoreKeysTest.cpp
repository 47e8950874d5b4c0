// "?" on the state list and in the viewer: the keys beyond the help
// texts, that screen's first, in a window that pages as a help text does;
// Q in the viewer: back to the state list, as the Up arrow.

#include "app/screens/MoreKeys.h"

#include <gtest/gtest.h>

#include "app/screens/HelpTexts.h"
#include "text/Cp437.h"
#include "platform/KeyCodes.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"

namespace vocatrek {
namespace {

using testing::ProgramSession;
using testing::RowText;
using testing::ScreenDump;

TEST(MoreKeys, EveryLineIsAHelpLineAndEachScreenNamesItsOwnKeysFirst) {
    for (KeysFrom from : {KeysFrom::StateList, KeysFrom::Viewer}) {
        const std::vector<std::string> lines = MoreKeysLines(from);
        EXPECT_GE(lines.size(), 2u);
        EXPECT_LE(lines.size(), 256u);
        std::string all;
        for (const std::string& line : lines) {
            EXPECT_EQ(line.size(), static_cast<std::size_t>(kHelpLineWidth)) << line;
            // A text that filled the line may have been cut short (the
            // rule under the title fills it).
            if (line.find("───"_cp) == std::string::npos) {
                EXPECT_EQ(line.back(), ' ') << line;
            }
            all += line + "\n";
        }
        const bool viewerFirst = all.find("IN THE VIEWER") < all.find("ON THE STATE LIST");
        EXPECT_EQ(viewerFirst, from == KeysFrom::Viewer);
        for (const char* key : {"Find a Shop in Every State", "Shops Due", "Record a Contact", "Contacts,",
                                "Back to the State List", "Mouse Wheel", "Ctrl+Z", "Ctrl+C", "Print the Shops Listed",
                                "Label Sheet,", "Envelopes or Letters"})
            EXPECT_NE(all.find(key), std::string::npos) << key;
    }
}

TEST(MoreKeys, QuestionMarkShowsThemOverTheStateListAndTheViewerAndEscPutsTheScreenBack) {
    ProgramSession shown;
    shown.machine.Type("?");
    EXPECT_FALSE(shown.RunFromStart());
    const TextScreen& screen = shown.machine.Screen();
    EXPECT_NE(RowText(screen, 3, 20, 60).find("┤ More Keys ├"), std::string::npos) << ScreenDump(screen);
    EXPECT_EQ(RowText(screen, 7, 21, 57), MoreKeysLines(KeysFrom::StateList)[3]);
    EXPECT_EQ(testing::AttrAt(screen, 7, 25), 30);

    ProgramSession first;
    EXPECT_FALSE(first.RunFromStart());
    ProgramSession left;
    left.machine.Type("?\x1b");
    EXPECT_FALSE(left.RunFromStart());
    EXPECT_EQ(left.machine.Screen().bytes, first.machine.Screen().bytes);

    ProgramSession viewer;
    viewer.ChooseState({testing::Shop("ACME")}, 1);
    viewer.machine.Type("?");
    viewer.RunFrom(EntryPoint::OpenViewer);
    EXPECT_EQ(RowText(viewer.machine.Screen(), 7, 21, 57), MoreKeysLines(KeysFrom::Viewer)[3])
        << ScreenDump(viewer.machine.Screen());
    // PgDn pages as in a help text.
    ProgramSession paged;
    paged.ChooseState({testing::Shop("ACME")}, 1);
    paged.machine.Type("?");
    paged.machine.Key(kKeyPgDn);
    paged.RunFrom(EntryPoint::OpenViewer);
    EXPECT_EQ(RowText(paged.machine.Screen(), 4, 21, 57), MoreKeysLines(KeysFrom::Viewer)[19]);
}

TEST(MoreKeys, QInTheViewerGoesBackToTheStateListAsUpDoes) {
    for (const char* key : {"Q", "q"}) {
        ProgramSession s;
        s.StartUp();
        s.ChooseState({testing::Shop("ACME"), testing::Shop("BETA")}, 2);
        s.machine.Type(key);
        EXPECT_EQ(s.RunScreensFrom(EntryPoint::OpenViewer), std::nullopt);
        EXPECT_TRUE(s.ScreenShows("Select a State")) << key << "\n" << s.Dump();
        EXPECT_EQ(s.ps.channel.fd, -1) << "the state file closed";
        EXPECT_FALSE(s.ps.viewer.has_value());
    }
}

}  // namespace
}  // namespace vocatrek
