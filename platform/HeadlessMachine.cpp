#include "platform/HeadlessMachine.h"

#include <algorithm>

#include "platform/InputGate.h"
#include "platform/KeyCodes.h"
#include "platform/KeyDecoder.h"
#include "platform/TerminalLayout.h"

namespace vocatrek {

HeadlessMachine::HeadlessMachine() {
    for (int i = 0; i < TextScreen::kCells; ++i) {
        screen_.bytes[2 * i] = ' ';
        screen_.bytes[2 * i + 1] = 0x07;
    }
}

void HeadlessMachine::Push(ScriptEvent e) {
    // Arrival order is script order; an event never arrives before the
    // one scripted ahead of it.
    if (!queue_.empty()) e.atMs = std::max(e.atMs, queue_.back().atMs);
    queue_.push_back(e);
}

void HeadlessMachine::Key(KeyCode key, std::int64_t atMs) {
    Push({ScriptEvent::Kind::Key, key, {}, atMs});
}

void HeadlessMachine::Type(std::string_view text, std::int64_t atMs) {
    for (char c : text) Key(KeyForCharacter(static_cast<std::uint8_t>(c)), atMs);
}

void HeadlessMachine::TypeUtf8(std::string_view utf8, std::int64_t atMs) {
    KeyDecoder decoder;
    std::vector<InputEvent> events;
    decoder.Feed(utf8, std::chrono::milliseconds(0), events);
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
    Push({ScriptEvent::Kind::Resize, 0, {0, rows, cols, 0}, atMs});
}

const ScriptEvent* HeadlessMachine::Head() {
    while (!queue_.empty() && queue_.front().atMs <= nowMs) {
        const ScriptEvent& e = queue_.front();
        if (e.kind == ScriptEvent::Kind::Resize) {
            screenFits_ = LayoutFor(e.mouse.row, e.mouse.col).fits;
            queue_.pop_front();
            continue;
        }
        InputKind kind = InputKind::Key;
        if (e.kind == ScriptEvent::Kind::NotInCodePage) kind = InputKind::NotInCodePage;
        if (e.kind == ScriptEvent::Kind::Mouse)
            kind = e.mouse.wheel == 0 && (e.mouse.buttons & ~mouse_.buttons) != 0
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
                queue_.pop_front();
                throw ScriptInterrupted{};
            case InputVerdict::Suspend:
                ++suspends;
                break;
        }
        queue_.pop_front();
    }
    return nullptr;
}

void HeadlessMachine::ApplyMouse(const MouseState& event) {
    if (event.wheel == 0) {
        mouse_ = event;
        return;
    }
    mouse_.row = event.row;
    mouse_.col = event.col;
    mouse_.wheel = event.wheel;
}

void HeadlessMachine::WaitForInput() {
    ++blockingWaits;
    Present();
    if (queue_.empty()) throw ScriptExhausted{};
    nowMs = std::max(nowMs, queue_.front().atMs);
}

void HeadlessMachine::DropMouseEventsWithoutMouse() {
    if (mouseButtons > 0) return;
    while (const ScriptEvent* head = Head()) {
        if (head->kind != ScriptEvent::Kind::Mouse) break;
        queue_.pop_front();
    }
}

bool HeadlessMachine::KeyWaiting() {
    DropMouseEventsWithoutMouse();
    if (!Head()) {
        if (!lastPollEmpty_) {
            lastPollEmpty_ = true;
            return false;
        }
        while (!Head()) WaitForInput();
    }
    lastPollEmpty_ = false;
    return Head()->kind == ScriptEvent::Kind::Key;
}

KeyCode HeadlessMachine::ReadKey() {
    for (;;) {
        DropMouseEventsWithoutMouse();
        while (!Head()) WaitForInput();
        ScriptEvent e = queue_.front();
        queue_.pop_front();
        lastPollEmpty_ = false;
        if (e.kind == ScriptEvent::Kind::Key) return e.key;
        ApplyMouse(e.mouse);
        mouse_.wheel = 0;  // a notch ahead of a key is nobody's
    }
}

MouseState HeadlessMachine::ReadMouse() {
    if (mouseButtons <= 0) return {};
    if (!Head()) {
        if (!lastPollEmpty_) {
            lastPollEmpty_ = true;
            return mouse_;
        }
        while (!Head()) WaitForInput();
    }
    lastPollEmpty_ = false;
    if (Head()->kind == ScriptEvent::Kind::Mouse) {
        ApplyMouse(queue_.front().mouse);
        queue_.pop_front();
    }
    const MouseState state = mouse_;
    mouse_.wheel = 0;  // one notch, one read
    return state;
}

std::uint8_t HeadlessMachine::PrinterStatus(int port) {
    return port == 1 ? printerStatus : kPrinterIoError;
}

bool HeadlessMachine::PrinterWrite(std::span<const std::uint8_t> bytes) {
    if (printerWriteFails) return false;
    printed.insert(printed.end(), bytes.begin(), bytes.end());
    return true;
}

void HeadlessMachine::Pause(int ms) {
    Present();
    std::int64_t until = nowMs + std::max(ms, 0);
    // The pause ends when a key for the program arrives before it runs
    // out; one the terminal would refuse (too small) does not end it.
    bool fits = screenFits_;
    for (const ScriptEvent& e : queue_) {
        if (e.atMs >= until) break;
        if (e.kind == ScriptEvent::Kind::Resize) fits = LayoutFor(e.mouse.row, e.mouse.col).fits;
        if (e.kind == ScriptEvent::Kind::Key &&
            JudgeInput(InputKind::Key, e.key, fits) == InputVerdict::Deliver) {
            nowMs = std::max(nowMs, e.atMs);
            return;
        }
    }
    nowMs = until;
}

void HeadlessMachine::Present() {
    ++presents;
    if (recordFrames) frames.push_back(screen_);
}

}  // namespace vocatrek
