#include "platform/HeadlessMachine.h"

#include <algorithm>

#include "platform/terminal/InputGate.h"
#include "platform/KeyCodes.h"
#include "platform/terminal/KeyDecoder.h"
#include "platform/terminal/TerminalLayout.h"

namespace vocatrek {

HeadlessMachine::HeadlessMachine() {
    for (int i = 0; i < TextScreen::kCells; ++i) {
        screen_.bytes[2 * i] = ' ';
        screen_.bytes[2 * i + 1] = 0x07;
    }
}

// An event scripted for 200 behind one waiting for 500 is moved to 500.
void HeadlessMachine::Push(ScriptEvent e) {
    // Arrival order is script order; an event never arrives before the
    // one scripted ahead of it.
    if (!script_.empty()) e.atMs = std::max(e.atMs, script_.back().atMs);
    script_.push_back(e);
}

void HeadlessMachine::Key(KeyCode key, std::int64_t atMs) {
    Push({ScriptEvent::Kind::Key, key, {}, atMs});
}

void HeadlessMachine::Type(std::string_view text, std::int64_t atMs) {
    // The characters share one time and keep their order by their place in the script.
    for (char c : text) Key(KeyForCharacter(static_cast<std::uint8_t>(c)), atMs);
}

void HeadlessMachine::TypeUtf8(std::string_view utf8, std::int64_t atMs) {
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    decoder.Feed(utf8, std::chrono::milliseconds(0), events);
    // An hour on the decoder's clock releases whatever it still holds back on a timer, so the
    // text's last keys are not lost.
    decoder.Expire(std::chrono::hours(1), events);
    for (const InputEvent& e : events) {
        if (e.kind == InputEvent::Kind::Key) Key(e.key, atMs);
        if (e.kind == InputEvent::Kind::NotInCodePage)
            Push({ScriptEvent::Kind::NotInCodePage, 0, {}, atMs});
    }
}

void HeadlessMachine::MouseMove(int row, int col, bool leftDown, std::int64_t atMs) {
    Push({ScriptEvent::Kind::Mouse, 0, {leftDown ? 1 : 0, row, col}, atMs});
}

void HeadlessMachine::Click(int row, int col, std::int64_t atMs) {
    // Both events carry the same time, but Poll delivers one at a time, so the program can see the
    // button down before it goes up.
    MousePress(row, col, atMs);
    MouseRelease(row, col, atMs);
}

void HeadlessMachine::Wheel(int row, int col, int notch, std::int64_t atMs) {
    MouseState m;
    m.row = row;
    m.col = col;
    m.wheel = notch;
    Push({ScriptEvent::Kind::Mouse, 0, m, atMs});
}

void HeadlessMachine::Resize(int rows, int cols, std::int64_t atMs) {
    // The new size travels in the mouse fields, rows as row and columns as col; Head and Pause
    // read it back from there.
    Push({ScriptEvent::Kind::Resize, 0, {0, rows, cols, 0}, atMs});
}

// Returns the first due event the program may have, or null. That event stays in the script, so
// the pointer holds only until the caller removes it; events judged otherwise are consumed here
// with their effect.
const ScriptEvent* HeadlessMachine::Head() {
    while (!script_.empty() && script_.front().atMs <= nowMs) {
        const ScriptEvent& e = script_.front();
        if (e.kind == ScriptEvent::Kind::Resize) {
            screenFits_ = LayoutFor(e.mouse.row, e.mouse.col).fits;
            script_.pop_front();
            continue;
        }
        InputKind kind = InputKind::Key;
        if (e.kind == ScriptEvent::Kind::NotInCodePage) kind = InputKind::NotInCodePage;
        // A press is a button down now that was not down before: buttons 1 over a held 0 leaves 1,
        // over a held 1 leaves 0. A wheel event is never a press.
        if (e.kind == ScriptEvent::Kind::Mouse)
            kind = e.mouse.wheel == 0 && (e.mouse.buttons & ~input_.Mouse().buttons) != 0
                       ? InputKind::MousePress
                       : InputKind::OtherMouse;
        switch (JudgeInput(kind, e.key, screenFits_)) {
            case InputVerdict::Deliver:
                return &e;
            case InputVerdict::Drop:
                break;
            case InputVerdict::Refuse:
                ++bells;
                break;
            case InputVerdict::Interrupt:
                // Removed before the throw, so a caller that catches it goes on with the next
                // event rather than meeting this one again.
                script_.pop_front();
                throw ScriptInterrupted{};
            case InputVerdict::Suspend:
                ++suspends;
                break;
        }
        script_.pop_front();
    }
    return nullptr;
}

void HeadlessMachine::Poll(InputQueue& queue) {
    // At most one event is handed over, and only to an empty queue, so later ones are judged by
    // the state at their own turn.
    if (!queue.Empty()) return;
    const ScriptEvent* e = Head();
    if (e == nullptr) return;
    if (e->kind == ScriptEvent::Kind::Key)
        queue.Push({QueuedInput::Kind::Key, e->key, {}});
    else
        queue.Push({QueuedInput::Kind::Mouse, 0, e->mouse});
    // Comes last, because e points into the script.
    script_.pop_front();
}

void HeadlessMachine::WaitForInput() {
    ++blockingWaits;
    Present();
    // With no events left the wait could never end, so it throws instead; the screen has been
    // presented by then.
    if (script_.empty()) throw ScriptExhausted{};
    // The clock never runs backwards: an event already overdue leaves it where it is.
    nowMs = std::max(nowMs, script_.front().atMs);
}

void HeadlessMachine::Wait(InputQueue& queue) {
    // The event reached may be a resize or a refused key, which leaves the queue empty, so the
    // wait goes on to the next.
    while (queue.Empty()) {
        WaitForInput();
        Poll(queue);
    }
}

std::uint8_t HeadlessMachine::PrinterStatus(int port) {
    return port == 1 ? printerStatus : kPrinterIoError;
}

bool HeadlessMachine::FinishPrintJob() {
    Present();
    ++printJobsFinished;
    return !printJobRefused;
}

DocumentPrinting HeadlessMachine::PrintDocument(std::string_view document, const DocumentJob& job) {
    // Handing a job to a spooler takes the screen as it is then.
    Present();
    if (documentSpooler == DocumentPrinting::Printed) documents.push_back({std::string(document), job});
    return documentSpooler;
}

bool HeadlessMachine::PrinterWrite(std::span<const std::uint8_t> bytes) {
    // A failing write records none of its bytes.
    if (printerWriteFails) return false;
    printed.insert(printed.end(), bytes.begin(), bytes.end());
    return true;
}

bool HeadlessMachine::Pause(int ms) {
    Present();
    std::int64_t until = nowMs + std::max(ms, 0);
    // A key already taken for the program ends it at once.
    if (input_.HoldsKey()) return true;
    // The pause ends when a key for the program arrives before it runs
    // out; one the terminal would refuse (too small) does not end it.
    bool fits = screenFits_;
    // Events are only looked at here and remain for Head. Scripted resizes therefore change the
    // local fits, not screenFits_.
    for (const ScriptEvent& e : script_) {
        // A key there already counts, in a pause of 0 too.
        if (e.atMs >= until && e.atMs > nowMs) break;
        if (e.kind == ScriptEvent::Kind::Resize) fits = LayoutFor(e.mouse.row, e.mouse.col).fits;
        if (e.kind == ScriptEvent::Kind::Key &&
            JudgeInput(InputKind::Key, e.key, fits) == InputVerdict::Deliver) {
            // From 1000 with a pause of 500, a key at 1200 ends it at 1200; one at 1500 comes too
            // late, and the clock stops at 1500 with false.
            nowMs = std::max(nowMs, e.atMs);
            return true;
        }
    }
    nowMs = until;
    return false;
}

void HeadlessMachine::Present() {
    ++presents;
    // A frame is recorded even when the screen does not fit, though ShownToUser is then not
    // called.
    if (recordFrames) frames.push_back(screen_);
    if (screenFits_) ShownToUser();
}

}  // namespace vocatrek
