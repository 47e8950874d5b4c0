// The real program on a real terminal when its surroundings fail it: a
// data directory it may not write, a state file it may only read (browsed
// read-only) or not even read, a limit
// on the size of the files it writes (with SIGXFSZ ignored, so writes come
// up short instead of killing it) and a printer spool it cannot open.
// A file failure stops the program with one line naming the operation,
// the file and the system's error, printed after the terminal has been
// restored, and exit status 1; nothing saved before is lost. A re-sort
// that fails after a saved change is told on the status row instead, and
// the program goes on. The printer
// only brings "Printer NOT Ready !!!", and the program goes on.
//
// The permission cases run the program as the user nobody (setpriv) when
// the tests run as the super-user, whom the file system lets write
// anywhere.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "support/MainProgram.h"
#include "support/ProgramSteps.h"
#include "support/PtyTerminal.h"
#include "support/TerminalChecks.h"
#include "tests/support/Files.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::e2e {
namespace {

constexpr uid_t kNobody = 65534;

using testing::ReadFile;

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// A shop with a name and nothing else.
std::string Shop(const std::string& name) { return testing::FileOfShopsNamed({name}); }

// A shop of kShops after its name was edited: the field editor gives the
// blank Attention, Phone and Fax their defaults.
std::string EditedShop(const std::string& name) {
    return testing::Bytes(testing::Record(
        {.name = name, .attention = "Engineering Placement Mgr ", .phone = "None", .fax = "None"}));
}

// Three shops in no order, so a compaction would change the file.
const std::string kShops = testing::FileOfShopsNamed({"ZULU WORKS", "ALPHA DESIGN", "MIKE CAD"});

// Run by the super-user, the program runs as nobody; run by anyone else,
// as that user, whom the modes already bind.
bool IsSuperUser() { return ::geteuid() == 0; }

Launch AsNobody() {
    Launch launch = MainProgramLaunch();
    if (!IsSuperUser()) return launch;
    launch.program = "/usr/bin/setpriv";
    launch.args = {"--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody), "--clear-groups",
                   "--", MainProgramPath()};
    return launch;
}

// The program with files limited to limit bytes, and SIGXFSZ ignored
// (an ignored signal stays ignored across exec) or left at its default,
// as after a plain "ulimit -f" in the user's shell.
Launch WithFileSizeLimit(std::size_t limit, bool ignoreXfsz = true) {
    Launch launch = MainProgramLaunch();
    launch.program = "/bin/sh";
    launch.args = {"-c", std::string(ignoreXfsz ? "trap '' XFSZ; " : "trap - XFSZ; ") +
                             "exec /usr/bin/prlimit --fsize=" + std::to_string(limit) + " " + MainProgramPath()};
    return launch;
}

// Gives the working directory and its files to nobody (when the program
// runs as nobody), then sets the modes asked for (the program has started
// but touched nothing there yet).
void GiveToNobody(const PtyTerminal& term, mode_t dirMode, const std::map<std::string, mode_t>& fileModes) {
    for (const auto& [name, mode] : fileModes) {
        const std::string path = term.Directory() + "/" + name;
        if (IsSuperUser()) {
            ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0) << name;
        }
        ASSERT_EQ(::chmod(path.c_str(), mode), 0) << name;
    }
    if (IsSuperUser()) {
        ASSERT_EQ(::chown(term.Directory().c_str(), kNobody, kNobody), 0);
    }
    ASSERT_EQ(::chmod(term.Directory().c_str(), dirMode), 0);
}

// From the state list to the viewer of Alabama.
void OpenAlabama(PtyTerminal& term) {
    term.Key(VTERM_KEY_HOME);  // Alabama, the first state
    term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("View/Edit/Add Shops")) << term.ScreenText();
    term.Key(VTERM_KEY_UP);  // the menu opens on "  Help"
    term.Key(VTERM_KEY_UP);
    term.Key(VTERM_KEY_ENTER);
}

