#include "platform/terminal/KeyDecoder.h"

#include <array>

#include "text/Cp437.h"
#include "platform/KeyCodes.h"

namespace vocatrek {

namespace {

using std::chrono::milliseconds;

// A key and the codes the BIOS gives it with Shift, Ctrl and Alt held.
// 0 in a modified column: the plain code (the BIOS has no distinct one).
struct KeyVariants {
    KeyCode plain, shift, ctrl, alt;
};

constexpr KeyVariants kUp{kKeyUp, 0, 0x8D00, 0};
constexpr KeyVariants kDown{kKeyDown, 0, 0x9100, 0};
constexpr KeyVariants kRight{kKeyRight, 0, 0x7400, 0};
constexpr KeyVariants kLeft{kKeyLeft, 0, 0x7300, 0};
constexpr KeyVariants kHome{kKeyHome, 0, 0x7700, 0};
constexpr KeyVariants kEnd{kKeyEnd, 0, kKeyCtrlEnd, 0};
constexpr KeyVariants kIns{kKeyIns, 0, 0x9200, 0};
constexpr KeyVariants kDel{kKeyDel, 0, 0x9300, 0};
constexpr KeyVariants kPgUp{kKeyPgUp, 0, 0x8400, 0};
constexpr KeyVariants kPgDn{kKeyPgDn, 0, 0x7600, 0};

// F1..F12: scan codes 3B..44 and 85..86; Shift, Ctrl and Alt move F1..F10
// into their own blocks of ten.
constexpr KeyVariants FunctionKey(int n) {
    if (n == 11) return {0x8500, 0x8700, 0x8900, 0x8B00};
    if (n == 12) return {0x8600, 0x8800, 0x8A00, 0x8C00};
    auto code = [n](int base) { return static_cast<KeyCode>((base + n - 1) << 8); };
    return {code(0x3B), code(0x54), code(0x5E), code(0x68)};
}

// Modifier parameter of xterm-style sequences: 1 + (1 shift, 2 alt, 4 ctrl).
KeyCode WithModifier(const KeyVariants& k, int modifier) {
    const int bits = modifier > 1 ? modifier - 1 : 0;
    if ((bits & 4) && k.ctrl) return k.ctrl;
    if ((bits & 2) && k.alt) return k.alt;
    if ((bits & 1) && k.shift) return k.shift;
    return k.plain;
}

// The VT220 "CSI n ~" numbers (rxvt and the Linux console use the same).
const KeyVariants* TildeKey(int n) {
    static constexpr std::array<KeyVariants, 12> kFunction = {
        FunctionKey(1), FunctionKey(2), FunctionKey(3), FunctionKey(4),
        FunctionKey(5), FunctionKey(6), FunctionKey(7), FunctionKey(8),
        FunctionKey(9), FunctionKey(10), FunctionKey(11), FunctionKey(12)};
    switch (n) {
        case 1: case 7: return &kHome;   // 1: screen/tmux/console, 7: rxvt
        case 4: case 8: return &kEnd;    // 4: screen/tmux/console, 8: rxvt
        case 2: return &kIns;
        case 3: return &kDel;
        case 5: return &kPgUp;
        case 6: return &kPgDn;
        case 11: case 12: case 13: case 14: case 15: return &kFunction[n - 11];
        case 17: case 18: case 19: case 20: case 21: return &kFunction[n - 12];
        case 23: case 24: return &kFunction[n - 13];
        default: return nullptr;
    }
}

// Final byte of "CSI [params] X" and "SS3 [params] X" cursor and function
// keys (xterm, VTE).
const KeyVariants* LetterKey(unsigned char final) {
    static constexpr std::array<KeyVariants, 4> kPf = {FunctionKey(1), FunctionKey(2),
                                                       FunctionKey(3), FunctionKey(4)};
    switch (final) {
        case 'A': return &kUp;
        case 'B': return &kDown;
        case 'C': return &kRight;
        case 'D': return &kLeft;
        case 'H': return &kHome;
        case 'F': return &kEnd;
        case 'P': case 'Q': case 'R': case 'S': return &kPf[final - 'P'];
        default: return nullptr;
    }
}

// Up to four numeric parameters "a;b;c;d"; missing ones are 0. Returns
// false when a byte other than a digit or ';' is present.
struct Params {
    std::array<int, 4> value{};
    int count = 0;
};

bool ParseParams(std::string_view text, Params& p) {
    p = {};
    if (text.empty()) return true;
    p.count = 1;
    for (char c : text) {
        if (c == ';') {
            if (p.count == static_cast<int>(p.value.size())) return false;
            ++p.count;
        } else if (c >= '0' && c <= '9') {
            int& v = p.value[p.count - 1];
            if (v < 100000) v = v * 10 + (c - '0');
        } else {
            return false;
        }
    }
    return true;
}

void PushKey(std::vector<InputEvent>& out, KeyCode key) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.key = key;
    out.push_back(e);
}

void PushMouse(std::vector<InputEvent>& out, int code, bool pressed, int col, int row) {
    MouseReport m;
    if (code & 64) {
        if ((code & 3) > 1) return;  // horizontal wheel: not a mouse the system knows
        m.button = (code & 3) == 0 ? MouseReport::Button::WheelUp : MouseReport::Button::WheelDown;
    } else {
        static constexpr MouseReport::Button kButtons[] = {
            MouseReport::Button::Left, MouseReport::Button::Middle,
            MouseReport::Button::Right, MouseReport::Button::None};
        m.button = kButtons[code & 3];
    }
    m.pressed = pressed;
    m.motion = (code & 32) != 0;
    m.col = col > 0 ? col - 1 : 0;
    m.row = row > 0 ? row - 1 : 0;
    InputEvent e;
    e.kind = InputEvent::Kind::Mouse;
    e.mouse = m;
    out.push_back(e);
}

constexpr std::size_t kMaxParams = 32;

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, milliseconds now, std::vector<InputEvent>& out) {
    // Bytes of one read arrived together: only time that passed before
    // them can end a pending Esc.
    if (auto deadline = Deadline(); deadline && now > *deadline) Expire(now, out);
    for (char c : bytes) Byte(static_cast<unsigned char>(c), now, out);
}

