#include "platform/terminal/TerminalMachine.h"

#include "platform/terminal/InputGate.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vocatrek {

namespace {

// Mode changes and their undo. The mouse: button-event tracking (1000 and
// 1002, so drags are reported) in SGR form (1006, no coordinate limit);
// the state of highlight tracking (1001) is saved around it.
constexpr std::string_view kAltScreenOn = "\x1b[?1049h";
constexpr std::string_view kAltScreenOff = "\x1b[?1049l";
constexpr std::string_view kAutowrapOff = "\x1b[?7l";
constexpr std::string_view kAutowrapOn = "\x1b[?7h";
constexpr std::string_view kAttributesReset = "\x1b[0m";
constexpr std::string_view kCursorHide = "\x1b[?25l";
constexpr std::string_view kCursorShowAndReset = "\x1b[?25h\x1b[0 q";
constexpr std::string_view kMouseOn = "\x1b[?1001s\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[?1001r";

// The faults and abort() are here too: an uncaught exception or a crash
// must not leave the terminal raw.
constexpr int kHandledSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGTSTP, SIGCONT,
                                   SIGWINCH, SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL};
constexpr int kHandledCount = static_cast<int>(std::size(kHandledSignals));

// What the signal handlers need, prepared by the one TerminalMachine.
// The only mutable state outside the machine: handlers cannot reach it
// any other way.
struct SignalShared {
    volatile sig_atomic_t active = 0;  // the terminal is taken: restore on a signal
    int inFd = STDIN_FILENO;
    int outFd = STDOUT_FILENO;
    termios saved{};
    const RestoreSequence* restore = nullptr;
    int wakeFd = -1;
    volatile sig_atomic_t resized = 0;
    volatile sig_atomic_t continued = 0;
    struct sigaction previous[kHandledCount]{};
};
SignalShared gSignals;