// From the viewer: Edit Entry, a new name, Keep Changes.
void EditFirstShop(PtyTerminal& term, const std::string& name) {
    ASSERT_TRUE(term.WaitForText("Viewing Job Shops")) << term.ScreenText();
    term.Key(VTERM_KEY_HOME);
    ASSERT_TRUE(term.WaitForText("Editing Job Shops")) << term.ScreenText();
    term.Key(VTERM_KEY_END, VTERM_MOD_CTRL);  // the old name goes
    term.Send(name);
    for (int i = 0; i < 12; ++i) term.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(term.WaitForText("Keep Changes")) << term.ScreenText();
    term.Key(VTERM_KEY_UP);  // the menu opens on " Help"
    term.Key(VTERM_KEY_UP);
    term.Key(VTERM_KEY_ENTER);
}

// From the viewer: Add Entry, a name, Save & Return to View.
void AddShop(PtyTerminal& term, const std::string& name) {
    ASSERT_NO_FATAL_FAILURE(TypeNewShop(term, name));
    SaveNewShop(term);
}

// The program ends with exit status 1 and the one line, which comes after
// the program's screen has gone.
void ExpectStoppedWith(PtyTerminal& term, const std::string& line) {
    const auto status = term.WaitExit();
    ASSERT_TRUE(status.has_value()) << term.ScreenText();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << "status " << *status;
    ExpectTerminalRestored(term);
    const std::string& out = term.Output();
    const std::size_t at = out.find(line);
    ASSERT_NE(at, std::string::npos) << "no line '" << line << "' in: " << term.ScreenText();
    EXPECT_GT(at, out.rfind("\x1b[?1049l")) << "the line came before the terminal was restored";
    // One line: nothing else is written after it but its end.
    EXPECT_EQ(out.substr(at + line.size()), "\r\n");
    EXPECT_NE(term.ScreenText().find(line), std::string::npos) << term.ScreenText();
}

// The refusal on the status row for a change of a file that may only be
// read; a key takes it away.
void ExpectReadOnlyRefusal(PtyTerminal& term, VTermKey command) {
    term.Key(command);
    ASSERT_TRUE(term.WaitForText("State file is read-only: nothing can be changed")) << term.ScreenText();
    term.Send(" ");
    ASSERT_TRUE(term.WaitUntil([&] { return term.ScreenText().find("read-only") == std::string::npos; }))
        << term.ScreenText();
}

// A directory that may only be read (a shared or archived job search): a
// state with no file there reads as empty, and nothing is created.
TEST(EnvironmentFailure, AReadOnlyDataDirectoryShowsAStateWithoutAFileAsEmpty) {
    PtyTerminal term(AsNobody());
    ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();
    ASSERT_NO_FATAL_FAILURE(GiveToNobody(term, 0555, {}));
    ASSERT_NO_FATAL_FAILURE(OpenAlabama(term));
    ASSERT_TRUE(term.WaitForText("Viewing Job Shops")) << term.ScreenText();
    ASSERT_NO_FATAL_FAILURE(ExpectReadOnlyRefusal(term, VTERM_KEY_INS));
    ASSERT_NO_FATAL_FAILURE(QuitFromViewer(term));
    EXPECT_FALSE(Exists(term.Directory() + "/AL.DAT"));
}

// A state file the user may write in a directory he may not (the work
// files of a re-sort could not be made there) is browsed as a read-only
// file is: the edit is refused before anything is written, so the program
// never stops half-way with the change written.
TEST(EnvironmentFailure, AStateFileInADirectoryThatMayNotBeWrittenIsBrowsedReadOnly) {
    Launch launch = AsNobody();
    launch.files["AL.DAT"] = kShops;
    PtyTerminal term(launch);
    ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();
    ASSERT_NO_FATAL_FAILURE(GiveToNobody(term, 0555, {{"AL.DAT", 0644}}));
    ASSERT_NO_FATAL_FAILURE(OpenAlabama(term));
    ASSERT_TRUE(term.WaitForText("ZULU WORKS")) << term.ScreenText();
    ASSERT_NO_FATAL_FAILURE(ExpectReadOnlyRefusal(term, VTERM_KEY_HOME));
    ASSERT_NO_FATAL_FAILURE(ExpectReadOnlyRefusal(term, VTERM_KEY_DEL));
    ASSERT_NO_FATAL_FAILURE(ExpectReadOnlyRefusal(term, VTERM_KEY_INS));
    ASSERT_NO_FATAL_FAILURE(QuitFromViewer(term));
    EXPECT_EQ(ReadFile(term.Directory() + "/AL.DAT"), kShops);
    EXPECT_FALSE(Exists(term.Directory() + "/!!TEMP!!.SRT"));
}

