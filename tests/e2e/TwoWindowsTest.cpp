// Two real programs in two terminals on one data directory: B deletes a
// shop and compacts while A shows another one; A's edit must then change
// the shop A was shown, wherever it now stands, and lose none of the rest.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "support/MainProgram.h"
#include "support/ProgramSteps.h"
#include "support/PtyTerminal.h"
#include "tests/support/Files.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::e2e {
namespace {

namespace fs = std::filesystem;

using testing::NamesIn;
using testing::ReadFile;

// A directory both programs run in, removed at the end.
struct SharedDirectory {
    fs::path path;
    SharedDirectory() {
        char pattern[] = "/tmp/vocatrek-two-XXXXXX";
        path = ::mkdtemp(pattern);
    }
    ~SharedDirectory() { fs::remove_all(path); }
};

Launch InDirectory(const fs::path& dir) {
    Launch launch = MainProgramLaunch();
    launch.directory = dir.string();
    return launch;
}

TEST(TwoWindows, AnEditAfterTheOtherWindowCompactedChangesTheShownShop) {
    SharedDirectory dir;
    testing::WriteFile(dir.path / "AL.DAT", testing::FileOfShopsNamed({"AAA", "BBB", "CCC", "DDD", "EEE"}));

    PtyTerminal a(InDirectory(dir.path));
    ASSERT_NO_FATAL_FAILURE(OpenAlabamaViewer(a));
    a.Key(VTERM_KEY_PAGEUP);  // the next shop
    a.Key(VTERM_KEY_PAGEUP);
    ASSERT_TRUE(a.WaitForText("CCC")) << a.ScreenText();

    PtyTerminal b(InDirectory(dir.path));
    ASSERT_NO_FATAL_FAILURE(OpenAlabamaViewer(b));
    ASSERT_TRUE(b.WaitForText("AAA")) << b.ScreenText();
    b.Key(VTERM_KEY_DEL);
    ASSERT_TRUE(b.WaitForText("Delete this Job Shop")) << b.ScreenText();
    b.Key(VTERM_KEY_UP);  // the menu opens on " Help"
    b.Key(VTERM_KEY_UP);
    b.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(b.WaitUntil([&] { return NamesIn(ReadFile(dir.path / "AL.DAT")).size() == 4; }))
        << b.ScreenText();
    ASSERT_TRUE(b.WaitForText("BBB")) << b.ScreenText();

    a.Key(VTERM_KEY_HOME);  // edit what A shows: CCC
    ASSERT_TRUE(a.WaitForText("Editing Job Shops")) << a.ScreenText();
    a.Key(VTERM_KEY_END, VTERM_MOD_CTRL);
    a.Send("CCC EDITED");
    for (int i = 0; i < 12; ++i) a.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(a.WaitForText("Keep Changes")) << a.ScreenText();
    a.Key(VTERM_KEY_UP);
    a.Key(VTERM_KEY_UP);
    a.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(a.WaitForText("CCC EDITED")) << a.ScreenText();
    ASSERT_TRUE(a.WaitForText("Viewing Job Shops")) << a.ScreenText();

    ASSERT_NO_FATAL_FAILURE(QuitFromViewer(a));
    ASSERT_NO_FATAL_FAILURE(QuitFromViewer(b));
    EXPECT_EQ(NamesIn(ReadFile(dir.path / "AL.DAT")), (std::vector<std::string>{"BBB", "CCC EDITED", "DDD", "EEE"}));
    EXPECT_EQ(ReadFile(dir.path / "AL.DAT").size(), 4u * 186);
}

}  // namespace
}  // namespace vocatrek::e2e
