#include "PtyTerminal.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "text/Cp437.h"
#include "tests/support/Files.h"

namespace vocatrek::e2e {

namespace {

using Clock = std::chrono::steady_clock;

// Used when the launch names no directory; the caller then owns the new one and removes it. Files
// listed in executables get mode 0755 so that the program can run them.
std::string MakeDirectory(const Launch& launch) {
    char pattern[] = "/tmp/vocatrek-e2e-XXXXXX";
    if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    for (const auto& [name, bytes] : launch.files) {
        const std::string path = std::string(pattern) + "/" + name;
        testing::WriteFile(path, bytes);
        if (launch.executables.contains(name) && ::chmod(path.c_str(), 0755) != 0)
            throw std::runtime_error("chmod failed: " + path);
    }
    return pattern;
}

// argv and envp for execve, owned by the vectors of strings.
struct ExecArgs {
    std::vector<std::string> strings;
    std::vector<char*> argv, envp;
    explicit ExecArgs(const Launch& launch) {
        strings.push_back(launch.program);
        for (const auto& a : launch.args) strings.push_back(a);
        // Marks where the arguments end: a program with two arguments gives 3, so strings 0 to 2
        // go to argv and the rest to envp. The environment is launch.env alone; nothing is
        // inherited from the test.
        const std::size_t argc = strings.size();
        for (const auto& [k, v] : launch.env) strings.push_back(k + "=" + v);
        // Pointers are taken only once strings is complete. A growing vector moves its strings,
        // and a short string keeps its characters inside the object, so earlier pointers would
        // dangle.
        for (std::size_t i = 0; i < strings.size(); ++i)
            (i < argc ? argv : envp).push_back(strings[i].data());
        argv.push_back(nullptr);
        envp.push_back(nullptr);
    }
};

// Leaves by _exit when something fails, so the test's exit handlers and unflushed buffers are not
// run a second time in the child. Status 126 means the directory could not be entered, 127 that
// the program could not be started.
[[noreturn]] void ExecInChild(const std::string& dir, ExecArgs& args) {
    // Signals the test process ignores or blocks must not leak into the child.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    // An ignored signal stays ignored across execve, unlike one with a handler, so it has to be
    // put back to its default here.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGPIPE, SIGWINCH}) ::signal(s, SIG_DFL);
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    ::execve(args.argv[0], args.argv.data(), args.envp.data());
    ::_exit(127);
}

// The length of bytes without a UTF-8 sequence cut short at its end.
// libvterm decodes each write on its own terms: a character split between
// two writes can come out as U+FFFD, so the rest waits for the next read.
std::size_t WholeUtf8Prefix(std::string_view bytes) {
    // Three steps back are enough, as a cut sequence has at most three bytes. Text ending in E2
    // 82, the start of a three-byte character, meets 82 first and then E2 at back 2; 3 is more
    // than 2, so both bytes are held back. Once the third byte is there, back is 3 and everything
    // passes.
    for (std::size_t back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
        const std::size_t length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? bytes.size() - back : bytes.size();
    }
    // Reached for empty input or a tail of continuation bytes only, which is passed on rather than
    // held for a start byte that cannot follow.
    return bytes.size();
}

// The master is non-blocking, so a full input buffer shows up as EAGAIN; the loop then waits for
// room and tries again. On other errors, such as a closed terminal, the rest is dropped without a
// report.
void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 100);
                continue;
            }
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

