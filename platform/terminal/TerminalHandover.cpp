#include "platform/terminal/TerminalHandover.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace vocatrek {

namespace {

constexpr char kSeparator = ':';
constexpr std::size_t kFieldCount = 8;
constexpr std::size_t kMaxNumberDigits = 16;
constexpr std::size_t kKeyDigits = 4;
constexpr char kDigits[] = "0123456789abcdef";

constexpr tcflag_t kRawInputOff = BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON;
constexpr tcflag_t kRawLocalOff = ECHO | ICANON | IEXTEN | ISIG;

void AppendHex(std::string& out, std::uint64_t value, std::size_t width = 0) {
    char digits[kMaxNumberDigits];
    std::size_t n = 0;
    do {
        digits[n++] = kDigits[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (; n < width; ++n) digits[n] = '0';
    while (n > 0) out.push_back(digits[--n]);
}

std::optional<unsigned> HexDigit(char c) {
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
    return std::nullopt;
}

// All of text as one hexadecimal number of at most `max`.
std::optional<std::uint64_t> ParseHex(std::string_view text, std::uint64_t max) {
    if (text.empty() || text.size() > kMaxNumberDigits) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        const auto digit = HexDigit(c);
        if (!digit) return std::nullopt;
        value = value << 4 | *digit;
    }
    if (value > max) return std::nullopt;
    return value;
}

template <typename T>
bool ParseField(std::string_view text, T& into) {
    const auto value = ParseHex(text, std::numeric_limits<T>::max());
    if (!value) return false;
    into = static_cast<T>(*value);
    return true;
}

// text as fixed-width hexadecimal numbers, `width` digits each.
template <typename T>
bool ParseRun(std::string_view text, std::size_t width, std::vector<T>& into) {
    if (text.size() % width != 0) return false;
    for (std::size_t at = 0; at < text.size(); at += width) {
        T value{};
        if (!ParseField(text.substr(at, width), value)) return false;
        into.push_back(value);
    }
    return true;
}

}  // namespace

termios RawMode(termios t) {
    // Input: bytes exactly as typed.
    //  BRKINT  a break is not turned into SIGINT
    //  ICRNL   Return stays CR (0x0D), so it is told apart from Ctrl+J
    //  INLCR   and LF is not turned into CR
    //  IGNCR   nor is CR dropped
    //  INPCK   no parity checking
    //  ISTRIP  all eight bits: UTF-8 needs the top one
    //  IXON    Ctrl+S and Ctrl+Q are keys, not flow control
    t.c_iflag &= ~kRawInputOff;
    // Output: escape sequences and cells go out unaltered (no LF -> CR LF).
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_cflag |= CS8;  // eight-bit characters
    //  ECHO    the program draws what is typed
    //  ICANON  keys one by one, not lines
    //  IEXTEN  Ctrl+V is a key, not "literal next"
    //  ISIG    Ctrl+C, Ctrl+Z, Ctrl+\ are ordinary keys, not signals
    t.c_lflag &= ~kRawLocalOff;
    t.c_cc[VMIN] = 1;   // a read returns as soon as one byte is there
    t.c_cc[VTIME] = 0;  // with no inter-byte timer (poll does the waiting)
    return t;
}

bool LooksRaw(const termios& t) {
    return (t.c_iflag & kRawInputOff) == 0 && (t.c_oflag & OPOST) == 0 &&
           (t.c_lflag & kRawLocalOff) == 0;
}

std::string EncodeHandover(const termios& saved, std::span<const KeyCode> keys) {
    std::string text;
    for (const std::uint64_t field :
         {std::uint64_t{saved.c_iflag}, std::uint64_t{saved.c_oflag}, std::uint64_t{saved.c_cflag},
          std::uint64_t{saved.c_lflag}, std::uint64_t{::cfgetispeed(&saved)},
          std::uint64_t{::cfgetospeed(&saved)}}) {
        AppendHex(text, field);
        text.push_back(kSeparator);
    }
    for (const cc_t c : saved.c_cc) AppendHex(text, c, 2);
    text.push_back(kSeparator);
    for (const KeyCode key : keys.first(std::min(keys.size(), kMaxHandedKeys)))
        AppendHex(text, key, kKeyDigits);
    return text;
}

std::optional<Handover> ParseHandover(std::string_view text, const termios& current) {
    std::array<std::string_view, kFieldCount> fields;
    std::size_t count = 0;
    for (;;) {
        const std::size_t end = text.find(kSeparator);
        if (count == kFieldCount) return std::nullopt;
        fields[count++] = text.substr(0, end);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    if (count != kFieldCount) return std::nullopt;

    Handover h;
    h.saved = current;
    speed_t inSpeed{}, outSpeed{};
    if (!ParseField(fields[0], h.saved.c_iflag) || !ParseField(fields[1], h.saved.c_oflag) ||
        !ParseField(fields[2], h.saved.c_cflag) || !ParseField(fields[3], h.saved.c_lflag) ||
        !ParseField(fields[4], inSpeed) || !ParseField(fields[5], outSpeed))
        return std::nullopt;

    std::vector<cc_t> cc;
    if (fields[6].size() != 2 * NCCS || !ParseRun(fields[6], 2, cc)) return std::nullopt;
    std::copy(cc.begin(), cc.end(), h.saved.c_cc);

    if (fields[7].size() > kKeyDigits * kMaxHandedKeys || !ParseRun(fields[7], kKeyDigits, h.keys))
        return std::nullopt;

    // After the flags: on some systems the speeds live in c_cflag.
    if (::cfsetispeed(&h.saved, inSpeed) != 0 || ::cfsetospeed(&h.saved, outSpeed) != 0)
        return std::nullopt;
    return h;
}

}  // namespace vocatrek
