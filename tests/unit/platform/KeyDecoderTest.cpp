#include "platform/terminal/KeyDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/KeyCodes.h"

namespace vocatrek {
namespace {

using std::chrono::milliseconds;

std::vector<InputEvent> Decode(std::string_view bytes, milliseconds escDelay = kDefaultEscDelay) {
    KeyDecoder decoder(escDelay);
    std::vector<InputEvent> out;
    decoder.Feed(bytes, milliseconds(0), out);
    decoder.Expire(milliseconds(10000), out);
    return out;
}

std::vector<KeyCode> Keys(const std::vector<InputEvent>& events) {
    std::vector<KeyCode> keys;
    for (const InputEvent& e : events) {
        EXPECT_EQ(e.kind, InputEvent::Kind::Key);
        keys.push_back(e.key);
    }
    return keys;
}

std::string Printable(std::string_view bytes) {
    std::string s;
    for (unsigned char c : bytes) {
        if (c == 0x1B) s += "ESC ";
        else if (c < 0x20 || c >= 0x7F) s += "\\x" + std::to_string(c) + " ";
        else s.push_back(static_cast<char>(c));
    }
    return s;
}

struct KeyCase {
    const char* terminal;
    std::string bytes;
    std::vector<KeyCode> keys;
};

TEST(KeyDecoder, SequencesOfTheCommonTerminals) {
    const std::vector<KeyCase> cases = {
        // Cursor keys, normal and application mode.
        {"xterm", "\x1b[A", {kKeyUp}},
        {"xterm", "\x1b[B", {kKeyDown}},
        {"xterm", "\x1b[C", {kKeyRight}},
        {"xterm", "\x1b[D", {kKeyLeft}},
        {"xterm app", "\x1bOA", {kKeyUp}},
        {"xterm app", "\x1bOD", {kKeyLeft}},
        // Home and End in all their forms.
        {"xterm/VTE", "\x1b[H", {kKeyHome}},
        {"xterm/VTE", "\x1b[F", {kKeyEnd}},
        {"xterm app", "\x1bOH", {kKeyHome}},
        {"xterm app", "\x1bOF", {kKeyEnd}},
        {"tmux/screen/console", "\x1b[1~", {kKeyHome}},
        {"tmux/screen/console", "\x1b[4~", {kKeyEnd}},
        {"rxvt", "\x1b[7~", {kKeyHome}},
        {"rxvt", "\x1b[8~", {kKeyEnd}},
        // Editing keys.
        {"vt220", "\x1b[2~", {kKeyIns}},
        {"vt220", "\x1b[3~", {kKeyDel}},
        {"vt220", "\x1b[5~", {kKeyPgUp}},
        {"vt220", "\x1b[6~", {kKeyPgDn}},
        // Function keys.
        {"xterm/VTE", "\x1bOP", {kKeyF1}},
        {"xterm/VTE", "\x1bOQ", {kKeyF2}},
        {"xterm/VTE", "\x1bOR", {kKeyF3}},
        {"xterm/VTE", "\x1bOS", {kKeyF4}},
        {"rxvt", "\x1b[11~", {kKeyF1}},
        {"rxvt", "\x1b[14~", {kKeyF4}},
        {"all", "\x1b[15~", {kKeyF5}},
        {"all", "\x1b[17~", {kKeyF6}},
        {"all", "\x1b[21~", {kKeyF10}},
        {"console", "\x1b[[A", {kKeyF1}},
        {"console", "\x1b[[E", {kKeyF5}},
        {"kitty", "\x1b[P", {kKeyF1}},
        // Ctrl+End and other modified keys.
        {"xterm", "\x1b[1;5F", {kKeyCtrlEnd}},
        {"tmux", "\x1b[4;5~", {kKeyCtrlEnd}},
        {"rxvt", "\x1b[8^", {kKeyCtrlEnd}},
        {"old xterm", "\x1bO5F", {kKeyCtrlEnd}},
        {"xterm", "\x1b[1;2F", {kKeyEnd}},
        {"xterm", "\x1b[1;5D", {0x7300}},
        {"xterm", "\x1b[1;2P", {0x5400}},
        {"rxvt", "\x1b[d", {kKeyLeft}},
        {"rxvt", "\x1bOd", {0x7300}},
        {"xterm", "\x1b[Z", {0x0F00}},
        // Single bytes.
        {"most", "\x7f", {kKeyBackspace}},
        {"some", "\x08", {kKeyBackspace}},
        {"all", "\t", {kKeyTab}},
        {"all", "\r", {kKeyReturn}},
        {"keypad", "\x1bOM", {kKeyReturn}},
        {"keypad", "\x1bOq", {0x0231}},
        {"all", "\x01", {0x1E01}},   // Ctrl+A
        {"all", "\x03", {0x2E03}},   // Ctrl+C is a key, not a signal
        {"all", "\x1a", {0x2C1A}},   // Ctrl+Z
        {"all", "a", {0x1E61}},
        {"all", "A", {0x1E41}},
        {"all", " ", {kKeySpace}},
        // Esc forms.
        {"all", "\x1b", {kKeyEsc}},
        {"all", "\x1b\x1b", {kKeyEsc}},
        {"meta", "\x1bx", {kKeyEsc, 0x2D78}},
        {"meta", "\x1b\r", {kKeyEsc, kKeyReturn}},
        {"rxvt meta", "\x1b\x1b[A", {kKeyEsc, kKeyUp}},
        {"all", "\x1b[", {kKeyEsc, KeyForCharacter('[')}},
        {"all", "\x1bO", {kKeyEsc, KeyForCharacter('O')}},
        // Unknown sequences are dropped whole, the text around them kept.
        {"unknown", "a\x1b[99~b", {0x1E61, 0x3062}},
        {"unknown", "\x1b[1;5;7;9;11X", {}},
        {"focus", "\x1b[I\x1b[O", {}},
        {"reply", "\x1b[?62;22c", {}},
        {"paste", "\x1b[200~x\x1b[201~", {0x2D78}},
        {"unknown ss3", "\x1bOz", {}},
        {"cut off", "\x1b[12\x1b[A", {kKeyUp}},
        {"cut off", "\x1b[3\r", {kKeyReturn}},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(Keys(Decode(c.bytes)), c.keys) << c.terminal << ": " << Printable(c.bytes);
    }
}

// Keys as codes; a refused character as 0, which no key has.
std::vector<KeyCode> KeysOrRefusals(const std::vector<InputEvent>& events) {
    std::vector<KeyCode> keys;
    for (const InputEvent& e : events) {
        EXPECT_NE(e.kind, InputEvent::Kind::Mouse);
        keys.push_back(e.kind == InputEvent::Kind::Key ? e.key : 0);
    }
    return keys;
}

TEST(KeyDecoder, Utf8TypedCharactersBecomeCodePage437) {
    constexpr KeyCode kRefused = 0;
    const std::vector<KeyCase> cases = {
        {"é", "é", {0x0082}},
        {"ü", "ü", {0x0081}},
        {"£", "£", {0x009C}},
        {"ñ then a", "ña", {0x00A4, 0x1E61}},
        {"not in the code page", "€", {kRefused}},
        {"CJK", "漢x", {kRefused, 0x2D78}},
        {"two CJK", "日本", {kRefused, kRefused}},
        {"emoji", "😀", {kRefused}},
        {"stray continuation", "\x80" "a", {0x1E61}},
        {"broken lead", "\xc3" "a", {0x1E61}},
        {"invalid lead", "\xff", {}},
        // Glyphs of control bytes typed as Unicode are not control keys.
        {"arrow glyph", "←", {kRefused}},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(KeysOrRefusals(Decode(c.bytes)), c.keys) << c.terminal;
}

TEST(KeyDecoder, SequencesSplitAcrossReadsAreReassembled) {
    const std::vector<std::vector<std::string>> splits = {
        {"\x1b", "[A"}, {"\x1b[", "A"}, {"\x1b[1", ";5F"}, {"\x1b[1;5", "F"},
        {"\x1b", "O", "P"}, {"\x1b[2", "4~"}, {"\xc3", "\xa9"}, {"\x1b[<0;1", "0;5M"},
    };
    for (const auto& parts : splits) {
        KeyDecoder decoder;
        std::vector<InputEvent> out;
        std::string whole;
        milliseconds t{0};
        for (const std::string& part : parts) {
            decoder.Feed(part, t, out);
            t += milliseconds(5);
            decoder.Expire(t, out);
            whole += part;
        }
        EXPECT_EQ(out, Decode(whole)) << Printable(whole);
        EXPECT_EQ(out.size(), 1u) << Printable(whole);
    }
}

TEST(KeyDecoder, LoneEscWaitsForItsDelay) {
    KeyDecoder decoder(milliseconds(30));
    std::vector<InputEvent> out;
    decoder.Feed("\x1b", milliseconds(1000), out);
    ASSERT_TRUE(decoder.Deadline().has_value());
    EXPECT_EQ(*decoder.Deadline(), milliseconds(1030));
    decoder.Expire(milliseconds(1029), out);
    EXPECT_TRUE(out.empty());
    decoder.Expire(milliseconds(1030), out);
    EXPECT_EQ(Keys(out), std::vector<KeyCode>{kKeyEsc});
    EXPECT_FALSE(decoder.Deadline().has_value());

    // Bytes arriving after the delay are a new key, not a sequence.
    out.clear();
    decoder.Feed("\x1b", milliseconds(2000), out);
    decoder.Feed("[A", milliseconds(2100), out);
    decoder.Expire(milliseconds(5000), out);
    EXPECT_EQ(Keys(out), (std::vector<KeyCode>{kKeyEsc, KeyForCharacter('['), KeyForCharacter('A')}));
}

TEST(KeyDecoder, EscEscIsDeliveredAtOnce) {
    KeyDecoder decoder;
    std::vector<InputEvent> out;
    decoder.Feed("\x1b\x1b", milliseconds(0), out);
    EXPECT_EQ(Keys(out), std::vector<KeyCode>{kKeyEsc});
    decoder.Expire(milliseconds(1000), out);
    EXPECT_EQ(out.size(), 1u);
}

TEST(KeyDecoder, ZeroEscDelayStillDecodesWholeSequences) {
    KeyDecoder decoder(milliseconds(0));
    std::vector<InputEvent> out;
    decoder.Feed("\x1b[B", milliseconds(0), out);
    decoder.Feed("\x1b", milliseconds(0), out);
    decoder.Expire(milliseconds(0), out);
    EXPECT_EQ(Keys(out), (std::vector<KeyCode>{kKeyDown, kKeyEsc}));
}

TEST(KeyDecoder, UnfinishedParametersWaitForTheirFinalByte) {
    KeyDecoder decoder;
    std::vector<InputEvent> out;
    decoder.Feed("\x1b[1;5", milliseconds(0), out);
    EXPECT_FALSE(decoder.Deadline().has_value());
    decoder.Expire(milliseconds(60000), out);
    decoder.Feed("F", milliseconds(60000), out);
    EXPECT_EQ(Keys(out), std::vector<KeyCode>{kKeyCtrlEnd});
}

TEST(KeyDecoder, OverlongSequenceIsDroppedWhole) {
    std::string bytes = "\x1b[" + std::string(500, '1') + "~x";
    EXPECT_EQ(Keys(Decode(bytes)), std::vector<KeyCode>{0x2D78});
}

struct MouseCase {
    const char* what;
    std::string bytes;
    MouseReport report;
};

TEST(KeyDecoder, MouseReports) {
    using B = MouseReport::Button;
    const std::vector<MouseCase> cases = {
        {"SGR left press", "\x1b[<0;10;5M", {B::Left, true, false, 4, 9}},
        {"SGR left release", "\x1b[<0;10;5m", {B::Left, false, false, 4, 9}},
        {"SGR drag", "\x1b[<32;11;5M", {B::Left, true, true, 4, 10}},
        {"SGR right press", "\x1b[<2;1;1M", {B::Right, true, false, 0, 0}},
        {"SGR ctrl+left", "\x1b[<16;3;4M", {B::Left, true, false, 3, 2}},
        {"SGR far away", "\x1b[<0;300;200M", {B::Left, true, false, 199, 299}},
        {"SGR zero", "\x1b[<0;0;0M", {B::Left, true, false, 0, 0}},
        {"SGR wheel", "\x1b[<64;5;5M", {B::WheelUp, true, false, 4, 4}},
        {"X10 press", std::string("\x1b[M") + char(32) + char(33 + 9) + char(33 + 4),
         {B::Left, true, false, 4, 9}},
        {"X10 release", std::string("\x1b[M") + char(35) + char(33) + char(33),
         {B::None, false, false, 0, 0}},
    };
    for (const MouseCase& c : cases) {
        const auto events = Decode(c.bytes);
        ASSERT_EQ(events.size(), 1u) << c.what;
        EXPECT_EQ(events[0].kind, InputEvent::Kind::Mouse) << c.what;
        EXPECT_EQ(events[0].mouse, c.report) << c.what;
    }
    EXPECT_TRUE(Decode("\x1b[<0;1M").empty()) << "two parameters are not a report";
    EXPECT_TRUE(Decode("\x1b[<66;1;1M").empty()) << "horizontal wheel";
}

// A report cut short must not take the keys typed after it as its
// position bytes.
TEST(KeyDecoder, UnfinishedOldStyleMouseReportIsGivenUpAfterTheEscDelay) {
    struct Case {
        const char* what;
        std::string report;  // ESC [ M and fewer than three bytes
        std::string after;   // typed after the delay
        std::vector<KeyCode> keys;
    };
    const std::vector<Case> cases = {
        {"no bytes", "\x1b[M", "abc", {0x1E61, 0x3062, 0x2E63}},
        {"one byte", std::string("\x1b[M") + char(32), "ab", {0x1E61, 0x3062}},
        {"two bytes", std::string("\x1b[M") + char(32) + char(40), "a", {0x1E61}},
    };
    for (const Case& c : cases) {
        KeyDecoder decoder(milliseconds(30));
        std::vector<InputEvent> out;
        decoder.Feed(c.report, milliseconds(1000), out);
        EXPECT_TRUE(out.empty()) << c.what;
        ASSERT_TRUE(decoder.Deadline().has_value()) << c.what;
        EXPECT_EQ(*decoder.Deadline(), milliseconds(1030)) << c.what;
        decoder.Feed(c.after, milliseconds(1031), out);
        EXPECT_EQ(Keys(out), c.keys) << c.what;
        EXPECT_FALSE(decoder.Deadline().has_value()) << c.what;
    }
    {
        // Expired while nothing arrives: dropped, nothing delivered.
        KeyDecoder decoder(milliseconds(30));
        std::vector<InputEvent> out;
        decoder.Feed("\x1b[M!", milliseconds(0), out);
        decoder.Expire(milliseconds(29), out);
        decoder.Feed("!", milliseconds(29), out);
        EXPECT_EQ(*decoder.Deadline(), milliseconds(59)) << "each byte starts the delay again";
        decoder.Expire(milliseconds(59), out);
        EXPECT_TRUE(out.empty());
        decoder.Feed("x", milliseconds(60), out);
        EXPECT_EQ(Keys(out), std::vector<KeyCode>{0x2D78});
    }
    // Within the delay the bytes still complete the report, however split.
    KeyDecoder split(milliseconds(30));
    std::vector<InputEvent> out;
    split.Feed("\x1b[M", milliseconds(0), out);
    split.Feed(std::string(1, char(32)), milliseconds(20), out);
    split.Feed(std::string(1, char(33 + 9)) + char(33 + 4), milliseconds(40), out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].mouse, (MouseReport{MouseReport::Button::Left, true, false, 4, 9}));
    // A control byte cannot be part of a report: Return is Return at once.
    EXPECT_EQ(Keys(Decode(std::string("\x1b[M") + char(32) + "\r")), std::vector<KeyCode>{kKeyReturn});
}

TEST(KeyDecoder, KeysAndMouseKeepTheirOrder) {
    const auto events = Decode("a\x1b[<0;2;2Mb\x1b[<0;2;2m");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].key, 0x1E61);
    EXPECT_EQ(events[1].kind, InputEvent::Kind::Mouse);
    EXPECT_EQ(events[2].key, 0x3062);
    EXPECT_FALSE(events[3].mouse.pressed);
}

}  // namespace
}  // namespace vocatrek