PtyTerminal::PtyTerminal(const Launch& launch) : rows_(launch.rows), cols_(launch.cols) {
    ownsDir_ = launch.directory.empty();
    dir_ = ownsDir_ ? MakeDirectory(launch) : launch.directory;
    ExecArgs args(launch);

    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows_);
    ws.ws_col = static_cast<unsigned short>(cols_);
    if (::openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0)
        throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    ::tcgetattr(slave_, &initialModes_);

    vt_ = vterm_new(rows_, cols_);
    coding_ = launch.coding;
    // libvterm has no Latin-1 set of its own: a Latin-1 terminal is
    // emulated by giving it each byte as the character it is in ISO
    // 8859-1, as UTF-8 (FeedTerminal).
    vterm_set_utf8(vt_, coding_ == TerminalCoding::Ascii ? 0 : 1);
    screen_ = vterm_obtain_screen(vt_);
    callbacks_.settermprop = &PtyTerminal::OnSetTermProp;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);
    vterm_output_set_callback(vt_, &PtyTerminal::OnOutput, this);

    // The program runs in its own process group, in the foreground of a
    // session whose leader stands in for the shell: so, as under a shell,
    // its group is not orphaned and a stop signal really stops it.
    int pidPipe[2];
    if (::pipe2(pidPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    leader_ = ::fork();
    if (leader_ < 0) throw std::runtime_error("fork failed");
    if (leader_ == 0) {
        ::setsid();
        ::ioctl(slave_, TIOCSCTTY, 0);
        ::dup2(slave_, 0);
        ::dup2(slave_, 1);
        ::dup2(slave_, 2);
        if (slave_ > 2) ::close(slave_);
        ::close(master_);
        ::signal(SIGTTOU, SIG_IGN);
        if (::chdir(dir_.c_str()) != 0) ::_exit(126);  // any core file lands in the temporary directory
        const pid_t program = ::fork();
        if (program == 0) {
            ::setpgid(0, 0);
            ::tcsetpgrp(0, ::getpid());
            ExecInChild(dir_, args);
        }
        ::setpgid(program, program);
        [[maybe_unused]] ssize_t n = ::write(pidPipe[1], &program, sizeof program);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) ::signal(sig, SIG_IGN);
        int st = 0;
        while (::waitpid(program, &st, 0) < 0 && errno == EINTR) {
        }
        if (WIFSIGNALED(st)) {
            // End the same way, so the test sees the program's signal.
            ::signal(WTERMSIG(st), SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::kill(::getpid(), WTERMSIG(st));
        }
        ::_exit(WIFEXITED(st) ? WEXITSTATUS(st) : 125);
    }
    ::close(pidPipe[1]);
    if (::read(pidPipe[0], &pid_, sizeof pid_) != sizeof pid_) pid_ = -1;
    ::close(pidPipe[0]);
    // The test keeps the slave open too, so the line settings can be read
    // after the program has ended.
    ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyTerminal::~PtyTerminal() {
    // With status_ set the leader is already reaped and its pid may belong to another process.
    // Otherwise the program is killed as well as the leader, since it sits in a group of its own;
    // SIGKILL works on a stopped program too.
    if (leader_ > 0 && !status_) {
        if (pid_ > 0) ::kill(pid_, SIGKILL);
        ::kill(leader_, SIGKILL);
        int st = 0;
        ::waitpid(leader_, &st, 0);
    }
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    if (vt_) vterm_free(vt_);
    std::error_code ec;
    if (ownsDir_) std::filesystem::remove_all(dir_, ec);
}

// libvterm calls this while it digests output, so these fields change along with the screen.
// Returning 1 tells it that the property was accepted.
int PtyTerminal::OnSetTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<PtyTerminal*>(user);
    switch (prop) {
        case VTERM_PROP_ALTSCREEN: self->altScreen_ = value->boolean; break;
        case VTERM_PROP_CURSORVISIBLE: self->cursorVisible_ = value->boolean; break;
        case VTERM_PROP_CURSORBLINK: self->cursorBlink_ = value->boolean; break;
        case VTERM_PROP_CURSORSHAPE: self->cursorShape_ = value->number; break;
        case VTERM_PROP_MOUSE: self->mouseMode_ = value->number; break;
        default: break;
    }
    return 1;
}

// Carries both what Key(), Char() and the mouse calls produce and libvterm's answers to the
// program's queries, which arise in the middle of ReadFor().
void PtyTerminal::OnOutput(const char* bytes, size_t len, void* user) {
    auto* self = static_cast<PtyTerminal*>(user);
    WriteAll(self->master_, std::string_view(bytes, len));
}

void PtyTerminal::ReadFor(std::chrono::milliseconds timeout) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(timeout.count())) <= 0) return;
    // A frame larger than the pty's buffer arrives in pieces: keep reading
    // until the program has been silent a moment, so conditions are judged
    // on whole frames (but never for long, in case it never stops).
    const auto until = Clock::now() + 200ms;
    char buffer[8192];
    do {
        for (;;) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) break;
            output_.append(buffer, static_cast<std::size_t>(n));
            FeedTerminal();
        }
    } while (Clock::now() < until && ::poll(&p, 1, 10) > 0);
}