std::optional<milliseconds> KeyDecoder::Deadline() const {
    switch (state_) {
        case State::Escape:
        case State::MetaEscape:
            return escAt_ + escDelay_;
        case State::Csi:
        case State::Ss3:
            if (params_.empty() && !paramsOverflow_) return escAt_ + escDelay_;
            return std::nullopt;
        case State::X10Mouse:
            return escAt_ + escDelay_;
        default:
            return std::nullopt;
    }
}

void KeyDecoder::Expire(milliseconds now, std::vector<InputEvent>& out) {
    auto deadline = Deadline();
    if (!deadline || now < *deadline) return;
    // The terminal sent nothing more: what was typed was Esc itself, or
    // Esc followed by '[' or 'O' (Alt+[ , Alt+O).
    switch (state_) {
        case State::Escape:
            PushKey(out, kKeyEsc);
            break;
        case State::Csi:
            PushKey(out, kKeyEsc);
            PushKey(out, KeyForCharacter('['));
            break;
        case State::Ss3:
            PushKey(out, kKeyEsc);
            PushKey(out, KeyForCharacter('O'));
            break;
        case State::X10Mouse:
            break;  // a report cut short: nothing of it is a key
        default:
            break;
    }
    state_ = State::Ground;
}

void KeyDecoder::GroundByte(unsigned char b, milliseconds now, std::vector<InputEvent>& out) {
    state_ = State::Ground;
    if (b == 0x1B) {
        state_ = State::Escape;
        escAt_ = now;
    } else if (b == 0x7F || b == 0x08) {
        PushKey(out, kKeyBackspace);  // terminals disagree on which one Backspace sends
    } else if (b == 0x00) {
        PushKey(out, 0x0300);  // Ctrl+Space / Ctrl+@
    } else if (b < 0x80) {
        PushKey(out, KeyForCharacter(b));
    } else if (b >= 0xC2 && b <= 0xDF) {
        state_ = State::Utf8;
        utf8Code_ = b & 0x1F;
        utf8Left_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
        state_ = State::Utf8;
        utf8Code_ = b & 0x0F;
        utf8Left_ = 2;
    } else if (b >= 0xF0 && b <= 0xF4) {
        state_ = State::Utf8;
        utf8Code_ = b & 0x07;
        utf8Left_ = 3;
    }
    // Any other byte is a stray continuation or an invalid lead: dropped.
}

