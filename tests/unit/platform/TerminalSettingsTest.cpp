#include "platform/terminal/TerminalSettings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vocatrek {
namespace {

using Env = std::map<std::string, std::string>;

TerminalSettings Read(const Env& env) {
    return ReadTerminalSettings([&env](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
}

TEST(TerminalSettings, ColourDepthFromColortermAndTerm) {
    struct Case {
        Env env;
        ColourDepth depth;
    };
    const Case cases[] = {
        {{{"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}}, ColourDepth::TrueColour},
        {{{"TERM", "xterm"}, {"COLORTERM", "24bit"}}, ColourDepth::TrueColour},
        {{{"TERM", "tmux-256color"}}, ColourDepth::Cube256},
        {{{"TERM", "screen-256color"}, {"COLORTERM", "yes"}}, ColourDepth::Cube256},
        {{{"TERM", "xterm"}}, ColourDepth::Ansi16},
        {{{"TERM", "linux"}}, ColourDepth::Ansi16},
        {{{"TERM", "256color-but-not-at-the-end"}}, ColourDepth::Ansi16},
    };
    for (const Case& c : cases) {
        const TerminalSettings s = Read(c.env);
        EXPECT_TRUE(s.usable) << c.env.at("TERM");
        EXPECT_EQ(s.depth, c.depth) << c.env.at("TERM");
    }
}

TEST(TerminalSettings, DumbOrMissingTermIsUnusable) {
    for (const Env& env : {Env{}, Env{{"TERM", ""}}, Env{{"TERM", "dumb"}}}) {
        const TerminalSettings s = Read(env);
        EXPECT_FALSE(s.usable);
        EXPECT_NE(s.problem.find("TERM"), std::string::npos) << s.problem;
    }
}

TEST(TerminalSettings, NoColorMeansMonochromeOnlyWhenNotEmpty) {
    EXPECT_TRUE(Read({{"TERM", "xterm"}, {"NO_COLOR", "1"}}).monochrome);
    EXPECT_FALSE(Read({{"TERM", "xterm"}, {"NO_COLOR", ""}}).monochrome);
    EXPECT_FALSE(Read({{"TERM", "xterm"}}).monochrome);
}

TEST(TerminalSettings, EscDelay) {
    struct Case {
        const char* value;
        int ms;
    };
    const int byDefault = static_cast<int>(kDefaultEscDelay.count());
    EXPECT_GE(byDefault, 25);
    EXPECT_LE(byDefault, 50);
    const Case cases[] = {{"0", 0}, {"10", 10}, {"100", 100}, {"10000", 10000},
                          {"10001", byDefault}, {"-5", byDefault}, {"abc", byDefault},
                          {"", byDefault}, {"99999999999", byDefault}};
    for (const Case& c : cases)
        EXPECT_EQ(Read({{"TERM", "xterm"}, {"ESCDELAY", c.value}}).escDelay.count(), c.ms) << c.value;
}

TEST(TerminalSettings, CharacterSetAsciiAndTheCursorAskedFor) {
    struct Case {
        const char* name;
        Env env;
        TerminalCharset charset;
        bool asciiForced, cursorShown;
    };
    const Case cases[] = {
        {"a UTF-8 locale", {{"LANG", "C.UTF-8"}}, TerminalCharset::Utf8, false, false},
        {"LC_ALL=C", {{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}, TerminalCharset::Ascii, false, false},
        {"no locale at all", {}, TerminalCharset::Ascii, false, false},
        {"Latin-1 by name", {{"LANG", "xx_YY.ISO-8859-1"}}, TerminalCharset::Latin1, false, false},
        {"ASCII forced", {{"LANG", "C.UTF-8"}, {"VOCATREK_ASCII", "1"}}, TerminalCharset::Ascii, true, false},
        {"ASCII off", {{"LANG", "C.UTF-8"}, {"VOCATREK_ASCII", "0"}}, TerminalCharset::Utf8, false, false},
        {"ASCII empty", {{"LANG", "C.UTF-8"}, {"VOCATREK_ASCII", ""}}, TerminalCharset::Utf8, false, false},
        {"the cursor asked for", {{"LANG", "C.UTF-8"}, {"VOCATREK_CURSOR", "1"}}, TerminalCharset::Utf8, false, true},
        {"the cursor not", {{"LANG", "C.UTF-8"}, {"VOCATREK_CURSOR", "0"}}, TerminalCharset::Utf8, false, false},
    };
    for (const Case& c : cases) {
        Env env = c.env;
        env["TERM"] = "xterm";
        const TerminalSettings s = Read(env);
        EXPECT_EQ(s.charset, c.charset) << c.name;
        EXPECT_EQ(s.asciiForced, c.asciiForced) << c.name;
        EXPECT_EQ(s.cursorShown, c.cursorShown) << c.name;
    }
}

}  // namespace
}  // namespace vocatrek