void PtyTerminal::FeedTerminal() {
    if (coding_ == TerminalCoding::Latin1) {
        std::string utf8;
        for (std::size_t i = fed_; i < output_.size(); ++i) AppendUtf8(utf8, static_cast<unsigned char>(output_[i]));
        vterm_input_write(vt_, utf8.data(), utf8.size());
        fed_ = output_.size();
        return;
    }
    const std::size_t whole = coding_ == TerminalCoding::Utf8 ? WholeUtf8Prefix(output_) : output_.size();
    vterm_input_write(vt_, output_.data() + fed_, whole - fed_);
    fed_ = whole;
}

void PtyTerminal::Pump() { ReadFor(0ms); }

void PtyTerminal::Reap() {
    // A status is collected once and then kept; another waitpid for the same child would fail.
    if (status_ || leader_ <= 0) return;
    int st = 0;
    if (::waitpid(leader_, &st, WNOHANG) == leader_) status_ = st;
}

bool PtyTerminal::Stopped() const {
    const std::string text = testing::ReadFile("/proc/" + std::to_string(pid_) + "/stat");
    // "pid (name) S ...": the state follows the name's closing parenthesis.
    const auto close = text.rfind(')');
    // Searching from the end copes with a name that itself holds a parenthesis: in "12 (a) b) T 1"
    // the last one is followed by a space and then the state T. A text too short to hold a state
    // counts as not stopped.
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T';
}

// Writes the bytes as they are. Key() and Char() go through libvterm instead, which encodes them
// by the modes the program has set, such as application cursor keys.
void PtyTerminal::Send(std::string_view bytes) { WriteAll(master_, bytes); }

void PtyTerminal::Key(int key, VTermModifier mod) {
    vterm_keyboard_key(vt_, static_cast<VTermKey>(key), mod);
}

void PtyTerminal::Char(char32_t c, VTermModifier mod) {
    vterm_keyboard_unichar(vt_, static_cast<uint32_t>(c), mod);
}

// Rows and columns count from 1 here and from 0 in libvterm. Bytes go out only if the program has
// turned on a matching mouse mode.
void PtyTerminal::MouseMove(int row, int col) {
    vterm_mouse_move(vt_, row - 1, col - 1, VTERM_MOD_NONE);
}

// The event is reported at the place of the last MouseMove(), so move first.
void PtyTerminal::MouseButton(int button, bool pressed) {
    vterm_mouse_button(vt_, button, pressed, VTERM_MOD_NONE);
}

void PtyTerminal::Resize(int rows, int cols) {
    rows_ = rows;
    cols_ = cols;
    // libvterm gets the new size before the kernel does, so the redraw that the program makes on
    // SIGWINCH meets a screen of the right size.
    vterm_set_size(vt_, rows, cols);
    winsize ws{};
    ws.ws_row = static_cast<unsigned short>(rows);
    ws.ws_col = static_cast<unsigned short>(cols);
    ::ioctl(master_, TIOCSWINSZ, &ws);  // the kernel sends SIGWINCH
}

// Reaches the program's process alone, neither the rest of its group nor the leader.
void PtyTerminal::Signal(int sig) { ::kill(pid_, sig); }