// A state file that may be read but not written is browsed: paging and
// help work, edit, add and delete are refused on the status row, and the
// file stays byte for byte as it was.
TEST(EnvironmentFailure, AReadOnlyStateFileIsBrowsedAndStaysAsItWas) {
    Launch launch = AsNobody();
    launch.files["AL.DAT"] = kShops;
    PtyTerminal term(launch);
    ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();
    ASSERT_NO_FATAL_FAILURE(GiveToNobody(term, 0755, {{"AL.DAT", 0444}}));
    ASSERT_NO_FATAL_FAILURE(OpenAlabama(term));
    ASSERT_TRUE(term.WaitForText("ZULU WORKS")) << term.ScreenText();
    term.Key(VTERM_KEY_PAGEUP);  // the next shop
    ASSERT_TRUE(term.WaitForText("ALPHA DESIGN")) << term.ScreenText();
    ASSERT_NO_FATAL_FAILURE(ExpectReadOnlyRefusal(term, VTERM_KEY_HOME));
    ASSERT_NO_FATAL_FAILURE(ExpectReadOnlyRefusal(term, VTERM_KEY_DEL));
    ASSERT_NO_FATAL_FAILURE(ExpectReadOnlyRefusal(term, VTERM_KEY_INS));
    term.Key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(1)));
    ASSERT_TRUE(term.WaitForText("Help!")) << term.ScreenText();
    term.Key(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(term.WaitUntil([&] { return term.ScreenText().find("Help!") == std::string::npos; }))
        << term.ScreenText();
    ASSERT_NO_FATAL_FAILURE(QuitFromViewer(term));
    EXPECT_EQ(ReadFile(term.Directory() + "/AL.DAT"), kShops);
}

// A file the user may not even read still stops with the one line.
TEST(EnvironmentFailure, AnUnreadableStateFileStopsWithOneLine) {
    Launch launch = AsNobody();
    launch.files["AL.DAT"] = kShops;
    PtyTerminal term(launch);
    ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();
    ASSERT_NO_FATAL_FAILURE(GiveToNobody(term, 0755, {{"AL.DAT", 0200}}));
    ASSERT_NO_FATAL_FAILURE(OpenAlabama(term));
    ASSERT_NO_FATAL_FAILURE(ExpectStoppedWith(term, "vocatrek: cannot open AL.DAT: Permission denied"));
    EXPECT_EQ(ReadFile(term.Directory() + "/AL.DAT"), kShops);
}

TEST(EnvironmentFailure, AWriteLimitStopsAnAppendAndNoRecordIsLost) {
    // Room for the three records and 100 bytes more: the new record's
    // write comes up short. Whether the limit's signal is ignored or not,
    // the program sees the short write and stops as for any file failure.
    for (bool ignoreXfsz : {true, false}) {
        SCOPED_TRACE(ignoreXfsz ? "SIGXFSZ ignored" : "SIGXFSZ at its default");
        Launch launch = WithFileSizeLimit(kShops.size() + 100, ignoreXfsz);
        launch.files["AL.DAT"] = kShops;
        PtyTerminal term(launch);
        ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();
        ASSERT_NO_FATAL_FAILURE(OpenAlabama(term));
        ASSERT_NO_FATAL_FAILURE(AddShop(term, "NEW SHOP"));
        ASSERT_NO_FATAL_FAILURE(ExpectStoppedWith(term, "vocatrek: cannot write AL.DAT: File too large"));
        // The three records are whole and unchanged; the piece of the new
        // one is shorter than a record, so it is no record and goes at the
        // next compaction.
        const std::string now = ReadFile(term.Directory() + "/AL.DAT");
        EXPECT_EQ(now.substr(0, kShops.size()), kShops);
        EXPECT_LT(now.size(), kShops.size() + 186);
    }
}

