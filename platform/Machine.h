#pragma once
// The machine under the toolkit: text screen, keyboard, mouse, printer
// port, clock and bell. It stands in for BIOS, DOS, video memory, the
// mouse driver and LPT1.
//
// Rules every implementation keeps:
//  - Present on wait: drawing only changes Screen(); the terminal is
//    brought up to date when the program waits (a blocking read, a pause,
//    or an input poll that would block) and at the end.
//  - No spinning: KeyWaiting() and ReadMouse() return at once, but a poll
//    made right after a poll that found no input at all blocks until input
//    arrives. A headless machine whose script is exhausted at that point
//    ends the run (throws ScriptExhausted).
//  - One event per poll: input is one queue of keys and mouse events in
//    arrival order; ReadMouse() takes at most one mouse event, and
//    KeyWaiting() is true only when a key is at the head of the queue.

#include <cstdint>
#include <ctime>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/TextScreen.h"
#include "platform/printer/PrinterPort.h"  // DocumentJob, DocumentPrinting

namespace vocatrek {

// BIOS key code: scan code * 256 + character code.
using KeyCode = std::uint16_t;

struct MouseState {
    int buttons = 0;  // bit 0 left, bit 1 right
    int row = 0;      // 0-based cell
    int col = 0;      // 0-based cell
    // The wheel notch the read that returned this state took: -1 up (away
    // from the user), +1 down, 0 none. A notch leaves the buttons as they
    // were and is reported to one read only.
    int wheel = 0;
};

// Status byte of a parallel port: 0x90 (not busy, selected) is ready, and
// so is 0xD0 (the same with acknowledge); any other bit set is not.
inline constexpr std::uint8_t kPrinterReady = 0x90;
inline constexpr std::uint8_t kPrinterReadyAcknowledged = 0xD0;
inline constexpr std::uint8_t kPrinterIoError = 0x08;
// The one rule of a ready printer, for the program and the command line.
constexpr bool PrinterIsReady(int status) { return status == kPrinterReady || status == kPrinterReadyAcknowledged; }

class Machine {
public:
    virtual ~Machine() = default;

    virtual TextScreen& Screen() = 0;

    // True when a key is at the head of the input queue.
    virtual bool KeyWaiting() = 0;
    // Waits for a key and removes it from the queue. Mouse events ahead of
    // it are applied to the mouse state first.
    virtual KeyCode ReadKey() = 0;

    // At least one button: the toolkit may use the mouse.
    virtual int MouseButtons() = 0;
    // Applies at most one queued mouse event and returns the mouse state.
    virtual MouseState ReadMouse() = 0;

    // Status byte of LPT1..LPT3 (port 1..3).
    virtual std::uint8_t PrinterStatus(int port) = 0;
    // Sends bytes to LPT1; false when they could not all be delivered.
    virtual bool PrinterWrite(std::span<const std::uint8_t> bytes) = 0;
    // A printer port that hands what is printed between two waits for
    // input to a print spooler as one job names that job after this (code
    // page 437) text. Other ports ignore it.
    virtual void PrintJobTitle(std::string_view title) { (void)title; }
    // Such a port learns only at the wait that ends a job whether the
    // spooler took it. When it refused, the machine calls notice there,
    // once, before it waits; notice may itself wait for a key. An empty
    // function removes the notice.
    virtual void OnPrintRefused(std::function<void()> notice) { (void)notice; }
    // Ends the job collected since the last wait now, as that wait would,
    // and says whether the printer took it (true when there was none).
    // The screen is presented first, since handing a job on may take the
    // spooler a moment. The refusal notice is not called: the caller has
    // the answer.
    virtual bool FinishPrintJob() { return true; }
    // Where printed bytes go, as the user names it (UTF-8): "LPT1.PRN" or
    // the print destination.
    virtual std::string PrinterName() = 0;
    // A document (a PDF) for the print spooler behind LPT1, a job of its
    // own beside the bytes printed; NoSpooler when LPT1 is the spool file,
    // which takes only what is printed as text.
    virtual DocumentPrinting PrintDocument(std::string_view document, const DocumentJob& job) {
        (void)document;
        (void)job;
        return DocumentPrinting::NoSpooler;
    }

    // Waits about ms milliseconds; ends early, without taking it, when a
    // key is waiting. True when it ended so: ReadKey then returns that key
    // without waiting (mouse events ahead of it applied first), which lets
    // a wait that must go on by itself read keys without a blocking poll.
    // Pause(0) waits for nothing: it presents the screen, takes in what
    // has arrived and says whether a key is waiting, so work that goes on
    // by itself can look at the keyboard between its steps; it is not a
    // poll of the no-spinning rule and never blocks.
    virtual bool Pause(int ms) = 0;
    // A steady clock in milliseconds from some start of the machine's own
    // (the virtual clock of a headless machine): how long work has run.
    virtual std::int64_t Milliseconds() = 0;
    virtual void Bell() = 0;
    // The time of day, as the system counts it (seconds since 1970): what
    // today is.
    virtual std::time_t Now() { return std::time(nullptr); }

    // Brings the display up to date now (used by animations that must be
    // seen step by step). Drawing alone never presents.
    virtual void Present() = 0;

    // Runs action once, when the program takes a key or a mouse event from
    // the input queue (before the read returns it) after the screen has
    // next been shown: input typed ahead, taken before the user could see
    // the screen, leaves it waiting. Setting another, or an empty
    // function, replaces it. A note shown until the user's next action is
    // taken down this way.
    void OnNextInput(std::function<void()> action) {
        nextInput_ = std::move(action);
        nextInputSeen_ = false;
    }

protected:
    // Each machine calls this when the user has been shown the screen...
    void ShownToUser() { nextInputSeen_ = nextInput_ != nullptr; }
    // ...and this as it takes an event from its input queue.
    void TookInput() {
        if (!nextInputSeen_) return;
        const std::function<void()> action = std::move(nextInput_);
        nextInput_ = nullptr;
        nextInputSeen_ = false;
        action();
    }

private:
    std::function<void()> nextInput_;
    bool nextInputSeen_ = false;
};

}  // namespace vocatrek