// Only write() and tcsetattr() on prepared data: both are
// async-signal-safe.
void RestoreFromHandler() {
    if (!gSignals.active) return;
    const std::string_view bytes = gSignals.restore->Bytes();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(gSignals.outFd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::tcsetattr(gSignals.inFd, TCSADRAIN, &gSignals.saved);
}

void Wake() {
    if (gSignals.wakeFd >= 0) {
        const char byte = 0;
        [[maybe_unused]] ssize_t n = ::write(gSignals.wakeFd, &byte, 1);
    }
}

void SetDefault(int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
}

void OnTerminate(int sig) {
    const int savedErrno = errno;
    RestoreFromHandler();
    // The signal is blocked while its handler runs: raised again with the
    // default action, it ends the process as soon as the handler returns.
    SetDefault(sig);
    ::raise(sig);
    errno = savedErrno;
}

void OnStop(int) {
    const int savedErrno = errno;
    RestoreFromHandler();
    SetDefault(SIGTSTP);  // re-armed by the machine after SIGCONT
    ::raise(SIGTSTP);
    errno = savedErrno;
}

void OnContinue(int) {
    const int savedErrno = errno;
    gSignals.continued = 1;
    Wake();
    errno = savedErrno;
}

void OnResize(int) {
    const int savedErrno = errno;
    gSignals.resized = 1;
    Wake();
    errno = savedErrno;
}

using Handler = void (*)(int);
Handler HandlerFor(int sig) {
    switch (sig) {
        case SIGTSTP: return OnStop;
        case SIGCONT: return OnContinue;
        case SIGWINCH: return OnResize;
        default: return OnTerminate;
    }
}

void Install(int sig, struct sigaction* previous) {
    struct sigaction sa {};
    sa.sa_handler = HandlerFor(sig);
    sigemptyset(&sa.sa_mask);
    for (int s : kHandledSignals) sigaddset(&sa.sa_mask, s);  // handlers never interleave
    sa.sa_flags = SA_RESTART;
    ::sigaction(sig, &sa, previous);
}

// Blocks the handled signals for the lifetime of the object.
class SignalBlock {
public:
    SignalBlock() {
        sigset_t set;
        sigemptyset(&set);
        for (int s : kHandledSignals) sigaddset(&set, s);
        ::sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalBlock() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

private:
    sigset_t old_;
};

[[noreturn]] void Unavailable(std::string detail) {
    TerminalUnavailable e;
    e.operation = "use";
    e.file = "the terminal";
    e.detail = std::move(detail);
    throw e;
}

}  // namespace

TerminalMachine::TerminalMachine() : start_(std::chrono::steady_clock::now()) {
    // The marker is meant for this program alone: never for the programs
    // it starts (the print spooler), nor for one it might run in its place.
    std::string handoverText;
    const char* marker = std::getenv(kHandoverVariable);
    const bool marked = marker != nullptr;
    if (marked) {
        handoverText = marker;
        ::unsetenv(kHandoverVariable);
    }
    if (!::isatty(STDIN_FILENO)) Unavailable("standard input is not a terminal");
    if (!::isatty(STDOUT_FILENO)) Unavailable("standard output is not a terminal");
    settings_ = ReadTerminalSettings([](const char* name) { return std::getenv(name); });
    if (!settings_.usable) Unavailable(settings_.problem);
    termios current{};
    if (::tcgetattr(STDIN_FILENO, &current) != 0)
        Unavailable(std::string("cannot read its settings: ") + std::strerror(errno));
    std::optional<Handover> handover;
    if (marked && LooksRaw(current)) handover = ParseHandover(handoverText, current);
    saved_ = handover ? handover->saved : current;

    decoder_ = KeyDecoder(settings_.escDelay);
    diff_ = ScreenDiff(settings_.depth);
    charset_.set = settings_.charset;
    // A UTF-8 terminal draws frames as characters of its own; forced
    // ASCII is ASCII alone, which any reader (a screen reader too) reads
    // as frames rather than as the letters of the line-drawing set.
    if (settings_.charset != TerminalCharset::Utf8 && !settings_.asciiForced)
        charset_.lines = ReadLineDrawing(std::getenv("TERM"));
    diff_.SetCharset(charset_);
    diff_.ShowFocus(settings_.cursorShown);
    for (int i = 0; i < TextScreen::kCells; ++i) {
        screen_.bytes[2 * i] = ' ';
        screen_.bytes[2 * i + 1] = 0x07;
    }
    screen_.mode = settings_.monochrome ? TextScreen::kMonochromeMode : TextScreen::kColourMode;

    printer_ = OpenPrinterPort([](const char* name) { return std::getenv(name); });

    if (::pipe2(wakePipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw FatalError{"create", "a pipe", errno, ""};

    {
        SignalBlock block;
        gSignals = SignalShared{};
        gSignals.saved = saved_;
        gSignals.restore = &restore_;
        gSignals.wakeFd = wakePipe_[1];
        for (int i = 0; i < kHandledCount; ++i) Install(kHandledSignals[i], &gSignals.previous[i]);
    }
    TakeTerminal(handover.has_value());
    MeasureTerminal();
    if (handover) {
        for (const KeyCode key : handover->keys) input_.Push({QueuedInput::Kind::Key, key, {}});
    }
}

TerminalMachine::~TerminalMachine() {
    Restore();
    {
        SignalBlock block;
        for (int i = 0; i < kHandledCount; ++i)
            ::sigaction(kHandledSignals[i], &gSignals.previous[i], nullptr);
        gSignals.wakeFd = -1;
        gSignals.restore = nullptr;
    }
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

void TerminalMachine::TakeTerminal(bool onAlternateScreen) {
    std::string setUp;
    {
        SignalBlock block;
        restore_.Clear();
        // Each undo is recorded before its mode is set, so a signal at any
        // point restores at least everything already changed.
        const std::pair<std::string_view, std::string_view> modes[] = {
            {onAlternateScreen ? std::string_view{} : kAltScreenOn, kAltScreenOff},
            {kAutowrapOff, kAutowrapOn},
            {{}, kAttributesReset},
            {kCursorHide, kCursorShowAndReset},
            {kMouseOn, kMouseOff},
            // The line-drawing set made available; a way out in the
            // middle of a frame leaves it for the shell.
            {charset_.lines.Usable() ? std::string_view(charset_.lines.enable) : std::string_view{},
             charset_.lines.Usable() ? std::string_view(charset_.lines.leave) : std::string_view{}},
        };
        for (const auto& [set, undo] : modes) {
            restore_.Push(undo);
            setUp += set;
        }
        const termios raw = RawMode(saved_);
        ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
        gSignals.active = 1;
        active_ = true;
    }
    Write(setUp);
}

void TerminalMachine::Restore() {
    if (!active_) return;
    SignalBlock block;
    active_ = false;
    gSignals.active = 0;
    const std::string_view bytes = restore_.Bytes();
    Write(bytes);
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_);
}

void TerminalMachine::UnreadLastKey() {
    if (!lastKey_) return;
    input_.PushKeyFront(*lastKey_);
    lastKey_.reset();
}

void TerminalMachine::HandOver() {
    if (!active_) {
        ::unsetenv(kHandoverVariable);  // given back already: the next program takes it anew
        return;
    }
    Present();
    // An Esc or a sequence cut short by a read is finished first, so that
    // only whole keys are handed over.
    while (decoder_.Deadline()) Gather(-1);
    const std::vector<KeyCode> keys = input_.Keys();
    // Without the marker the next program would take the raw line for the
    // user's settings: then the terminal is given back first instead.
    if (::setenv(kHandoverVariable, EncodeHandover(saved_, keys).c_str(), 1) != 0) {
        ::unsetenv(kHandoverVariable);
        Restore();
    }
}

void TerminalMachine::MeasureTerminal() {
    winsize ws{};
    int rows = TextScreen::kRows, cols = TextScreen::kCols;
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        rows = ws.ws_row;
        cols = ws.ws_col;
    }
    layout_ = LayoutFor(rows, cols);
    diff_.SetOrigin(layout_.origin);
    diff_.Invalidate();
    noticeShown_ = false;
}

void TerminalMachine::HandleSignals() {
    if (gSignals.continued) {
        gSignals.continued = 0;
        if (active_) {
            // Back from a stop: the shell had the terminal meanwhile.
            {
                SignalBlock block;
                Install(SIGTSTP, nullptr);  // the stop handler put the default back
            }
            TakeTerminal();
            gSignals.resized = 1;
        }
    }
    if (gSignals.resized) {
        gSignals.resized = 0;
        MeasureTerminal();
    }
}

std::chrono::milliseconds TerminalMachine::SteadyNow() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start_);
}

