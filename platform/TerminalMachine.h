#pragma once
// The machine on a real terminal: the text screen shown through escape
// sequences, keys decoded from what the terminal sends, the mouse through
// xterm SGR reporting, LPT1 spooled to LPT1.PRN or, when the environment
// names a print destination (LPDEST, PRINTER), to the print spooler.
//
// Set-up takes the terminal: raw mode, the alternate screen, autowrap
// off, its cursor hidden except where the program shows the text cursor,
// mouse reporting on. Each change records its undo as it is made
// (RestoreSequence), and the same undo runs on every way out: Restore(),
// the destructor, and the signals SIGINT, SIGTERM, SIGHUP and SIGQUIT
// (after which the signal takes its default course). SIGTSTP restores and
// stops; SIGCONT takes the terminal again and redraws; SIGWINCH redraws.
//
// The mouse counts as present from the first report the terminal sends:
// a terminal without mouse reporting leaves the program to the keyboard.
//
// Pre: one TerminalMachine at a time in a process (the signal handlers
// serve one terminal).

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>

#include "FatalError.h"
#include "KeyDecoder.h"
#include "Machine.h"
#include "PrinterPort.h"
#include "ScreenDiff.h"
#include "TerminalLayout.h"
#include "TerminalSettings.h"
#include "TerminalRestore.h"

#include <termios.h>

namespace vocatrek {

// No usable terminal (standard input or output not a terminal, TERM unset
// or dumb). Thrown before anything is changed; programs exit with status 2.
struct TerminalUnavailable : FatalError {};

class TerminalMachine : public Machine {
public:
    // Throws TerminalUnavailable, touching nothing, when there is no usable
    // terminal.
    TerminalMachine();
    ~TerminalMachine() override;
    TerminalMachine(const TerminalMachine&) = delete;
    TerminalMachine& operator=(const TerminalMachine&) = delete;

    // Gives the terminal back as it was. Idempotent; used before exec and
    // before printing a fatal message. Nothing is drawn afterwards.
    void Restore();

    // --- Machine ---
    TextScreen& Screen() override { return screen_; }
    bool KeyWaiting() override;
    KeyCode ReadKey() override;
    int MouseButtons() override { return mouseSeen_ ? 2 : 0; }
    MouseState ReadMouse() override;
    std::uint8_t PrinterStatus(int port) override;
    bool PrinterWrite(std::span<const std::uint8_t> bytes) override;
    void PrintJobTitle(std::string_view title) override;
    void OnPrintRefused(std::function<void()> notice) override;
    void Pause(int ms) override;
    void Bell() override;
    void Present() override;

private:
    void TakeTerminal();            // raw mode and modes; records their undo
    void MeasureTerminal();         // size, layout, full redraw
    void HandleSignals();           // resize and continue, noted by the handlers
    // One round of input: waits at most timeoutMs (-1: until something
    // happens) and queues whatever was decoded.
    void Gather(int timeoutMs);
    void WaitForInput();            // presents, then blocks until an event is queued
    void EndPrintJob();             // at a wait: the printer port's job ends here
    void Queue(const InputEvent& event);
    void ApplyMouse(const MouseReport& report);
    void Write(std::string_view bytes);
    std::chrono::milliseconds Now() const;

    TerminalSettings settings_;
    TextScreen screen_;
    KeyDecoder decoder_;
    ScreenDiff diff_;
    TerminalLayout layout_;
    std::unique_ptr<PrinterPort> printer_;
    std::function<void()> printRefused_;
    std::deque<InputEvent> queue_;  // keys and mouse events in arrival order
    MouseState mouse_{};
    bool mouseSeen_ = false;
    bool lastPollEmpty_ = false;
    bool noticeShown_ = false;
    bool active_ = false;           // the terminal is ours (modes set)
    termios saved_{};
    RestoreSequence restore_;
    int wakePipe_[2] = {-1, -1};    // written by the signal handlers to end a poll
    std::chrono::steady_clock::time_point start_;
};

}  // namespace vocatrek
