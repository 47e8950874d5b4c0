// The main program gives the terminal back on every way out: quit, a
// failing file operation, the signals that end it, and an abort. The line settings are compared as
// `stty -g` shows them; the normal screen is back, mouse reporting off,
// the cursor shown; an error line comes after all of that.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <pty.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/MainProgram.h"
#include "support/PtyTerminal.h"

namespace vocatrek::e2e {
namespace {

namespace fs = std::filesystem;

// The settings in the form `stty -g` prints them.
std::string SttyForm(const termios& t) {
    char part[80];
    std::snprintf(part, sizeof part, "%lx:%lx:%lx:%lx", static_cast<unsigned long>(t.c_iflag),
                  static_cast<unsigned long>(t.c_oflag), static_cast<unsigned long>(t.c_cflag),
                  static_cast<unsigned long>(t.c_lflag));
    std::string form = part;
    for (int i = 0; i < NCCS; ++i) {
        std::snprintf(part, sizeof part, ":%lx", static_cast<unsigned long>(t.c_cc[i]));
        form += part;
    }
    return form;
}

// What `stty -g` says about the terminal device now.
std::string Stty(const std::string& device) {
    const std::string command = "stty -g -F " + device + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return "popen failed";
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
    ::pclose(p);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::string DeviceOf(pid_t pid) {
    std::error_code ec;
    return fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/0", ec).string();
}

// Alabama, the first state, chosen in the state list.
void ChooseAlabama(PtyTerminal& term) {
    term.Key(VTERM_KEY_HOME);
    term.Key(VTERM_KEY_ENTER);
}

// Alabama's viewer, from the state list: the state file is opened.
void OpenViewer(PtyTerminal& term) {
    ChooseAlabama(term);
    ASSERT_TRUE(term.WaitForText("View/Edit/Add Shops")) << term.ScreenText();
    term.Key(VTERM_KEY_UP);
    term.Key(VTERM_KEY_UP);
    term.Key(VTERM_KEY_ENTER);
}

struct WayOut {
    const char* name;
    // Ends the program from the state list; may prepare the directory.
    std::function<void(PtyTerminal&)> end;
    int signal;            // 0: it exits
    int status;            // exit status when it exits
    const char* message;   // the line it leaves, or ""
};

TEST(ExitRestore, SttyFormMatchesStty) {
    int master = -1, slave = -1;
    char name[128];
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    termios t{};
    ASSERT_EQ(::tcgetattr(slave, &t), 0);
    EXPECT_EQ(SttyForm(t), Stty(name));
    ::cfmakeraw(&t);
    ASSERT_EQ(::tcsetattr(slave, TCSANOW, &t), 0);
    EXPECT_EQ(SttyForm(t), Stty(name)) << "raw settings too";
    ::close(slave);
    ::close(master);
}

// Starts the program, ends it the given way, and checks the terminal.
void ExpectTerminalBack(const WayOut& way) {
    SCOPED_TRACE(way.name);
    PtyTerminal term(MainProgramLaunch());
    const std::string before = SttyForm(term.InitialModes());
    ASSERT_TRUE(term.WaitForText("Massachusetts")) << term.ScreenText();
    const std::string device = DeviceOf(term.Pid());
    ASSERT_FALSE(device.empty());
    ASSERT_TRUE(term.AltScreen());
    ASSERT_NE(term.MouseMode(), 0);
    ASSERT_NE(Stty(device), before) << "raw mode while running";

    way.end(term);
    const auto status = term.WaitExit();
    ASSERT_TRUE(status.has_value()) << term.ScreenText();
    if (way.signal) {
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == way.signal) << *status;
    } else {
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == way.status) << *status;
    }

    EXPECT_EQ(Stty(device), before);
    EXPECT_FALSE(term.AltScreen());
    EXPECT_EQ(term.MouseMode(), 0);
    EXPECT_TRUE(term.Cursor().visible);
    const std::string& out = term.Output();
    const auto leftScreen = out.rfind("\x1b[?1049l");
    ASSERT_NE(leftScreen, std::string::npos);
    // Nothing is drawn once the screen is given back: no escape sequence
    // follows, only the message.
    const std::string tail = out.substr(leftScreen + 8);
    EXPECT_EQ(tail.find('\x1b'), std::string::npos) << "sent after the restore";
    if (*way.message) {
        EXPECT_NE(tail.find(way.message), std::string::npos) << tail;
        EXPECT_TRUE(term.WaitForText(way.message)) << term.ScreenText();
    } else {
        EXPECT_EQ(tail.find("vocatrek:"), std::string::npos) << tail;
    }
}

TEST(ExitRestore, EveryWayOutGivesTheTerminalBack) {
    const std::vector<WayOut> ways = {
        {"quit with Esc at the state list", [](PtyTerminal& t) { t.Key(VTERM_KEY_ESCAPE); }, 0, 0, ""},
        {"state file that cannot be opened",
         [](PtyTerminal& t) {
             fs::create_directory(fs::path(t.Directory()) / "AL.DAT");
             OpenViewer(t);
         },
         0, 1, "vocatrek: cannot open AL.DAT: Is a directory"},
        {"state file that is a device",
         [](PtyTerminal& t) {
             fs::create_symlink("/dev/full", fs::path(t.Directory()) / "AL.DAT");
             OpenViewer(t);
         },
         0, 1, "vocatrek: cannot open AL.DAT: it is not a regular file"},
        {"SIGINT", [](PtyTerminal& t) { t.Signal(SIGINT); }, SIGINT, 0, ""},
        {"SIGTERM", [](PtyTerminal& t) { t.Signal(SIGTERM); }, SIGTERM, 0, ""},
        {"SIGHUP", [](PtyTerminal& t) { t.Signal(SIGHUP); }, SIGHUP, 0, ""},
    };
    for (const WayOut& way : ways) ExpectTerminalBack(way);
}

// What no handler catches (an exception that is not a std::exception, one
// thrown through noexcept, a failed assertion) ends in abort; the program
// cannot be made to do that from outside, so the abort is sent.
TEST(ExitRestore, AbortGivesTheTerminalBack) {
    ExpectTerminalBack({"abort", [](PtyTerminal& t) { t.Signal(SIGABRT); }, SIGABRT, 0, ""});
}

}  // namespace
}  // namespace vocatrek::e2e
