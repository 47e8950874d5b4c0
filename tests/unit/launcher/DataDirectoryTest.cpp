#include "launcher/DataDirectory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "store/DataDirectory.h"
#include "tests/support/EnvironmentVars.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

namespace fs = std::filesystem;
using testing::EnvironmentFrom;

constexpr uid_t kNobody = 65534;

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// PrepareDataDirectory as an ordinary user: run by the super-user, whom
// no mode stops, it runs in a child process as nobody.
std::optional<std::string> PrepareAsUser(const DataDirectory& directory) {
    if (::geteuid() != 0) return PrepareDataDirectory(directory);
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
        const auto problem = PrepareDataDirectory(directory);
        const std::string text = problem ? *problem : "";
        const ssize_t written = ::write(pipeFds[1], text.data(), text.size());
        ::_exit(written == static_cast<ssize_t>(text.size()) ? (problem ? 1 : 0) : 3);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) return "the child failed: " + std::to_string(status);
    return WEXITSTATUS(status) == 0 ? std::nullopt : std::optional<std::string>(text);
}

// The four sources in their order, and what makes each one count or not.
TEST(DataDirectory, TheOptionThenTheVariableThenAStateFileHereThenTheDefault) {
    testing::TempDirectory dir;
    const std::string root = dir.path();
    fs::create_directories(root + "/here");
    fs::create_directories(root + "/named");
    struct Case {
        const char* what;
        std::string option;
        std::map<std::string, std::string> env;
        std::map<std::string, std::string> here;  // files of the current directory
        std::string path;
        DataSource source;
    };
    const std::map<std::string, std::string> home = {{"HOME", root + "/home"}};
    auto with = [&](std::map<std::string, std::string> more) {
        more.insert(home.begin(), home.end());
        return more;
    };
    const std::map<std::string, std::string> stateFile = {{"WY.DAT", ""}};
    const Case cases[] = {
        {"-d wins over everything", "jobs/../named/", with({{"VOCATREK_DATA", root + "/x"}}), stateFile,
         root + "/here/named", DataSource::Option},
        {"-d absolute", root + "/named", home, {}, root + "/named", DataSource::Option},
        {"VOCATREK_DATA wins over a state file here", "", with({{"VOCATREK_DATA", root + "/named"}}),
         stateFile, root + "/named", DataSource::Environment},
        {"VOCATREK_DATA relative to the current directory", "", with({{"VOCATREK_DATA", "sub"}}), {},
         root + "/here/sub", DataSource::Environment},
        {"an empty VOCATREK_DATA counts as unset", "", with({{"VOCATREK_DATA", ""}}), stateFile,
         root + "/here", DataSource::CurrentDirectory},
        {"a state file here", "", with({{"XDG_DATA_HOME", root + "/xdg"}}), stateFile, root + "/here",
         DataSource::CurrentDirectory},
        {"no state file here: other files do not count", "", home,
         {{"LPT1.PRN", ""}, {"wy.dat", ""}, {"XX.DAT", ""}, {"HISTORY.CSV", ""}},
         root + "/home/.local/share/vocatrek", DataSource::Default},
        {"XDG_DATA_HOME", "", with({{"XDG_DATA_HOME", root + "/xdg/"}}), {}, root + "/xdg/vocatrek",
         DataSource::Default},
        {"a relative XDG_DATA_HOME is passed over", "", with({{"XDG_DATA_HOME", "xdg"}}), {},
         root + "/home/.local/share/vocatrek", DataSource::Default},
        {"HOME", "", home, {}, root + "/home/.local/share/vocatrek", DataSource::Default},
    };
    PosixFileIo io;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(root + "/here")) fs::remove(entry.path());
        for (const auto& [name, bytes] : c.here) dir.Write("here/" + name, bytes);
        const DataDirectory chosen = ChooseDataDirectory(c.option, EnvironmentFrom(c.env), root + "/here", io);
        EXPECT_EQ(chosen.path, c.path);
        EXPECT_EQ(chosen.source, c.source);
        EXPECT_EQ(chosen.problem, "");
    }
    EXPECT_FALSE(fs::exists(root + "/home")) << "choosing makes nothing";
    EXPECT_FALSE(fs::exists(root + "/xdg"));
}

TEST(DataDirectory, AnyEntryNamedLikeAStateFileCounts) {
    testing::TempDirectory dir;
    PosixFileIo io;
    EXPECT_FALSE(HoldsStateFile(io, dir.path()));
    fs::create_symlink(dir.path() + "/nowhere", dir.path() + "/AL.DAT");
    EXPECT_TRUE(HoldsStateFile(io, dir.path())) << "a dangling link is opened by its name";
    EXPECT_TRUE(HoldsStateFile(io, ""));  // the current directory
}