bool PtyTerminal::WaitUntil(const std::function<bool()>& condition,
                            std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Output is taken in before each test of the condition, which is therefore tested at least
        // once even with a timeout of zero.
        Pump();
        if (condition()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= 0ms) return false;
        // Waits in slices of at most 50 ms, because an exit or a stop can come true without any
        // output to wake the poll.
        ReadFor(std::min(left, std::chrono::milliseconds(50)));
    }
}

// The text must lie within one row, since ScreenText() puts a newline between rows.
bool PtyTerminal::WaitForText(std::string_view utf8, std::chrono::milliseconds timeout) {
    return WaitUntil([&] { return ScreenText().find(utf8) != std::string::npos; }, timeout);
}

// Silence is counted from the call at the earliest, so a terminal that is already quiet still
// takes the full quiet time. output_ only grows, so comparing sizes is enough to notice new bytes.
bool PtyTerminal::WaitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::size_t seen = output_.size();
    auto lastChange = Clock::now();
    while (Clock::now() < deadline) {
        ReadFor(20ms);
        if (output_.size() != seen) {
            seen = output_.size();
            lastChange = Clock::now();
        } else if (Clock::now() - lastChange >= quiet) {
            return true;
        }
    }
    return false;
}

// Keeps reading while it waits, as a program blocked on a full terminal buffer could never end.
// The result is a raw wait status for the WIFEXITED family, or empty on time-out.
std::optional<int> PtyTerminal::WaitExit(std::chrono::milliseconds timeout) {
    WaitUntil(
        [&] {
            Reap();
            return status_.has_value();
        },
        timeout);
    // Picks up what the program wrote just before it ended.
    Pump();
    return status_;
}

bool PtyTerminal::WaitStopped(std::chrono::milliseconds timeout) {
    return WaitUntil([&] { return Stopped(); }, timeout);
}

std::string PtyTerminal::Row(int row) const { return Rows(row, row); }

// A lastCol of zero or less means the right edge. Rows are joined without a separator, and an
// empty cell becomes a space so that columns keep their places.
std::string PtyTerminal::Rows(int first, int last, int firstCol, int lastCol) const {
    if (lastCol <= 0) lastCol = cols_;
    std::string text;
    for (int r = first; r <= last; ++r) {
        for (int c = firstCol; c <= lastCol; ++c) {
            const std::string cell = Cell(r, c).text;
            text += cell.empty() ? " " : cell;
        }
    }
    return text;
}

std::string PtyTerminal::ScreenText() const {
    std::string text;
    for (int r = 1; r <= rows_; ++r) {
        if (r > 1) text.push_back('\n');
        text += Row(r);
    }
    return text;
}

CellLook PtyTerminal::Cell(int row, int col) const {
    CellLook look;
    VTermScreenCell cell{};
    // A position outside the screen gives a default CellLook.
    if (!vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell)) return look;
    // A cell holds a base character and any combining ones after it, ended by a zero.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i]; ++i)
        AppendUtf8(look.text, cell.chars[i]);
    look.fgDefault = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg);
    look.bgDefault = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg);
    if (VTERM_COLOR_IS_INDEXED(&cell.fg)) look.fgIndex = cell.fg.indexed.idx;
    if (VTERM_COLOR_IS_INDEXED(&cell.bg)) look.bgIndex = cell.bg.indexed.idx;
    // Converted on copies, because the conversion overwrites the colour in place and its palette
    // index with it.
    VTermColor fg = cell.fg, bg = cell.bg;
    vterm_screen_convert_color_to_rgb(screen_, &fg);
    vterm_screen_convert_color_to_rgb(screen_, &bg);
    look.fgR = fg.rgb.red, look.fgG = fg.rgb.green, look.fgB = fg.rgb.blue;
    look.bgR = bg.rgb.red, look.bgG = bg.rgb.green, look.bgB = bg.rgb.blue;
    look.bold = cell.attrs.bold;
    look.underline = cell.attrs.underline != 0;
    look.blink = cell.attrs.blink;
    look.reverse = cell.attrs.reverse;
    return look;
}

