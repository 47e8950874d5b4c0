#pragma once
// A built program running in a pseudo-terminal, read through libvterm.
//
// The program starts in a fresh temporary directory (with the files asked
// for) with exactly the environment given, on a terminal of the size
// given. Everything it writes goes through libvterm, which also answers
// it as a terminal would; keys and mouse events are sent as libvterm (an
// xterm-like terminal) encodes them, or as raw bytes for other terminals.
//
// Every wait is bounded and waits for a condition, never for a time.

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vocatrek::e2e {

using namespace std::chrono_literals;

// Generous bounds: the tests run many at once on a loaded machine.
inline constexpr std::chrono::milliseconds kWait = 10s;

// How the emulated terminal reads what it is sent: as UTF-8, or one byte a
// character, as a terminal of a locale that is not UTF-8 does: 7-bit
// ASCII, or with ISO 8859-1 as its upper half (Latin-1).
enum class TerminalCoding { Utf8, Ascii, Latin1 };

struct Launch {
    std::string program;
    std::vector<std::string> args;
    int rows = 25;
    int cols = 80;
    // The child's whole environment.
    std::map<std::string, std::string> env = {{"TERM", "xterm-256color"},
                                              {"COLORTERM", "truecolor"},
                                              {"LANG", "C.UTF-8"}};
    TerminalCoding coding = TerminalCoding::Utf8;
    // Files (name -> bytes) created in the working directory first.
    std::map<std::string, std::string> files;
    // Those of them made executable (mode 0755) before the program starts.
    std::set<std::string> executables;
    // Runs in this existing directory instead of a fresh one, which is
    // then left in place (two programs sharing one data directory); the
    // files above are not written then.
    std::string directory;
};

struct CellLook {
    std::string text;             // UTF-8 of the cell ("" for an erased cell)
    bool fgDefault = false, bgDefault = false;
    int fgIndex = -1, bgIndex = -1;  // palette index when sent as one, else -1
    int fgR = 0, fgG = 0, fgB = 0;   // as an RGB value (palette entries converted)
    int bgR = 0, bgG = 0, bgB = 0;
    bool bold = false, underline = false, blink = false, reverse = false;
};

struct CursorLook {
    int row = 0, col = 0;  // 1-based terminal cell
    bool visible = false;
    int shape = 0;         // VTERM_PROP_CURSORSHAPE_*
    bool blink = false;
};

class PtyTerminal {
public:
    explicit PtyTerminal(const Launch& launch);
    ~PtyTerminal();
    PtyTerminal(const PtyTerminal&) = delete;
    PtyTerminal& operator=(const PtyTerminal&) = delete;

    const std::string& Directory() const { return dir_; }
    pid_t Pid() const { return pid_; }

    // --- input ---
    void Send(std::string_view bytes);
    // A VTermKey, or VTERM_KEY_FUNCTION(n) (an int).
    void Key(int key, VTermModifier mod = VTERM_MOD_NONE);
    void Char(char32_t c, VTermModifier mod = VTERM_MOD_NONE);
    // 1-based terminal cell; button 1 left, 3 right.
    void MouseMove(int row, int col);
    void MouseButton(int button, bool pressed);
    void Resize(int rows, int cols);
    void Signal(int sig);

    // --- waiting ---
    bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = kWait);
    bool WaitForText(std::string_view utf8, std::chrono::milliseconds timeout = kWait);
    // Until nothing arrives for `quiet`.
    bool WaitQuiet(std::chrono::milliseconds quiet = 200ms, std::chrono::milliseconds timeout = kWait);
    // The program's exit status as waitpid reports it, once it has ended.
    std::optional<int> WaitExit(std::chrono::milliseconds timeout = kWait);
    bool WaitStopped(std::chrono::milliseconds timeout = kWait);
    // Reads what has arrived without waiting.
    void Pump();

    // --- reading the terminal ---
    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    std::string Row(int row) const;  // 1-based, whole row, erased cells as blanks
    std::string Rows(int first, int last, int firstCol = 1, int lastCol = 0) const;
    std::string ScreenText() const;  // all rows, '\n' between
    CellLook Cell(int row, int col) const;
    CursorLook Cursor() const;
    bool AltScreen() const { return altScreen_; }
    int MouseMode() const { return mouseMode_; }
    const std::string& Output() const { return output_; }
    termios Modes() const;  // the terminal's line settings now
    termios InitialModes() const { return initialModes_; }

private:
    static int OnSetTermProp(VTermProp prop, VTermValue* value, void* user);
    static void OnOutput(const char* bytes, size_t len, void* user);
    void ReadFor(std::chrono::milliseconds timeout);
    // Gives libvterm what has arrived, read as the terminal's coding reads it.
    void FeedTerminal();
    void Reap();
    bool Stopped() const;

    std::string dir_;
    bool ownsDir_ = true;
    pid_t leader_ = -1;  // the session leader, our child
    pid_t pid_ = -1;     // the program
    int master_ = -1;
    int slave_ = -1;
    int rows_, cols_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
    bool altScreen_ = false;
    bool cursorVisible_ = true;
    bool cursorBlink_ = false;
    int cursorShape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
    int mouseMode_ = 0;
    std::string output_;
    TerminalCoding coding_ = TerminalCoding::Utf8;
    std::size_t fed_ = 0;  // bytes of output_ given to libvterm: whole UTF-8 characters only
    std::optional<int> status_;
    termios initialModes_{};
};

// A program run with standard input, output and error not a terminal, in
// a fresh directory removed afterwards, or in launch.directory, left in
// place.
struct PlainRun {
    int status = -1;  // as waitpid reports it
    std::string out, err;
};
PlainRun RunWithoutTerminal(const Launch& launch, bool stdinIsTerminal = false);

// The same, started and left running: what it writes is read while the
// test waits for it, so two can run side by side.
class PlainProcess {
public:
    explicit PlainProcess(const Launch& launch, bool stdinIsTerminal = false);
    ~PlainProcess();  // Finish, when not done yet
    PlainProcess(const PlainProcess&) = delete;
    PlainProcess& operator=(const PlainProcess&) = delete;

    // Waits (bounded) until its standard error holds text.
    bool WaitForError(const std::string& text);
    // Waits (bounded; killed past it) for its end; what it did.
    PlainRun Finish();

private:
    using Clock = std::chrono::steady_clock;
    // Reads what it writes until done() or the deadline; done() at the end.
    bool Gather(const std::function<bool()>& done, Clock::time_point deadline);

    std::string dir_;
    bool ownsDir_ = true;  // made for this run, so removed after it
    pid_t pid_ = -1;
    int fds_[2] = {-1, -1};  // its standard output and error
    int master_ = -1, slave_ = -1;
    PlainRun run_;
};

}  // namespace vocatrek::e2e
