#pragma once
// A machine for tests: input is a script of keys and mouse events, time
// is virtual, printer output is captured.
//
// Each scripted event may carry an arrival time on the virtual clock
// (default 0: already there). A poll or read that would block advances the
// clock to the next arrival; when nothing more will arrive the run ends by
// throwing ScriptExhausted, so a test can inspect screen, files and
// printout.
//
// Input is judged as the terminal machine judges it (InputGate.h) when it
// reaches the head of the queue: a refused key or press rings the bell,
// Ctrl+Z counts a suspension (and the run goes on, as after fg), Ctrl+C
// ends the run by throwing ScriptInterrupted, and a scripted resize below
// 80 x 25 makes keys and clicks refused until a resize back.

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/InputQueue.h"
#include "platform/Machine.h"

namespace vocatrek {

struct ScriptExhausted {};
// Ctrl+C reached the head of the script: the program ends there, as on
// SIGINT.
struct ScriptInterrupted {};

struct ScriptEvent {
    // NotInCodePage: a typed character the code page lacks. Resize: the
    // terminal is now mouse.row x mouse.col.
    enum class Kind { Key, Mouse, NotInCodePage, Resize } kind = Kind::Key;
    KeyCode key = 0;
    MouseState mouse{};  // all of it, except that a wheel notch keeps the buttons
    std::int64_t atMs = 0;
};

class HeadlessMachine : public Machine, private InputSource {
public:
    HeadlessMachine();

    // --- script ---
    void Key(KeyCode key, std::int64_t atMs = 0);
    // Each byte through KeyForCharacter (so "\r" is Return).
    void Type(std::string_view text, std::int64_t atMs = 0);
    // UTF-8 text as a terminal sends it when it is typed or pasted,
    // decoded as the terminal machine decodes it.
    void TypeUtf8(std::string_view utf8, std::int64_t atMs = 0);
    // Mouse events at a cell (0-based row, column).
    void MouseMove(int row, int col, bool leftDown, std::int64_t atMs = 0);
    void MousePress(int row, int col, std::int64_t atMs = 0) { MouseMove(row, col, true, atMs); }
    void MouseRelease(int row, int col, std::int64_t atMs = 0) { MouseMove(row, col, false, atMs); }
    // Press and release on one cell.
    void Click(int row, int col, std::int64_t atMs = 0);
    // One wheel notch over a cell: -1 up, +1 down.
    void Wheel(int row, int col, int notch, std::int64_t atMs = 0);
    // The terminal's size changes to rows x columns.
    void Resize(int rows, int cols, std::int64_t atMs = 0);
    // Scripted events not yet read, judged or dropped.
    std::size_t PendingEvents() const { return script_.size() + input_.Size(); }

    // --- configuration and observation ---
    int mouseButtons = 2;                 // 0: no mouse
    std::uint8_t printerStatus = kPrinterReady;  // LPT1's status byte
    bool printerWriteFails = false;
    std::string printerName = "LPT1.PRN";
    bool printJobRefused = false;         // FinishPrintJob() says the job was refused
    int printJobsFinished = 0;
    std::vector<std::uint8_t> printed;    // every byte sent to LPT1
    // A print spooler behind LPT1 takes documents (PrintDocument): none
    // (the spool file's NoSpooler), each one taken, or each one refused.
    DocumentPrinting documentSpooler = DocumentPrinting::NoSpooler;
    struct Document {
        std::string bytes;
        DocumentJob job;
    };
    std::vector<Document> documents;      // every document the spooler took
    int bells = 0;
    int suspends = 0;                     // Ctrl+Z taken
    int presents = 0;
    std::int64_t nowMs = 0;               // the virtual clock
    // The time of day at nowMs 0 (2026-12-25 12:00 UTC), moving with it.
    std::time_t startTime = 1798200000;
    int blockingWaits = 0;                // polls that had to wait for input
    bool recordFrames = false;            // keep a copy of the screen on Present()
    std::vector<TextScreen> frames;

    // --- Machine ---
    TextScreen& Screen() override { return screen_; }
    bool KeyWaiting() override { return input_.KeyWaiting(); }
    KeyCode ReadKey() override { return input_.ReadKey(); }
    int MouseButtons() override { return mouseButtons; }
    MouseState ReadMouse() override { return input_.ReadMouse(); }
    std::uint8_t PrinterStatus(int port) override;
    bool PrinterWrite(std::span<const std::uint8_t> bytes) override;
    bool FinishPrintJob() override;
    std::string PrinterName() override { return printerName; }
    DocumentPrinting PrintDocument(std::string_view document, const DocumentJob& job) override;
    bool Pause(int ms) override;
    std::int64_t Milliseconds() override { return nowMs; }
    void Bell() override { ++bells; }
    std::time_t Now() override { return startTime + static_cast<std::time_t>(nowMs / 1000); }
    void Present() override;

private:
    // --- InputSource: the script as the input queue's source ---
    // Moves the first event that has arrived and is for the program into
    // the queue, once the queue is empty, judging the events ahead of it
    // on the way: so each is judged when it reaches the program, as it
    // would have been at the head of the terminal's queue.
    void Poll(InputQueue& queue) override;
    void Wait(InputQueue& queue) override;
    bool MousePresent() override { return mouseButtons > 0; }
    void Taken() override { TookInput(); }

    // First event of the script that has arrived and is for the program,
    // or null; judges (and removes) the events ahead of it on the way.
    const ScriptEvent* Head();
    void WaitForInput();              // advance the clock or throw
    void Push(ScriptEvent e);

    TextScreen screen_;
    std::deque<ScriptEvent> script_;
    InputQueue input_{*this};
    bool screenFits_ = true;
};

}  // namespace vocatrek