// The re-sort after a saved edit fails for a reason nobody could foresee
// (here a limit on file sizes, as a full disk would): the edit stays saved,
// the work files go, the status row says so and the program goes on.
TEST(EnvironmentFailure, AWriteLimitFailsTheResortAfterASavedEditAndTheProgramGoesOn) {
    // The sort work file's lines are two bytes longer than the records, so
    // it outgrows a limit the state file fits.
    Launch launch = WithFileSizeLimit(kShops.size());
    launch.files["AL.DAT"] = kShops;
    PtyTerminal term(launch);
    ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();
    ASSERT_NO_FATAL_FAILURE(OpenAlabama(term));
    ASSERT_NO_FATAL_FAILURE(EditFirstShop(term, "BRAVO WORKS"));
    ASSERT_TRUE(term.WaitForText("Saved; re-sorting failed: file too large")) << term.ScreenText();
    term.Send(" ");
    // The viewer, on the file as saved: the edited shop is still record 1.
    ASSERT_TRUE(term.WaitForText("BRAVO WORKS")) << term.ScreenText();
    ASSERT_TRUE(term.WaitForText("Viewing Job Shops")) << term.ScreenText();
    ASSERT_NO_FATAL_FAILURE(QuitFromViewer(term));
    EXPECT_EQ(ReadFile(term.Directory() + "/AL.DAT"),
              EditedShop("BRAVO WORKS") + Shop("ALPHA DESIGN") + Shop("MIKE CAD"));
    EXPECT_FALSE(Exists(term.Directory() + "/!!TEMP!!.SRT"));
    EXPECT_FALSE(Exists(term.Directory() + "/!!DONE!!.SRT"));
}

TEST(EnvironmentFailure, AnUnwritableSpoolIsAPrinterNotReadyAndTheProgramGoesOn) {
    struct Case {
        const char* what;
        bool asNobody;
        std::function<void(const PtyTerminal&)> spoil;
    };
    const Case cases[] = {
        // Not even the super-user can open a directory for appending.
        {"a directory in its place", false,
         [](const PtyTerminal& term) { ASSERT_EQ(::mkdir((term.Directory() + "/LPT1.PRN").c_str(), 0755), 0); }},
        {"a read-only spool file", true,
         [](const PtyTerminal& term) {
             std::ofstream(term.Directory() + "/LPT1.PRN") << "";
             ASSERT_NO_FATAL_FAILURE(GiveToNobody(term, 0755, {{"AL.DAT", 0644}, {"LPT1.PRN", 0444}}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Launch launch = c.asNobody ? AsNobody() : MainProgramLaunch();
        launch.files["AL.DAT"] = kShops;
        PtyTerminal term(launch);
        ASSERT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();
        if (c.asNobody) {
            ASSERT_NO_FATAL_FAILURE(GiveToNobody(term, 0755, {{"AL.DAT", 0644}}));
        }
        ASSERT_NO_FATAL_FAILURE(OpenAlabama(term));
        ASSERT_TRUE(term.WaitForText("Viewing Job Shops")) << term.ScreenText();
        // With no spool file yet the printer is ready: the print menu opens.
        term.Key(VTERM_KEY_END);  // Print Entry
        ASSERT_TRUE(term.WaitForText("Print Mailing Label")) << term.ScreenText();
        term.Key(VTERM_KEY_ESCAPE);
        ASSERT_TRUE(term.WaitUntil([&] { return term.ScreenText().find("Print Mailing Label") == std::string::npos; }))
            << term.ScreenText();

        c.spoil(term);
        term.Key(VTERM_KEY_END);
        ASSERT_TRUE(term.WaitForText("Printer NOT Ready !!!")) << term.ScreenText();
        term.Key(VTERM_KEY_ENTER);  // ends the message
        ASSERT_TRUE(term.WaitUntil([&] { return term.ScreenText().find("Printer NOT Ready") == std::string::npos; }))
            << term.ScreenText();

        term.Key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(10)));
        const auto status = term.WaitExit();
        ASSERT_TRUE(status.has_value()) << term.ScreenText();
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
        ExpectTerminalRestored(term);
        EXPECT_EQ(ReadFile(term.Directory() + "/AL.DAT"), kShops);
    }
}

}  // namespace
}  // namespace vocatrek::e2e