// The position is asked of libvterm and counted from 1; the other values are those last reported
// to OnSetTermProp().
CursorLook PtyTerminal::Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return {pos.row + 1, pos.col + 1, cursorVisible_, cursorShape_, cursorBlink_};
}

termios PtyTerminal::Modes() const {
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
}

PlainProcess::PlainProcess(const Launch& launch, bool stdinIsTerminal) {
    ownsDir_ = launch.directory.empty();
    dir_ = ownsDir_ ? MakeDirectory(launch) : launch.directory;
    ExecArgs args(launch);
    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
    if (stdinIsTerminal && ::openpty(&master_, &slave_, nullptr, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    pid_ = ::fork();
    // setsid leaves the child without a controlling terminal. Even with a terminal as stdin it is
    // not made the controlling one, so /dev/tty cannot be opened.
    if (pid_ == 0) {
        ::setsid();
        const int in = stdinIsTerminal ? slave_ : ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        ExecInChild(dir_, args);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // Only the read ends are left in the test; with a write end still open here, end of file would
    // never come.
    fds_[0] = outPipe[0];
    fds_[1] = errPipe[0];
}

PlainProcess::~PlainProcess() {
    // Waits for the program within Finish()'s limit, so a test that returns early leaves no
    // process or directory behind.
    if (pid_ > 0) Finish();
}

// Reads both pipes in one loop, so the program cannot block on a full one while the test waits for
// the other. The text gathered stays in run_ across calls.
bool PlainProcess::Gather(const std::function<bool()>& done, Clock::time_point deadline) {
    while (!done()) {
        // Both pipes are closed and nothing more can arrive, so the condition has its final value.
        if (fds_[0] < 0 && fds_[1] < 0) return done();
        if (Clock::now() >= deadline) return false;
        // poll skips negative descriptors, so a pipe already closed needs no case of its own. The
        // 100 ms limit brings the deadline check round again.
        pollfd polled[2] = {{fds_[0], POLLIN, 0}, {fds_[1], POLLIN, 0}};
        if (::poll(polled, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            // Any event counts, not just POLLIN: a closed pipe may report only a hang-up, and the
            // read then returns 0.
            if (fds_[i] < 0 || !polled[i].revents) continue;
            char buffer[4096];
            const ssize_t n = ::read(fds_[i], buffer, sizeof buffer);
            if (n <= 0) {
                ::close(fds_[i]);
                fds_[i] = -1;
            } else {
                (i == 0 ? run_.out : run_.err).append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    return true;
}

// Also true for text that arrived in an earlier call. False on time-out, or when both pipes close
// without it.
bool PlainProcess::WaitForError(const std::string& text) {
    return Gather([&] { return run_.err.find(text) != std::string::npos; }, Clock::now() + kWait);
}

PlainRun PlainProcess::Finish() {
    // After the first call pid_ is -1, so later calls, the destructor's among them, get the stored
    // result.
    if (pid_ <= 0) return run_;
    // Bounded: the program is killed if it has not ended in time.
    const bool ended = Gather([&] { return fds_[0] < 0 && fds_[1] < 0; }, Clock::now() + kWait);
    for (int& fd : fds_)
        if (fd >= 0) ::close(fd), fd = -1;
    // What was waited for is the closing of both pipes; a program that still holds one at the
    // deadline is killed before it is reaped.
    if (!ended) ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &run_.status, 0);
    pid_ = -1;
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
    if (ownsDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    return run_;
}

PlainRun RunWithoutTerminal(const Launch& launch, bool stdinIsTerminal) {
    // Finish() returns a copy, which outlives the temporary process object.
    return PlainProcess(launch, stdinIsTerminal).Finish();
}

}  // namespace vocatrek::e2e
