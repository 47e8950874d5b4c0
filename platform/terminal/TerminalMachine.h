#pragma once
// The machine on a real terminal: the text screen shown through escape
// sequences, keys decoded from what the terminal sends, the mouse through
// xterm SGR reporting, LPT1 spooled to LPT1.PRN or, when the environment
// names a print destination (LPDEST, PRINTER), to the print spooler.
//
// Set-up takes the terminal: raw mode, the alternate screen, autowrap
// off, its cursor hidden except where the program shows the text cursor
// (it stands on the screen's focus meanwhile, seen when VOCATREK_CURSOR
// asks), mouse reporting on, and on a terminal whose locale is not UTF-8
// its line-drawing set made available. Cells are sent in the locale's
// character set (TerminalSettings.h, ScreenDiff.h). Each change records its undo as it is made
// (RestoreSequence), and the same undo runs on every way out: Restore(),
// the destructor, and the signals SIGINT, SIGTERM, SIGHUP and SIGQUIT
// (after which the signal takes its default course). SIGTSTP restores and
// stops; SIGCONT takes the terminal again and redraws; SIGWINCH redraws.
// Ctrl+C and Ctrl+Z typed (the line's own signal keys are off) do what
// SIGINT and SIGTSTP do, sent to the whole job as the terminal would
// send them; input is judged by InputGate.h as it arrives.
//
// The mouse counts as present from the first report the terminal sends:
// a terminal without mouse reporting leaves the program to the keyboard.
//
// A program that runs the next one in its place hands the terminal over
// (HandOver, TerminalHandover.h): the next TerminalMachine finds the
// screen, the modes and the raw line as they were left, takes them
// without entering the alternate screen again or showing anything in
// between, starts with the keys typed ahead, and at its end gives the
// terminal back with the user's settings from before the first program.
//
// Pre: one TerminalMachine at a time in a process (the signal handlers
// serve one terminal).

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/FatalError.h"
#include "platform/InputQueue.h"
#include "platform/terminal/KeyDecoder.h"
#include "platform/Machine.h"
#include "platform/printer/PrinterPort.h"
#include "platform/terminal/ScreenDiff.h"
#include "platform/terminal/TerminalHandover.h"
#include "platform/terminal/TerminalLayout.h"
#include "platform/terminal/TerminalSettings.h"
#include "platform/terminal/TerminalRestore.h"

#include <termios.h>

namespace vocatrek {

// No usable terminal (standard input or output not a terminal, TERM unset
// or dumb). Thrown before anything is changed; programs exit with status 2.
struct TerminalUnavailable : FatalError {};

class TerminalMachine : public Machine, private InputSource {
public:
    // Throws TerminalUnavailable, touching nothing, when there is no usable
    // terminal.
    TerminalMachine();
    ~TerminalMachine() override;
    TerminalMachine(const TerminalMachine&) = delete;
    TerminalMachine& operator=(const TerminalMachine&) = delete;

    // Gives the terminal back as it was. Idempotent; used before printing
    // a fatal message. Nothing is drawn afterwards.
    void Restore();

    // Puts the key last returned by ReadKey back at the front of the
    // keyboard buffer, to be read (or handed over) again.
    void UnreadLastKey();

    // Prepares the exec of the next program: presents what was drawn,
    // names the user's settings and the unread keys in this process's
    // environment, and leaves the terminal as it is, giving back no mode.
    // When the exec fails, Restore() still gives everything back. Pre:
    // nothing drawn afterwards.
    void HandOver();

    // --- Machine ---
    TextScreen& Screen() override { return screen_; }
    bool KeyWaiting() override { return input_.KeyWaiting(); }
    KeyCode ReadKey() override;
    int MouseButtons() override { return mouseSeen_ ? 2 : 0; }
    MouseState ReadMouse() override { return input_.ReadMouse(); }
    std::uint8_t PrinterStatus(int port) override;
    bool PrinterWrite(std::span<const std::uint8_t> bytes) override;
    void PrintJobTitle(std::string_view title) override;
    bool FinishPrintJob() override;
    std::string PrinterName() override;
    DocumentPrinting PrintDocument(std::string_view document, const DocumentJob& job) override;
    void OnPrintRefused(std::function<void()> notice) override;
    bool Pause(int ms) override;
    std::int64_t Milliseconds() override { return SteadyNow().count(); }
    void Bell() override;
    void Present() override;

private:
    // --- InputSource: the terminal as the input queue's source ---
    void Poll(InputQueue&) override { Gather(0); }
    void Wait(InputQueue&) override { WaitForInput(); }
    bool MousePresent() override { return mouseSeen_; }
    void Taken() override { TookInput(); }

    // Raw mode and modes; records their undo. A terminal handed over is
    // already on the alternate screen: entering it again would save the
    // cursor a second time (losing the shell's) and clear it.
    void TakeTerminal(bool onAlternateScreen = false);
    void MeasureTerminal();         // size, layout, full redraw
    void HandleSignals();           // resize and continue, noted by the handlers
    // One round of input: waits at most timeoutMs (-1: until something
    // happens) and queues whatever was decoded.
    void Gather(int timeoutMs);
    void WaitForInput();            // presents, then blocks until an event is queued
    void EndPrintJob();             // at a wait: the printer port's job ends here
    void Admit(const InputEvent& event, bool& refused);  // through InputGate.h
    void Queue(const InputEvent& event);
    void Suspend();                 // Ctrl+Z: stopped, and on return taken again
    // The mouse after a report, from the mouse after the one queued before
    // it; the cell is where the report lies in the layout it arrived in.
    MouseState AfterReport(const MouseReport& report);
    void Write(std::string_view bytes);
    std::chrono::milliseconds SteadyNow() const;

    TerminalSettings settings_;
    TextScreen screen_;
    KeyDecoder decoder_;
    ScreenDiff diff_;
    CellCharset charset_;             // the set cells are written in, and its line drawing
    TerminalLayout layout_;
    std::unique_ptr<PrinterPort> printer_;
    std::function<void()> printRefused_;
    InputQueue input_{*this};         // keys and mouse events in arrival order
    MouseState queuedMouse_{};        // the mouse after the last mouse event queued
    std::optional<KeyCode> lastKey_;  // the key ReadKey returned last
    bool mouseSeen_ = false;
    bool noticeShown_ = false;
    bool active_ = false;           // the terminal is ours (modes set)
    termios saved_{};
    RestoreSequence restore_;
    int wakePipe_[2] = {-1, -1};    // written by the signal handlers to end a poll
    std::chrono::steady_clock::time_point start_;
};

}  // namespace vocatrek
