// The settings file: where it lives, its modes, the lines it keeps, what
// it refuses under its name (a link, a FIFO, a folder), and a change that
// fails or stops at any call of the seam leaving the old file whole.

#include "store/settings/SettingsFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <future>
#include <map>
#include <thread>

#include "platform/FatalError.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/Files.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

VariableLookup Environment(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> const char* {
        const auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The umask of a test, put back when it ends.
struct Umask {
    explicit Umask(mode_t mask) : previous(::umask(mask)) {}
    ~Umask() { ::umask(previous); }
    mode_t previous;
};

struct SettingsFileTest : ::testing::Test {
    testing::TempDirectory dir;
    PosixFileIo posix;
    SettingsPlace place = FindSettingsPlace(Environment({{"XDG_CONFIG_HOME", dir.path() + "/config"}}));

    SettingsRead Change(FileIo& io, SettingKey key, const std::string& value) {
        return ChangeSetting(io, place, key, value);
    }
    SettingsRead Change(SettingKey key, const std::string& value) { return Change(posix, key, value); }
};

TEST_F(SettingsFileTest, ThePlaceIsUnderTheConfigHomeElseUnderHome) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string file, problem;
    };
    const Case cases[] = {
        {{{"XDG_CONFIG_HOME", "/x/conf/"}, {"HOME", "/home/jo"}}, "/x/conf/vocatrek/settings", ""},
        {{{"XDG_CONFIG_HOME", "conf"}, {"HOME", "/home/jo"}}, "/home/jo/.config/vocatrek/settings", ""},
        {{{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/jo/"}}, "/home/jo/.config/vocatrek/settings", ""},
        {{{"HOME", "/"}}, "/.config/vocatrek/settings", ""},
        {{}, "", "vocatrek: the settings have no place: HOME is not set (nor XDG_CONFIG_HOME)"},
        {{{"HOME", "jo"}}, "", "vocatrek: the settings have no place: HOME is not an absolute path (nor XDG_CONFIG_HOME)"},
    };
    for (const Case& c : cases) {
        const SettingsPlace found = FindSettingsPlace(Environment(c.env));
        EXPECT_EQ(found.file, c.file);
        EXPECT_EQ(found.problem, c.problem);
        if (c.problem.empty()) {
            EXPECT_EQ(found.folder + "/settings", found.file);
        }
    }
    EXPECT_EQ(Change(SettingKey::Paper, "a4").refusal, "");
    place.problem = "vocatrek: the settings have no place: HOME is not set (nor XDG_CONFIG_HOME)";
    EXPECT_EQ(Change(SettingKey::Paper, "a4").refusal, place.problem);
}

TEST_F(SettingsFileTest, TheFolderIsMadePrivateAndTheFileTheUsersAloneWhateverTheUmask) {
    for (const mode_t mask : {mode_t{022}, mode_t{0277}}) {
        fs::remove_all(dir.path() + "/config");
        const Umask umask(mask);
        ASSERT_EQ(Change(SettingKey::Claimant, "Jo Doe").refusal, "");
        EXPECT_EQ(ModeOf(dir.path() + "/config"), 0700u) << mask;
        EXPECT_EQ(ModeOf(place.folder), 0700u) << mask;
        EXPECT_EQ(ModeOf(place.file), 0600u) << mask;
        // A file made looser by hand is made the user's alone again.
        ASSERT_EQ(::chmod(place.file.c_str(), 0644), 0);
        ASSERT_EQ(Change(SettingKey::Paper, "a4").refusal, "");
        EXPECT_EQ(ModeOf(place.file), 0600u) << mask;
    }
    EXPECT_FALSE(fs::exists(place.folder + "/" + kSettingsWorkFile));
}

TEST_F(SettingsFileTest, SetListAndClearReadBackAsWritten) {
    EXPECT_EQ(ReadSettings(posix, place.file).values.text, SettingValues{}.text) << "no file: all unset";
    Change(SettingKey::WeekEnds, "Sunday");
    Change(SettingKey::Claimant, "Zoë Müller");
    Change(SettingKey::ReturnAddress, "Zoë Müller\\n12 Main St");
    const SettingsRead set = Change(SettingKey::Minimum, "3");
    EXPECT_EQ(set.values[SettingKey::WeekEnds], "Sunday");
    EXPECT_EQ(set.values[SettingKey::Minimum], "3");
    const SettingsRead read = ReadSettings(posix, place.file);
    EXPECT_EQ(read.values.text, set.values.text);
    EXPECT_TRUE(read.problems.empty());
    EXPECT_TRUE(read.kept.empty());
    // One line a key set, in the order of the table, after the heading.
    const std::string text = ReadFile(place.file);
    EXPECT_EQ(text.substr(text.find('\n') + 1),
              "claimant = Zoë Müller\nweek-ends = Sunday\nminimum = 3\nreturn-address = Zoë Müller\\n12 Main St\n");
    const SettingsRead cleared = Change(SettingKey::WeekEnds, "");
    EXPECT_EQ(cleared.values[SettingKey::WeekEnds], "");
    EXPECT_EQ(ReadFile(place.file).find("week-ends"), std::string::npos);
    EXPECT_EQ(ReadSettings(posix, place.file).values.text, cleared.values.text);
}

TEST_F(SettingsFileTest, LinesThatAreNoSettingAreKeptAndTold) {
    ASSERT_TRUE(fs::create_directories(place.folder));
    WriteFile(place.file,
              "# my own note\r\n"
              "claimant = Jo Doe\n"
              "colour = blue\n"
              "minimum = lots\n"
              "\n"
              "just words\n"
              "  paper=A4  \n"
              "letter = cover.odt");
    const SettingsRead read = ReadSettings(posix, place.file);
    EXPECT_EQ(read.values[SettingKey::Claimant], "Jo Doe");
    EXPECT_EQ(read.values[SettingKey::Paper], "a4");
    EXPECT_EQ(read.values[SettingKey::Letter], "/cover.odt") << "relative to nothing but the root";
    EXPECT_EQ(read.values[SettingKey::Minimum], "");
    EXPECT_EQ(read.problems, (std::vector<std::string>{
                                 place.file + ":3: \"colour\" is no setting; left as it is",
                                 place.file + ":4: minimum takes a whole number, 0 to 99; \"lots\" is not one, left as it is",
                                 place.file + ":6: not KEY = VALUE; left as it is",
                             }));

    // Another key changed: every line of the person's stays.
    const SettingsRead changed = Change(SettingKey::Sheet, "5160");
    const std::string text = ReadFile(place.file);
    for (const char* line : {"# my own note", "colour = blue", "minimum = lots", "just words"})
        EXPECT_NE(text.find(std::string(line) + "\n"), std::string::npos) << line << " in:\n" << text;
    EXPECT_EQ(changed.problems.size(), 3u);
    EXPECT_EQ(changed.values[SettingKey::Sheet], "5160");
    // The key of the wrong line set: the wrong line goes.
    const SettingsRead mended = Change(SettingKey::Minimum, "5");
    EXPECT_EQ(ReadFile(place.file).find("lots"), std::string::npos);
    EXPECT_EQ(mended.problems.size(), 2u);
    EXPECT_EQ(ReadSettings(posix, place.file).values[SettingKey::Minimum], "5");
}

TEST_F(SettingsFileTest, ALinkAFifoOrAFolderUnderTheNameIsRefusedAndLeftAsItIs) {
    const testing::Elsewhere elsewhere;
    const std::string target = (elsewhere.path / "other").string();
    struct Case {
        const char* what;
        std::function<void()> make;
        std::string said;  // in the refusal
    };
    const Case cases[] = {
        {"a link to a file elsewhere",
         [&] {
             WriteFile(target, "claimant = Someone Else\n");
             fs::create_symlink(target, place.file);
         },
         "is a symbolic link"},
        {"a dangling link", [&] { fs::create_symlink(target + "-missing", place.file); }, "is a symbolic link"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(place.file.c_str(), 0600), 0); }, "is a FIFO"},
        {"a folder", [&] { fs::create_directory(place.file); }, "is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(place.folder);
        fs::remove(target);
        fs::create_directories(place.folder);
        c.make();
        const auto before = fs::symlink_status(place.file).type();
        const SettingsRead read = ReadSettings(posix, place.file);
        EXPECT_NE(read.refusal.find(place.file + " " + c.said), std::string::npos) << read.refusal;
        EXPECT_EQ(read.refusal.find('\n'), std::string::npos) << "one line";
        const SettingsRead changed = Change(SettingKey::Claimant, "Jo Doe");
        EXPECT_EQ(changed.refusal, read.refusal);
        EXPECT_EQ(fs::symlink_status(place.file).type(), before) << "left what it was";
        EXPECT_FALSE(fs::exists(target + "-missing"));
        EXPECT_FALSE(fs::exists(place.folder + "/" + kSettingsWorkFile));
        if (fs::exists(target)) {
            EXPECT_EQ(ReadFile(target), "claimant = Someone Else\n");
        }
    }
}

TEST_F(SettingsFileTest, AWorkFileLeftUnderItsNameIsNeverWrittenThrough) {
    const testing::Elsewhere elsewhere;
    const std::string target = (elsewhere.path / "victim").string();
    WriteFile(target, "keep\n");
    fs::create_directories(place.folder);
    fs::create_symlink(target, place.folder + "/" + kSettingsWorkFile);
    ASSERT_EQ(Change(SettingKey::Paper, "letter").refusal, "");
    EXPECT_EQ(ReadFile(target), "keep\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(place.folder + "/" + kSettingsWorkFile)));
    EXPECT_EQ(ReadSettings(posix, place.file).values[SettingKey::Paper], "letter");
}

// Every call of a change failing in turn: the change is a FatalError and
// the file is the old one, whole, with no work file left; every call
// stopping the program in turn: the file is the old one or the new one,
// and the next change goes through.
TEST_F(SettingsFileTest, AChangeThatFailsOrStopsAtAnyCallLeavesTheOldFile) {
    Change(SettingKey::Claimant, "Jo Doe");
    Change(SettingKey::Minimum, "3");
    const std::string old = ReadFile(place.file);
    testing::FaultyFileIo counting(posix);
    Change(counting, SettingKey::Minimum, "4");
    const std::string changed = ReadFile(place.file);
    ASSERT_NE(changed, old);
    const long calls = counting.calls();
    ASSERT_GT(calls, 8);
    for (long n = 1; n <= calls; ++n) {
        for (const bool crash : {false, true}) {
            SCOPED_TRACE((crash ? "stopped at call " : "failed at call ") + std::to_string(n));
            WriteFile(place.file, old);
            testing::FaultyFileIo io(posix);
            if (crash)
                io.CrashAt(n);
            else
                io.FailAt(n);
            bool stopped = false;
            try {
                Change(io, SettingKey::Minimum, "4");
            } catch (const FatalError& e) {
                EXPECT_FALSE(crash) << e.Message();
                stopped = true;
            } catch (const testing::SimulatedCrash&) {
                EXPECT_TRUE(crash);
                stopped = true;
            }
            const std::string now = ReadFile(place.file);
            if (!crash) {
                // Only the sync of the folder comes after the rename.
                if (stopped && now != changed) {
                    EXPECT_EQ(now, old);
                }
                EXPECT_TRUE(stopped || now == changed);
                EXPECT_FALSE(fs::exists(fs::symlink_status(place.folder + "/" + kSettingsWorkFile)));
            } else {
                EXPECT_TRUE(now == old || now == changed) << now;
                // The next change finds what the stop left and goes through.
                EXPECT_EQ(Change(SettingKey::Claimant, "Jo Doe").values[SettingKey::Minimum], now == old ? "3" : "4");
                EXPECT_FALSE(fs::exists(fs::symlink_status(place.folder + "/" + kSettingsWorkFile)));
            }
        }
    }
}

// Two changes at once: the second, started while the first holds the
// folder's lock, reads the file the first wrote, so neither is lost.
// The first waits until the second is at its lock (or, were there none,
// has read the file and is about to write): no timing is relied on.
TEST_F(SettingsFileTest, TwoChangesAtOnceBothCount) {
    Change(SettingKey::Claimant, "Jo Doe");
    std::promise<void> secondAtItsLock;
    std::future<void> atLock = secondAtItsLock.get_future();
    std::thread second;
    bool started = false;
    testing::FaultyFileIo first(posix);
    first.onCall = [&](const testing::IoEvent& event) {
        if (started || event.call != testing::IoCall::ReadAt) return;
        started = true;
        second = std::thread([&] {
            testing::FaultyFileIo io(posix);
            bool told = false;
            io.onCall = [&](const testing::IoEvent& call) {
                const bool writing = call.call == testing::IoCall::Unlink;
                if (!told && (call.call == testing::IoCall::Flock || writing)) {
                    told = true;
                    secondAtItsLock.set_value();
                }
            };
            Change(io, SettingKey::Paper, "a4");
        });
        atLock.wait();
    };
    Change(first, SettingKey::Minimum, "3");
    ASSERT_TRUE(started);
    second.join();
    const SettingsRead read = ReadSettings(posix, place.file);
    EXPECT_EQ(read.values[SettingKey::Claimant], "Jo Doe");
    EXPECT_EQ(read.values[SettingKey::Minimum], "3");
    EXPECT_EQ(read.values[SettingKey::Paper], "a4");
}

}  // namespace
}  // namespace vocatrek