void TerminalMachine::Write(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN) {
                pollfd p{STDOUT_FILENO, POLLOUT, 0};
                ::poll(&p, 1, -1);
                continue;
            }
            return;  // the terminal is gone; reading it will say so
        }
        done += static_cast<std::size_t>(n);
    }
}

void TerminalMachine::Gather(int timeoutMs) {
    HandleSignals();
    int timeout = timeoutMs;
    if (auto deadline = decoder_.Deadline()) {
        const auto left = std::max<std::int64_t>(0, (*deadline - SteadyNow()).count());
        if (timeout < 0 || left < timeout) timeout = static_cast<int>(left);
    }
    // Input is read while the screen does not fit too, so that it is
    // refused there rather than acted on unseen once it fits.
    pollfd fds[2] = {{wakePipe_[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeout);
    if (ready < 0 && errno != EINTR) throw FatalError{"poll", "the terminal", errno, ""};

    std::vector<InputEvent> events;
    if (ready > 0 && (fds[0].revents & POLLIN)) {
        char drain[64];
        while (::read(wakePipe_[0], drain, sizeof drain) > 0) {
        }
    }
    if (ready > 0 && fds[1].revents) {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0) {
            decoder_.Feed(std::string_view(buffer, static_cast<std::size_t>(n)), SteadyNow(), events);
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            // Without this the poll would report the hang-up for ever.
            throw FatalError{"read", "the terminal", n == 0 ? 0 : errno,
                             "the terminal was closed"};
        }
    }
    decoder_.Expire(SteadyNow(), events);
    HandleSignals();  // a resize noted meanwhile decides how the input is judged
    bool refused = false;
    for (const InputEvent& e : events) Admit(e, refused);
    // One beep for a whole read: a paste of refused text is one refusal.
    if (refused) Bell();
    HandleSignals();
}

void TerminalMachine::Admit(const InputEvent& event, bool& refused) {
    InputKind kind = InputKind::Key;
    if (event.kind == InputEvent::Kind::NotInCodePage) kind = InputKind::NotInCodePage;
    if (event.kind == InputEvent::Kind::Mouse) {
        mouseSeen_ = true;
        const MouseReport& m = event.mouse;
        const bool button = m.button == MouseReport::Button::Left ||
                            m.button == MouseReport::Button::Right;
        kind = button && m.pressed && !m.motion ? InputKind::MousePress : InputKind::OtherMouse;
    }
    switch (JudgeInput(kind, event.key, layout_.fits)) {
        case InputVerdict::Deliver:
            Queue(event);
            return;
        case InputVerdict::Drop:
            return;
        case InputVerdict::Refuse:
            refused = true;
            return;
        case InputVerdict::Interrupt:
            // The handler gives the terminal back and ends the process with
            // the signal, as when the terminal sent it.
            ::kill(0, SIGINT);
            return;
        case InputVerdict::Suspend:
            Suspend();
            return;
    }
}

void TerminalMachine::Suspend() {
    // The stop handler gives the terminal back before the job stops; kill
    // returns once it has been continued.
    ::kill(0, SIGTSTP);
    // A job nobody could continue (an orphaned process group) is not
    // stopped at all: the terminal is taken again just the same.
    gSignals.continued = 1;
}

void TerminalMachine::Queue(const InputEvent& event) {
    if (event.kind == InputEvent::Kind::Key) {
        input_.Push({QueuedInput::Kind::Key, event.key, {}});
        return;
    }
    // The middle button is not part of the mouse the system knows.
    if (event.kind != InputEvent::Kind::Mouse || event.mouse.button == MouseReport::Button::Middle)
        return;
    input_.Push({QueuedInput::Kind::Mouse, 0, AfterReport(event.mouse)});
}

MouseState TerminalMachine::AfterReport(const MouseReport& report) {
    MouseState& mouse = queuedMouse_;
    const ScreenCell cell = ToScreenCell(layout_, report.row, report.col);
    mouse.row = cell.row;
    mouse.col = cell.col;
    mouse.wheel = 0;
    if (report.button == MouseReport::Button::WheelUp ||
        report.button == MouseReport::Button::WheelDown) {
        MouseState notch = mouse;
        notch.wheel = report.button == MouseReport::Button::WheelUp ? -1 : 1;
        return notch;
    }
    int bit = 0;
    if (report.button == MouseReport::Button::Left) bit = 1;
    if (report.button == MouseReport::Button::Right) bit = 2;
    if (bit != 0) {
        if (report.pressed) mouse.buttons |= bit;
        else mouse.buttons &= ~bit;
    } else if (!report.pressed) {
        mouse.buttons = 0;  // a release that does not say which button
    }
    return mouse;
}

void TerminalMachine::EndPrintJob() {
    if (!printer_->AtWait() && printRefused_) printRefused_();
}

void TerminalMachine::WaitForInput() {
    // A wait ends the print job even when input is already there.
    EndPrintJob();
    while (input_.Empty()) {
        Present();
        Gather(-1);
    }
}

KeyCode TerminalMachine::ReadKey() {
    const KeyCode key = input_.ReadKey();
    lastKey_ = key;
    return key;
}

std::uint8_t TerminalMachine::PrinterStatus(int port) {
    return port == 1 ? printer_->Status() : kPrinterIoError;
}

bool TerminalMachine::PrinterWrite(std::span<const std::uint8_t> bytes) {
    return printer_->Write(bytes);
}

bool TerminalMachine::FinishPrintJob() {
    Present();
    return printer_->AtWait();
}

std::string TerminalMachine::PrinterName() { return printer_->Name(); }

DocumentPrinting TerminalMachine::PrintDocument(std::string_view document, const DocumentJob& job) {
    // The screen as it is while the spooler takes the job (it may take a
    // moment), as FinishPrintJob shows it.
    Present();
    return printer_->PrintDocument(document, job);
}

void TerminalMachine::PrintJobTitle(std::string_view title) { printer_->JobTitle(title); }

void TerminalMachine::OnPrintRefused(std::function<void()> notice) {
    printRefused_ = std::move(notice);
}

bool TerminalMachine::Pause(int ms) {
    const auto until = SteadyNow() + std::chrono::milliseconds(std::max(ms, 0));
    EndPrintJob();
    for (;;) {
        Present();
        if (input_.HoldsKey()) return true;
        const auto left = (until - SteadyNow()).count();
        if (left <= 0) {
            // What has arrived by now counts, a pause of 0 included.
            Gather(0);
            return input_.HoldsKey();
        }
        Gather(static_cast<int>(left));
    }
}

void TerminalMachine::Bell() {
    if (active_) Write("\a");
}

void TerminalMachine::Present() {
    if (!active_) return;
    HandleSignals();
    std::string out;
    if (!layout_.fits) {
        if (noticeShown_) return;
        out = "\x1b[0m\x1b[2J\x1b[?25l\x1b[1;1H";
        out += SizeNotice(layout_.rows, layout_.cols);
        noticeShown_ = true;
        diff_.Invalidate();
    } else {
        out.reserve(1024);
        diff_.Render(screen_, out);
        ShownToUser();
    }
    if (!out.empty()) Write(out);
}

}  // namespace vocatrek
