#pragma once
// A machine for tests: input is a script of keys and mouse events, time
// is virtual, printer output is captured.
//
// Each scripted event may carry an arrival time on the virtual clock
// (default 0: already there). A poll or read that would block advances the
// clock to the next arrival; when nothing more will arrive the run ends by
// throwing ScriptExhausted, so a test can inspect screen, files and
// printout.

#include <cstdint>
#include <deque>
#include <span>
#include <string_view>
#include <vector>

#include "Machine.h"

namespace vocatrek {

struct ScriptExhausted {};

struct ScriptEvent {
    enum class Kind { Key, Mouse } kind = Kind::Key;
    KeyCode key = 0;
    MouseState mouse{};
    std::int64_t atMs = 0;
};

class HeadlessMachine : public Machine {
public:
    HeadlessMachine();

    // --- script ---
    void Key(KeyCode key, std::int64_t atMs = 0);
    // Each byte through KeyForCharacter (so "\r" is Return).
    void Type(std::string_view text, std::int64_t atMs = 0);
    // Mouse events at a cell (0-based row, column).
    void MouseMove(int row, int col, bool leftDown, std::int64_t atMs = 0);
    void MousePress(int row, int col, std::int64_t atMs = 0) { MouseMove(row, col, true, atMs); }
    void MouseRelease(int row, int col, std::int64_t atMs = 0) { MouseMove(row, col, false, atMs); }
    // Press and release on one cell.
    void Click(int row, int col, std::int64_t atMs = 0);
    std::size_t PendingEvents() const { return queue_.size(); }

    // --- configuration and observation ---
    int mouseButtons = 2;                 // 0: no mouse
    std::uint8_t printerStatus = kPrinterReady;  // LPT1's status byte
    bool printerWriteFails = false;
    std::vector<std::uint8_t> printed;    // every byte sent to LPT1
    int bells = 0;
    int presents = 0;
    std::int64_t nowMs = 0;               // the virtual clock
    int blockingWaits = 0;                // polls that had to wait for input
    bool recordFrames = false;            // keep a copy of the screen on Present()
    std::vector<TextScreen> frames;

    // --- Machine ---
    TextScreen& Screen() override { return screen_; }
    bool KeyWaiting() override;
    KeyCode ReadKey() override;
    int MouseButtons() override { return mouseButtons; }
    MouseState ReadMouse() override;
    std::uint8_t PrinterStatus(int port) override;
    bool PrinterWrite(std::span<const std::uint8_t> bytes) override;
    void Pause(int ms) override;
    void Bell() override { ++bells; }
    void Present() override;

private:
    const ScriptEvent* Head() const;  // first event that has arrived, or null
    void WaitForInput();              // advance the clock or throw
    void Push(ScriptEvent e);
    // A machine without a mouse never delivers mouse events: scripted ones
    // at the head of the queue are dropped, so a polling loop is not left
    // facing an event nobody can take.
    void DropMouseEventsWithoutMouse();

    TextScreen screen_;
    std::deque<ScriptEvent> queue_;
    MouseState mouse_{};
    bool lastPollEmpty_ = false;
};

}  // namespace vocatrek
