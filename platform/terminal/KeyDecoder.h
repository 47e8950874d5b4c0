#pragma once
// Terminal input bytes -> BIOS key codes and mouse reports.
//
// Understands what xterm, VTE, tmux/screen, rxvt and the Linux console
// send for the keys the system reads, whatever TERM says, plus xterm SGR
// mouse reports (and the older X10 form, so a terminal without SGR cannot
// leak raw report bytes as keys). Typed UTF-8 becomes the code page 437
// byte of the character; a character the code page lacks (or has only as
// the glyph of a control byte) becomes a NotInCodePage event, so the
// machine can say that it was refused.
//
// Invariants:
//  - No byte of an escape sequence is ever delivered as a character: a
//    sequence the table does not know is read through to its final byte
//    and dropped whole.
//  - A lone Esc is only known as such when nothing follows it within the
//    Esc delay; time is passed in, so the decoder never reads a clock.
//  - An old-style mouse report (ESC [ M and three raw bytes) that stops
//    short is given up once the Esc delay has passed since its last byte,
//    or at once at a control byte (which no report holds): the keys typed
//    after it are keys.
//  - Bytes split across reads are reassembled: the decoder keeps any
//    unfinished sequence until its remaining bytes are fed.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Machine.h"

namespace vocatrek {

// Between 25 and 50 ms: long enough for a sequence that a slow link splits,
// short enough that Esc feels immediate. ESCDELAY overrides it.
inline constexpr std::chrono::milliseconds kDefaultEscDelay{30};

// One mouse report as the terminal sent it.
struct MouseReport {
    enum class Button { Left, Middle, Right, None, WheelUp, WheelDown };
    Button button = Button::None;
    bool pressed = false;  // press or drag (true), release (false)
    bool motion = false;   // the pointer moved with the button held
    int row = 0;           // 0-based terminal cell
    int col = 0;
    bool operator==(const MouseReport&) const = default;
};

struct InputEvent {
    // NotInCodePage: a typed character that no key of the system gives.
    enum class Kind { Key, Mouse, NotInCodePage };
    Kind kind = Kind::Key;
    KeyCode key = 0;
    MouseReport mouse{};
    bool operator==(const InputEvent&) const = default;
};

class KeyDecoder {
public:
    explicit KeyDecoder(std::chrono::milliseconds escDelay = kDefaultEscDelay)
        : escDelay_(escDelay) {}

    // Decodes bytes that arrived at time `now` (any monotonic origin),
    // appending complete events to out.
    void Feed(std::string_view bytes, std::chrono::milliseconds now,
              std::vector<InputEvent>& out);

    // Called when no byte arrived: once the Esc delay has passed, a pending
    // lone Esc (or an Esc with an unfinished introducer) is delivered.
    void Expire(std::chrono::milliseconds now, std::vector<InputEvent>& out);

    // When Expire will next have something to deliver; none while nothing
    // waits on time.
    std::optional<std::chrono::milliseconds> Deadline() const;

private:
    enum class State {
        Ground,
        Escape,      // ESC seen
        MetaEscape,  // ESC ESC seen: Esc delivered, a following [ or O is a sequence
        Csi,         // ESC [ ... collecting parameters
        CsiBracket,  // ESC [ [ : the Linux console's F1..F5
        Ss3,         // ESC O
        X10Mouse,    // ESC [ M and its three raw bytes
        Utf8,        // inside a multi-byte character
    };

    // One byte, by the state the bytes before it left: each kind of input
    // has its own step, which delivers what the byte completes and sets
    // the state for the next.
    void Byte(unsigned char b, std::chrono::milliseconds now, std::vector<InputEvent>& out);
    void GroundByte(unsigned char b, std::chrono::milliseconds now, std::vector<InputEvent>& out);
    void Utf8Byte(unsigned char b, std::chrono::milliseconds now, std::vector<InputEvent>& out);
    void EscapeByte(unsigned char b, std::chrono::milliseconds now, std::vector<InputEvent>& out);
    // Inside ESC [ or ESC O: parameter bytes, then the final byte.
    void SequenceByte(unsigned char b, std::chrono::milliseconds now, std::vector<InputEvent>& out);
    void CsiBracketByte(unsigned char b, std::chrono::milliseconds now, std::vector<InputEvent>& out);
    void X10Byte(unsigned char b, std::chrono::milliseconds now, std::vector<InputEvent>& out);
    void FinishCsi(unsigned char final, std::vector<InputEvent>& out);
    void FinishSs3(unsigned char final, std::vector<InputEvent>& out);
    void FinishX10(std::vector<InputEvent>& out);

    std::chrono::milliseconds escDelay_;
    State state_ = State::Ground;
    std::chrono::milliseconds escAt_{0};  // when the pending ESC (or report byte) arrived
    std::string params_;                  // CSI parameter and intermediate bytes
    bool paramsOverflow_ = false;
    unsigned char raw_[3]{};              // X10 mouse bytes
    int rawCount_ = 0;
    char32_t utf8Code_ = 0;
    int utf8Left_ = 0;
};

}  // namespace vocatrek