TEST(DataDirectory, WithoutHomeThereIsNoneAndTheLineSaysWhatToDo) {
    testing::TempDirectory dir;
    PosixFileIo io;
    const struct {
        std::map<std::string, std::string> env;
        std::string why;
    } cases[] = {
        {{}, "HOME is not set"},
        {{{"HOME", ""}, {"XDG_DATA_HOME", "rel"}}, "HOME is not set"},
        {{{"HOME", "relhome"}}, "HOME is not an absolute path"},
    };
    for (const auto& c : cases) {
        const DataDirectory chosen = ChooseDataDirectory("", EnvironmentFrom(c.env), dir.path(), io);
        EXPECT_EQ(chosen.path, "");
        EXPECT_EQ(chosen.problem,
                  "vocatrek: no data directory: " + c.why + "; name one with -d DIR or VOCATREK_DATA");
        EXPECT_EQ(PrepareDataDirectory(chosen), chosen.problem);
    }
}

// The default is made on first use, private to the user, with whatever is
// missing above it; the other sources must be there already, and the
// line names the directory and, where the user may not know, where it
// came from.
TEST(DataDirectory, TheDefaultIsMadePrivateTheOthersMustBeThere) {
    testing::TempDirectory dir;
    const std::string root = dir.path();
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);  // nobody may look inside
    fs::create_directories(root + "/existing");
    ASSERT_EQ(::chmod((root + "/existing").c_str(), 0750), 0);
    fs::create_directories(root + "/locked");
    ASSERT_EQ(::chmod((root + "/locked").c_str(), 0555), 0);
    dir.Write("file", "");
    const mode_t oldMask = ::umask(022);
    struct Case {
        const char* what;
        DataDirectory directory;
        std::optional<std::string> problem;
        bool asUser = false;  // as an ordinary user, whom modes bind
    };
    const Case cases[] = {
        {"a missing default, and the directories above it",
         {root + "/home/.local/share/vocatrek", DataSource::Default, {}}, std::nullopt},
        {"an existing default keeps its mode", {root + "/existing", DataSource::Default, {}}, std::nullopt},
        {"a missing VOCATREK_DATA directory", {root + "/gone", DataSource::Environment, {}},
         "vocatrek: cannot enter " + root + "/gone: No such file or directory (named by VOCATREK_DATA)"},
        {"VOCATREK_DATA names a file", {root + "/file", DataSource::Environment, {}},
         "vocatrek: cannot enter " + root + "/file: Not a directory (named by VOCATREK_DATA)"},
        {"a missing -d directory", {root + "/gone", DataSource::Option, {}},
         "vocatrek: cannot enter " + root + "/gone: No such file or directory"},
        {"a default under a file", {root + "/file/vocatrek", DataSource::Default, {}},
         "vocatrek: cannot make " + root + "/file/vocatrek: Not a directory"},
        {"a default in an XDG directory the user may not write", {root + "/locked/vocatrek", DataSource::Default, {}},
         "vocatrek: cannot make " + root + "/locked/vocatrek: Permission denied", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.asUser ? PrepareAsUser(c.directory) : PrepareDataDirectory(c.directory), c.problem);
        if (c.problem) {
            EXPECT_FALSE(fs::is_directory(c.directory.path));
        } else {
            EXPECT_TRUE(fs::is_directory(c.directory.path));
        }
    }
    EXPECT_EQ(ModeOf(root + "/home"), 0700u);
    EXPECT_EQ(ModeOf(root + "/home/.local"), 0700u);
    EXPECT_EQ(ModeOf(root + "/home/.local/share/vocatrek"), 0700u);
    EXPECT_EQ(ModeOf(root + "/existing"), 0750u);
    ::umask(oldMask);
}

TEST(DataDirectory, ShownUnderTheHomeDirectoryWithATilde) {
    struct Case {
        std::string path;
        std::map<std::string, std::string> env;
        std::string shown;
    };
    const Case cases[] = {
        {"/home/ann/.local/share/vocatrek", {{"HOME", "/home/ann"}}, "~/.local/share/vocatrek"},
        {"/home/ann/.local/share/vocatrek", {{"HOME", "/home/ann/"}}, "~/.local/share/vocatrek"},
        {"/home/ann", {{"HOME", "/home/ann"}}, "~"},
        {"/home/annex/jobs", {{"HOME", "/home/ann"}}, "/home/annex/jobs"},
        {"/data/jobs", {{"HOME", "/"}}, "/data/jobs"},
        {"/data/jobs", {}, "/data/jobs"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownPath(c.path, EnvironmentFrom(c.env)), c.shown) << c.path;
}

}  // namespace
}  // namespace vocatrek
