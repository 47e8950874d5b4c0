// The installed package, unpacked into a scratch root by the package
// test, used as a new user would use it: a home directory of its own, no
// data anywhere yet, started from whatever directory the user is in.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/PtyTerminal.h"
#include "support/Spawn.h"
#include "tests/support/Files.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::e2e {
namespace {

namespace fs = std::filesystem;

const std::string kInstalled = std::string(VOCATREK_PACKAGE_ROOT) + "/usr/bin/vocatrek";
constexpr const char* kNotice = "No shops yet: Return, View/Edit/Add Shops, Ins; vocatrek import; vocatrek demo";
constexpr uid_t kNobody = 65534;

// A scratch directory for one test: homes, working directories and data
// directories below it; removed with everything in it.
struct Scratch {
    Scratch() {
        char pattern[] = "/tmp/vocatrek-installed-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        path = pattern;
        ::chmod(path.c_str(), 0755);  // nobody may look inside
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string Dir(const std::string& name) const {
        fs::create_directories(path + "/" + name);
        return path + "/" + name;
    }
    std::string path;
};

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

int ExitCode(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// The installed launcher with exactly this environment (and a PATH), in
// the directory given; as nobody when asked and run by the super-user.
PlainRun Installed(const std::vector<std::string>& args, std::map<std::string, std::string> env,
                   const std::string& directory, bool asNobody = false) {
    Launch launch;
    launch.program = kInstalled;
    launch.args = args;
    env["PATH"] = "/usr/bin:/bin";
    launch.env = env;
    launch.directory = directory;
    if (asNobody && ::geteuid() == 0) {
        launch.program = "/usr/bin/setpriv";
        launch.args = {"--reuid=" + std::to_string(kNobody), "--regid=" + std::to_string(kNobody),
                       "--clear-groups", "--", kInstalled};
        launch.args.insert(launch.args.end(), args.begin(), args.end());
    }
    return RunWithoutTerminal(launch);
}

// The installed program on a terminal, with this home, started here.
Launch InstalledOnTerminal(const std::string& home, const std::string& directory) {
    Launch launch;
    launch.program = kInstalled;
    launch.env["HOME"] = home;
    launch.directory = directory;
    return launch;
}

// The splash, then the state list without the note of a new data
// directory; Esc quits.
void ExpectAStartWithoutTheNote(const Launch& launch) {
    PtyTerminal t(launch);
    ASSERT_TRUE(t.WaitForText("Presents...")) << t.ScreenText();
    t.Send(" ");
    ASSERT_TRUE(t.WaitForText("Select a State")) << t.ScreenText();
    t.WaitQuiet();
    EXPECT_EQ(t.Row(25).find("No shops yet"), std::string::npos) << t.Row(25);
    t.Send("\x1b");
    EXPECT_TRUE(t.WaitExit().has_value());
}

TEST(InstalledPackage, TheDataDirectoryIsTheOptionTheVariableAStateFileHereOrTheDefault) {
    const Scratch s;
    const std::string home = s.Dir("home"), empty = s.Dir("empty"), old = s.Dir("old-data");
    const std::string named = s.Dir("named"), other = s.Dir("other"), locked = s.Dir("locked");
    testing::WriteFile(old + "/WY.DAT", testing::FileOfShopsNamed({"WIND RIVER DRAFTING"}));
    ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string directory;
        int status;
        std::string out;  // with status 0
        std::string err;  // with status 1
        bool asNobody = false;
    };
    const Case cases[] = {
        {"a fresh home", {"where"}, {{"HOME", home}}, empty, 0, home + "/.local/share/vocatrek\n", ""},
        {"XDG_DATA_HOME", {"where"}, {{"HOME", home}, {"XDG_DATA_HOME", s.path + "/xdg"}}, empty, 0,
         s.path + "/xdg/vocatrek\n", ""},
        {"a directory of old data", {"where"}, {{"HOME", home}}, old, 0, old + "\n", ""},
        {"VOCATREK_DATA over old data here", {"where"}, {{"HOME", home}, {"VOCATREK_DATA", named}}, old, 0,
         named + "\n", ""},
        {"-d over VOCATREK_DATA", {"where", "-d", other}, {{"HOME", home}, {"VOCATREK_DATA", named}}, old, 0,
         other + "\n", ""},
        {"a missing VOCATREK_DATA directory", {"export"},
         {{"HOME", home}, {"VOCATREK_DATA", s.path + "/missing"}}, empty, 1, "",
         "vocatrek: cannot enter " + s.path + "/missing: No such file or directory (named by VOCATREK_DATA)\n"},
        {"an XDG directory the user may not write", {"export"}, {{"HOME", home}, {"XDG_DATA_HOME", locked}}, empty,
         1, "", "vocatrek: cannot make " + locked + "/vocatrek: Permission denied\n", true},
        {"no home", {"where"}, {}, empty, 1, "",
         "vocatrek: no data directory: HOME is not set; name one with -d DIR or VOCATREK_DATA\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlainRun run = Installed(c.args, c.env, c.directory, c.asNobody);
        EXPECT_EQ(ExitCode(run.status), c.status) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(ModeOf(home + "/.local/share/vocatrek"), 0700u) << "made private on first use";
    EXPECT_FALSE(fs::exists(locked + "/vocatrek"));
    EXPECT_FALSE(fs::exists(s.path + "/missing"));
    EXPECT_TRUE(fs::is_empty(empty)) << "nothing is left where the user happens to be";
}

// Shops imported from one directory are found from any other: they live
// in the data directory, not where the commands were typed.
TEST(InstalledPackage, ShopsImportedAnywhereAreFoundFromAnywhere) {
    const Scratch s;
    const std::string home = s.Dir("home"), downloads = s.Dir("downloads"), elsewhere = s.Dir("elsewhere");
    std::ofstream(downloads + "/shops.csv", std::ios::binary) << "List,Name,City\r\nIL,ACME CAD,PEORIA\r\n";
    const PlainRun import = Installed({"import", "shops.csv"}, {{"HOME", home}}, downloads);
    ASSERT_EQ(ExitCode(import.status), 0) << import.err;
    const PlainRun found = Installed({"find", "acme"}, {{"HOME", home}}, elsewhere);
    EXPECT_EQ(ExitCode(found.status), 0) << found.err;
    EXPECT_EQ(found.out.rfind("IL\t1\tACME CAD\tPEORIA\t", 0), 0u) << found.out;
    EXPECT_TRUE(fs::exists(home + "/.local/share/vocatrek/IL.DAT"));
    for (const std::string& dir : {downloads, elsewhere}) EXPECT_FALSE(fs::exists(dir + "/IL.DAT")) << dir;
}

// vocatrek demo on a fresh home: the demo's shops, as mkdemo makes them,
// in the new default data directory, found from anywhere; a second demo
// writes nothing; the program then starts without the note of a new
// directory.
TEST(InstalledPackage, TheDemoFillsTheNewDataDirectoryOfAFreshHomeOnce) {
    const Scratch s;
    const std::string home = s.Dir("home"), cwd = s.Dir("cwd"), made = s.Dir("made");
    const std::string data = home + "/.local/share/vocatrek";
    const PlainRun demo = Installed({"demo"}, {{"HOME", home}}, cwd);
    ASSERT_EQ(ExitCode(demo.status), 0) << demo.err;
    EXPECT_EQ(demo.out, "the demo's 275 shops written to 8 state files in " + data + "\n");
    EXPECT_EQ(demo.err, "");
    EXPECT_EQ(ModeOf(data), 0700u);
    EXPECT_TRUE(fs::is_empty(cwd));
    ASSERT_EQ(Spawn(Program({std::string(VOCATREK_BIN_DIR) + "/mkdemo", made})).exitCode, 0);
    std::map<std::string, std::string> expected, written;
    for (const auto& entry : fs::directory_iterator(made))
        expected[entry.path().filename().string()] = testing::ReadFile(entry.path().string());
    for (const auto& entry : fs::directory_iterator(data))
        written[entry.path().filename().string()] = testing::ReadFile(entry.path().string());
    EXPECT_EQ(written, expected);

    const PlainRun found = Installed({"find", "copperline", "placement"}, {{"HOME", home}}, cwd);
    EXPECT_EQ(ExitCode(found.status), 0) << found.err;
    EXPECT_EQ(found.out.rfind("CA\t17\tCOPPERLINE PLACEMENT\t", 0), 0u) << found.out;

    const PlainRun again = Installed({"demo"}, {{"HOME", home}}, cwd);
    EXPECT_EQ(ExitCode(again.status), 1);
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(std::count(again.err.begin(), again.err.end(), '\n'), 1) << again.err;
    EXPECT_EQ(again.err.rfind("vocatrek: nothing written: " + data + " holds state files already", 0), 0u)
        << again.err;

    ASSERT_NO_FATAL_FAILURE(ExpectAStartWithoutTheNote(InstalledOnTerminal(home, cwd)));
}

// The first start on a fresh home: the splash, then the state list says
// how to fill the new data directory, until the first key; after a state
// has been looked at, the next start says nothing of it.
TEST(InstalledPackage, TheFirstStartOnAFreshHomeSaysHowToFillTheNewDataDirectory) {
    const Scratch s;
    const std::string home = s.Dir("home"), cwd = s.Dir("cwd");
    const std::string data = home + "/.local/share/vocatrek";
    const Launch launch = InstalledOnTerminal(home, cwd);
    {
        PtyTerminal t(launch);
        ASSERT_TRUE(t.WaitForText("Presents...")) << t.ScreenText();
        t.Send(" ");  // kept until the prompt, cutting the pauses short
        ASSERT_TRUE(t.WaitForText("Select a State")) << t.ScreenText();
        ASSERT_TRUE(t.WaitUntil([&] { return t.Row(25).find(kNotice) != std::string::npos; })) << t.Row(25);
        EXPECT_EQ(t.Row(25), " " + std::string(kNotice) + " ");
        t.Key(VTERM_KEY_ENTER);  // Massachusetts: the note goes, the state menu opens
        ASSERT_TRUE(t.WaitForText("Print Entire State")) << t.ScreenText();
        EXPECT_EQ(t.Row(25).find("No shops yet"), std::string::npos) << t.Row(25);
        for (int i = 0; i < 2; ++i) t.Key(VTERM_KEY_UP);  // "  Help" -> "  View/Edit/Add Shops"
        t.Key(VTERM_KEY_ENTER);
        ASSERT_TRUE(t.WaitForText("F10 - Quit")) << t.ScreenText();
        t.Key(VTERM_KEY_FUNCTION(10));
        EXPECT_TRUE(t.WaitExit().has_value()) << t.ScreenText();
    }
    EXPECT_EQ(ModeOf(data), 0700u);
    EXPECT_TRUE(fs::exists(data + "/MA.DAT"));
    EXPECT_FALSE(fs::exists(cwd + "/MA.DAT"));

    ASSERT_NO_FATAL_FAILURE(ExpectAStartWithoutTheNote(launch));
}

}  // namespace
}  // namespace vocatrek::e2e
