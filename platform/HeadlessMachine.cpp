#include "HeadlessMachine.h"

#include <algorithm>

#include "KeyCodes.h"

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

void HeadlessMachine::MouseMove(int row, int col, bool leftDown, std::int64_t atMs) {
    Push({ScriptEvent::Kind::Mouse, 0, {leftDown ? 1 : 0, row, col}, atMs});
}

void HeadlessMachine::Click(int row, int col, std::int64_t atMs) {
    MousePress(row, col, atMs);
    MouseRelease(row, col, atMs);
}

const ScriptEvent* HeadlessMachine::Head() const {
    if (queue_.empty() || queue_.front().atMs > nowMs) return nullptr;
    return &queue_.front();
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
        WaitForInput();
    }
    lastPollEmpty_ = false;
    return Head()->kind == ScriptEvent::Kind::Key;
}

KeyCode HeadlessMachine::ReadKey() {
    for (;;) {
        DropMouseEventsWithoutMouse();
        if (!Head()) WaitForInput();
        ScriptEvent e = queue_.front();
        queue_.pop_front();
        lastPollEmpty_ = false;
        if (e.kind == ScriptEvent::Kind::Key) return e.key;
        mouse_ = e.mouse;
    }
}

MouseState HeadlessMachine::ReadMouse() {
    if (mouseButtons <= 0) return {};
    if (!Head()) {
        if (!lastPollEmpty_) {
            lastPollEmpty_ = true;
            return mouse_;
        }
        WaitForInput();
    }
    lastPollEmpty_ = false;
    if (Head()->kind == ScriptEvent::Kind::Mouse) {
        mouse_ = queue_.front().mouse;
        queue_.pop_front();
    }
    return mouse_;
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
    // The pause ends when a key arrives before it runs out.
    for (const ScriptEvent& e : queue_) {
        if (e.atMs >= until) break;
        if (e.kind == ScriptEvent::Kind::Key) {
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
