#include "platform/terminal/TerminalHandover.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace vocatrek {
namespace {

// A line as a shell leaves it: canonical, echoing, signals from keys.
termios Cooked() {
    termios t{};
    t.c_iflag = BRKINT | ICRNL | IXON | IUTF8;
    t.c_oflag = OPOST | ONLCR;
    t.c_cflag = CS8 | CREAD | HUPCL;
    t.c_lflag = ECHO | ECHOE | ECHOK | ICANON | IEXTEN | ISIG;
    for (std::size_t i = 0; i < NCCS; ++i) t.c_cc[i] = static_cast<cc_t>(0x40 + i);
    t.c_cc[VINTR] = 0x03;
    t.c_cc[VMIN] = 1;
    ::cfsetispeed(&t, B9600);
    ::cfsetospeed(&t, B38400);
    return t;
}

void ExpectSameSettings(const termios& a, const termios& b) {
    EXPECT_EQ(a.c_iflag, b.c_iflag);
    EXPECT_EQ(a.c_oflag, b.c_oflag);
    EXPECT_EQ(a.c_cflag, b.c_cflag);
    EXPECT_EQ(a.c_lflag, b.c_lflag);
    EXPECT_EQ(std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc), 0);
    EXPECT_EQ(::cfgetispeed(&a), ::cfgetispeed(&b));
    EXPECT_EQ(::cfgetospeed(&a), ::cfgetospeed(&b));
}

TEST(TerminalHandover, TheUserSettingsAndKeysComeThroughOnTheRawLine) {
    const termios user = Cooked();
    const termios raw = RawMode(user);
    const std::vector<KeyCode> keys = {0x3920, 0x4F00, 0x1C0D, 0x0000, 0xFFFF};
    const auto h = ParseHandover(EncodeHandover(user, keys), raw);
    ASSERT_TRUE(h.has_value());
    ExpectSameSettings(h->saved, user);
    EXPECT_EQ(h->keys, keys);

    const auto none = ParseHandover(EncodeHandover(user, {}), raw);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->keys.empty());
    ExpectSameSettings(none->saved, user);
}

TEST(TerminalHandover, WhatTheTextDoesNotCarryIsKeptFromTheLine) {
    termios raw = RawMode(Cooked());
#ifdef __linux__
    raw.c_line = 7;
#endif
    const auto h = ParseHandover(EncodeHandover(Cooked(), {}), raw);
    ASSERT_TRUE(h.has_value());
#ifdef __linux__
    EXPECT_EQ(h->saved.c_line, 7);
#endif
    ExpectSameSettings(h->saved, Cooked());
}

TEST(TerminalHandover, KeysBeyondTheLimitAreLeftOutEarliestKept) {
    std::vector<KeyCode> keys;
    for (std::size_t i = 0; i < kMaxHandedKeys + 10; ++i) keys.push_back(static_cast<KeyCode>(i));
    const auto h = ParseHandover(EncodeHandover(Cooked(), keys), RawMode(Cooked()));
    ASSERT_TRUE(h.has_value());
    ASSERT_EQ(h->keys.size(), kMaxHandedKeys);
    EXPECT_EQ(h->keys.front(), 0);
    EXPECT_EQ(h->keys.back(), kMaxHandedKeys - 1);
}

TEST(TerminalHandover, AMalformedTextIsNoHandover) {
    const std::string good = EncodeHandover(Cooked(), std::vector<KeyCode>{0x3920});
    const std::size_t ccAt = good.rfind(':', good.rfind(':') - 1) + 1;
    const std::string head = good.substr(0, ccAt);
    const std::string cc = good.substr(ccAt, 2 * NCCS);
    ASSERT_EQ(head + cc + ":3920", good);

    struct Case {
        std::string text;
        const char* why;
    };
    const Case cases[] = {
        {"", "empty"},
        {"1", "one field"},
        {head + cc, "no key field"},
        {head + cc + ":3920:", "a field too many"},
        {":" + good.substr(good.find(':') + 1), "an empty number"},
        {"x" + good, "not a hexadecimal digit"},
        {"-1" + good.substr(good.find(':')), "a sign"},
        {" 1" + good.substr(good.find(':')), "a space"},
        {"10000000000000000" + good.substr(good.find(':')), "seventeen digits"},
        {std::string(sizeof(tcflag_t) * 2, 'f') + "1" + good.substr(good.find(':')),
         "too big for a flag word"},
        {head + cc.substr(2) + ":3920", "a control character short"},
        {head + cc + "00:3920", "a control character too many"},
        {head + "g" + cc.substr(1) + ":3920", "a control character not hexadecimal"},
        {head + cc + ":392", "a key cut short"},
        {head + cc + ":39200", "a key and a digit"},
        {head + cc + ":39 0", "a key with a space"},
        {head + cc + ":" + std::string(4 * (kMaxHandedKeys + 1), '0'), "too many keys"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(ParseHandover(c.text, RawMode(Cooked())).has_value()) << c.why << ": " << c.text;
}

TEST(TerminalHandover, ASpeedTheSystemLacksIsNoHandover) {
    const std::string good = EncodeHandover(Cooked(), {});
    // The fifth field, the input speed.
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) at = good.find(':', at) + 1;
    const std::size_t end = good.find(':', at);
    constexpr speed_t kOdd = 0x7FFFFFFF;
    termios probe = Cooked();
    const bool known = ::cfsetispeed(&probe, kOdd) == 0;
    const std::string text = good.substr(0, at) + "7fffffff" + good.substr(end);
    EXPECT_EQ(ParseHandover(text, RawMode(Cooked())).has_value(), known);
}

TEST(TerminalHandover, OnlyTheMachinesOwnModeLooksRaw) {
    EXPECT_TRUE(LooksRaw(RawMode(Cooked())));
    EXPECT_FALSE(LooksRaw(Cooked()));
    struct Case {
        tcflag_t termios::*field;
        tcflag_t flag;
        const char* name;
    };
    const Case cases[] = {
        {&termios::c_lflag, ECHO, "ECHO"},     {&termios::c_lflag, ICANON, "ICANON"},
        {&termios::c_lflag, ISIG, "ISIG"},     {&termios::c_lflag, IEXTEN, "IEXTEN"},
        {&termios::c_oflag, OPOST, "OPOST"},   {&termios::c_iflag, ICRNL, "ICRNL"},
        {&termios::c_iflag, IXON, "IXON"},     {&termios::c_iflag, ISTRIP, "ISTRIP"},
    };
    for (const Case& c : cases) {
        termios t = RawMode(Cooked());
        t.*c.field |= c.flag;
        EXPECT_FALSE(LooksRaw(t)) << c.name;
    }
}

TEST(TerminalHandover, RawModeKeepsWhatItDoesNotNeed) {
    const termios user = Cooked();
    const termios raw = RawMode(user);
    EXPECT_EQ(raw.c_cc[VINTR], user.c_cc[VINTR]);
    EXPECT_EQ(raw.c_cc[VMIN], 1);
    EXPECT_EQ(raw.c_cc[VTIME], 0);
    EXPECT_TRUE(raw.c_iflag & IUTF8);
    EXPECT_TRUE(raw.c_cflag & HUPCL);
    EXPECT_EQ(::cfgetospeed(&raw), ::cfgetospeed(&user));
}

}  // namespace
}  // namespace vocatrek
