/*
 * Answers the program's polls and reads from the queued events, refilled from the source when
 * empty. KeyWaiting() and ReadMouse() share one empty-poll flag, so a loop alternating between
 * them waits on its second fruitless call. ReadKey() folds mouse events ahead of its key into the
 * state ReadMouse() returns.
 */
#include "platform/InputQueue.h"

#include <algorithm>

namespace vocatrek {

void InputQueue::Take() {
    if (events_.empty()) source_.Poll(*this);
    if (source_.MousePresent()) return;
    while (!events_.empty() && events_.front().kind == QueuedInput::Kind::Mouse) {
        events_.pop_front();
        // A key may follow the dropped event, and a source may queue just one event per poll.
        if (events_.empty()) source_.Poll(*this);
    }
}

void InputQueue::Apply(const MouseState& event) {
    if (event.wheel == 0) {
        mouse_ = event;
        return;
    }
    mouse_.row = event.row;
    mouse_.col = event.col;
    mouse_.wheel = event.wheel;
}

bool InputQueue::EmptyPoll() {
    if (events_.empty()) {
        if (!lastPollEmpty_) {
            lastPollEmpty_ = true;
            return true;
        }
        // Wait() returns with an event queued, so callers may use front() once this function
        // returns false.
        source_.Wait(*this);
    }
    lastPollEmpty_ = false;
    return false;
}

bool InputQueue::KeyWaiting() {
    Take();
    if (EmptyPoll()) return false;
    return events_.front().kind == QueuedInput::Kind::Key;
}

KeyCode InputQueue::ReadKey() {
    for (;;) {
        Take();
        // Called even when an event is queued, because Wait() also presents the screen.
        source_.Wait(*this);
        const QueuedInput input = events_.front();
        events_.pop_front();
        lastPollEmpty_ = false;
        source_.Taken();
        if (input.kind == QueuedInput::Kind::Key) return input.key;
        Apply(input.mouse);
        mouse_.wheel = 0;  // a notch ahead of a key is nobody's
    }
}

MouseState InputQueue::ReadMouse() {
    if (!source_.MousePresent()) return {};
    Take();
    if (EmptyPoll()) return mouse_;
    // A key at the head stays for ReadKey(), and the mouse state is returned unchanged.
    if (events_.front().kind == QueuedInput::Kind::Mouse) {
        Apply(events_.front().mouse);
        events_.pop_front();
        source_.Taken();
    }
    const MouseState state = mouse_;
    mouse_.wheel = 0;  // one notch, one read
    return state;
}

bool InputQueue::HoldsKey() const {
    return std::any_of(events_.begin(), events_.end(),
                       [](const QueuedInput& e) { return e.kind == QueuedInput::Kind::Key; });
}

std::vector<KeyCode> InputQueue::Keys() const {
    std::vector<KeyCode> keys;
    for (const QueuedInput& e : events_)
        if (e.kind == QueuedInput::Kind::Key) keys.push_back(e.key);
    return keys;
}

}  // namespace vocatrek
