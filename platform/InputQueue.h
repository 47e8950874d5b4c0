#pragma once
// The input of a machine as the program reads it: one queue of keys and
// mouse events in arrival order, the mouse state the events read so far
// leave, and the reading rules of Machine.h, kept here once for both
// machines, so what the headless tests exercise is what the terminal
// runs:
//  - KeyWaiting() is true only when a key is at the head of the queue;
//    ReadKey() applies the mouse events ahead of the key it takes;
//    ReadMouse() takes at most one mouse event.
//  - No spinning: a poll that finds nothing returns at once, but the
//    next poll after such an empty one waits for input.
//  - Without a mouse, mouse events at the head are dropped, so a polling
//    loop is never left facing an event nobody can take.
//
// Invariant: Mouse() is the state after every mouse event taken from the
// queue, in order; a wheel notch is reported to one read only.

#include <cstddef>
#include <deque>
#include <vector>

#include "platform/Machine.h"

namespace vocatrek {

struct QueuedInput {
    enum class Kind { Key, Mouse };
    Kind kind = Kind::Key;
    KeyCode key = 0;
    // The mouse after the event: buttons and cell; a wheel notch (wheel
    // -1 or +1) leaves the buttons as they were.
    MouseState mouse{};
};

class InputQueue;

// Where a queue's input comes from.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Queues what has arrived for the program, without waiting.
    virtual void Poll(InputQueue& queue) = 0;
    // Does what a wait for input does, and returns once the queue holds an
    // event: presents the screen and blocks while it is empty (a headless
    // machine with nothing more to come ends the run instead).
    virtual void Wait(InputQueue& queue) = 0;
    // A mouse is there to read: without one, mouse events are dropped.
    virtual bool MousePresent() = 0;
    // An event was taken from the queue for the program (not one dropped).
    virtual void Taken() {}
};

class InputQueue {
public:
    explicit InputQueue(InputSource& source) : source_(source) {}
    InputQueue(const InputQueue&) = delete;
    InputQueue& operator=(const InputQueue&) = delete;

    void Push(const QueuedInput& input) { events_.push_back(input); }
    void PushKeyFront(KeyCode key) { events_.push_front({QueuedInput::Kind::Key, key, {}}); }

    bool KeyWaiting();
    KeyCode ReadKey();
    MouseState ReadMouse();

    bool Empty() const { return events_.empty(); }
    std::size_t Size() const { return events_.size(); }
    bool HoldsKey() const;
    std::vector<KeyCode> Keys() const;  // the keys queued, in order
    const MouseState& Mouse() const { return mouse_; }

private:
    // What has arrived, with unreadable mouse events off the head.
    void Take();
    // After Take(): true when this poll finds nothing and returns at once;
    // else the queue holds an event, waited for when the poll before this
    // one was empty too.
    bool EmptyPoll();
    void Apply(const MouseState& event);

    InputSource& source_;
    std::deque<QueuedInput> events_;
    MouseState mouse_{};
    bool lastPollEmpty_ = false;
};

}  // namespace vocatrek