void KeyDecoder::Byte(unsigned char b, milliseconds now, std::vector<InputEvent>& out) {
    switch (state_) {
        case State::Ground: return GroundByte(b, now, out);
        case State::Utf8: return Utf8Byte(b, now, out);
        case State::Escape:
        case State::MetaEscape: return EscapeByte(b, now, out);
        case State::Csi:
        case State::Ss3: return SequenceByte(b, now, out);
        case State::CsiBracket: return CsiBracketByte(b, now, out);
        case State::X10Mouse: return X10Byte(b, now, out);
    }
}

void KeyDecoder::Utf8Byte(unsigned char b, milliseconds now, std::vector<InputEvent>& out) {
    if ((b & 0xC0) != 0x80) {  // broken character: drop it, keep the byte
        GroundByte(b, now, out);
        return;
    }
    utf8Code_ = (utf8Code_ << 6) | (b & 0x3F);
    if (--utf8Left_ != 0) return;
    state_ = State::Ground;
    if (auto byte = UnicodeToCp437(utf8Code_); byte && *byte >= 0x80)
        PushKey(out, KeyForCharacter(*byte));
    else
        out.push_back({InputEvent::Kind::NotInCodePage, 0, {}});
}

void KeyDecoder::EscapeByte(unsigned char b, milliseconds now, std::vector<InputEvent>& out) {
    if (b == '[' || b == 'O') {
        state_ = b == '[' ? State::Csi : State::Ss3;
        params_.clear();
        paramsOverflow_ = false;
        return;
    }
    if (state_ == State::Escape && b == 0x1B) {
        // Esc Esc (Alt+Esc, or Esc pressed twice) is one Esc, at once.
        PushKey(out, kKeyEsc);
        state_ = State::MetaEscape;
        escAt_ = now;
        return;
    }
    if (state_ == State::Escape) PushKey(out, kKeyEsc);  // Alt+key: Esc, then the key
    GroundByte(b, now, out);
}

void KeyDecoder::SequenceByte(unsigned char b, milliseconds now, std::vector<InputEvent>& out) {
    if (b >= 0x20 && b <= 0x3F) {
        if (params_.size() < kMaxParams) params_.push_back(static_cast<char>(b));
        else paramsOverflow_ = true;
        return;
    }
    if (b < 0x40 || b > 0x7E) {
        // A control or non-ASCII byte cannot be part of the sequence: the
        // unfinished sequence is dropped and the byte taken anew.
        GroundByte(b, now, out);
        return;
    }
    if (state_ == State::Csi && params_.empty() && !paramsOverflow_) {
        if (b == '[') {
            state_ = State::CsiBracket;
            return;
        }
        if (b == 'M') {
            state_ = State::X10Mouse;
            rawCount_ = 0;
            escAt_ = now;
            return;
        }
    }
    const bool csi = state_ == State::Csi;
    state_ = State::Ground;
    if (paramsOverflow_) return;
    if (csi)
        FinishCsi(b, out);
    else
        FinishSs3(b, out);
}

void KeyDecoder::CsiBracketByte(unsigned char b, milliseconds now, std::vector<InputEvent>& out) {
    if (b < 0x40 || b > 0x7E) {
        GroundByte(b, now, out);
        return;
    }
    state_ = State::Ground;
    if (b >= 'A' && b <= 'E') PushKey(out, FunctionKey(b - 'A' + 1).plain);
}

void KeyDecoder::X10Byte(unsigned char b, milliseconds now, std::vector<InputEvent>& out) {
    // Every report byte is 32 + a value: a control byte is a key.
    if (b < 0x20) {
        GroundByte(b, now, out);
        return;
    }
    escAt_ = now;
    raw_[rawCount_++] = b;
    if (rawCount_ < 3) return;
    state_ = State::Ground;
    FinishX10(out);
}

void KeyDecoder::FinishCsi(unsigned char final, std::vector<InputEvent>& out) {
    std::string_view text = params_;
    if (!text.empty() && text.front() == '<') {  // SGR mouse: CSI < b ; x ; y M|m
        Params p;
        if ((final == 'M' || final == 'm') && ParseParams(text.substr(1), p) && p.count == 3)
            PushMouse(out, p.value[0], final == 'M', p.value[1], p.value[2]);
        return;
    }
    Params p;
    if (!ParseParams(text, p)) return;  // private replies (CSI ? ... c) and the like
    const int modifier = p.count >= 2 ? p.value[1] : 1;
    if (final == '~' || final == '^' || final == '$' || final == '@') {
        // rxvt marks Ctrl with '^', Shift with '$', both with '@'.
        const int rxvt = final == '^' ? 5 : final == '$' ? 2 : final == '@' ? 6 : modifier;
        if (const KeyVariants* k = TildeKey(p.value[0])) PushKey(out, WithModifier(*k, rxvt));
        return;
    }
    if (final == 'Z' && p.count == 0) {
        PushKey(out, 0x0F00);  // Shift+Tab
        return;
    }
    if (final >= 'a' && final <= 'd' && p.count == 0) {  // rxvt Shift+arrows
        static constexpr const KeyVariants* kArrows[] = {&kUp, &kDown, &kRight, &kLeft};
        PushKey(out, kArrows[final - 'a']->plain);
        return;
    }
    // "CSI X" and "CSI 1 ; m X"; any other first number is not a key.
    if (p.count >= 1 && p.value[0] != 1) return;
    if (const KeyVariants* k = LetterKey(final)) PushKey(out, WithModifier(*k, modifier));
}

void KeyDecoder::FinishSs3(unsigned char final, std::vector<InputEvent>& out) {
    Params p;
    if (!ParseParams(params_, p)) return;
    // Old xterm puts the modifier straight after SS3: "SS3 5 F".
    const int modifier = p.count >= 1 ? p.value[p.count - 1] : 1;
    if (const KeyVariants* k = LetterKey(final)) {
        PushKey(out, WithModifier(*k, modifier));
        return;
    }
    if (p.count != 0) return;
    if (final >= 'a' && final <= 'd') {  // rxvt Ctrl+arrows
        static constexpr const KeyVariants* kArrows[] = {&kUp, &kDown, &kRight, &kLeft};
        PushKey(out, kArrows[final - 'a']->ctrl);
        return;
    }
    // The keypad in application mode types what is printed on its keys.
    if (final == 'M') {
        PushKey(out, kKeyReturn);
    } else if (final >= 'p' && final <= 'y') {
        PushKey(out, KeyForCharacter(static_cast<std::uint8_t>('0' + final - 'p')));
    } else {
        static constexpr std::string_view kFinals = "jklmnoX";
        static constexpr std::string_view kTyped = "*+,-./=";
        if (auto i = kFinals.find(static_cast<char>(final)); i != std::string_view::npos)
            PushKey(out, KeyForCharacter(static_cast<std::uint8_t>(kTyped[i])));
    }
}

void KeyDecoder::FinishX10(std::vector<InputEvent>& out) {
    // Each byte is 32 + value; the release report does not say which button.
    const int code = raw_[0] - 32;
    const int col = raw_[1] - 32;
    const int row = raw_[2] - 32;
    if ((code & 3) == 3 && !(code & 64)) {
        PushMouse(out, (code & ~3) | 3, false, col, row);
        return;
    }
    PushMouse(out, code, true, col, row);
}

}  // namespace vocatrek
