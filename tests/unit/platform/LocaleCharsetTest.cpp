#include "platform/terminal/LocaleCharset.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <map>
#include <string>

#include "tests/support/EnvironmentVars.h"

namespace vocatrek {
namespace {

using testing::EnvironmentFrom;
using Env = std::map<std::string, std::string>;

TEST(LocaleCharset, CodesetNames) {
    struct Case {
        const char* codeset;
        TerminalCharset set;
    };
    const Case cases[] = {
        {"UTF-8", TerminalCharset::Utf8},        {"utf8", TerminalCharset::Utf8},
        {"ISO-8859-1", TerminalCharset::Latin1}, {"iso88591", TerminalCharset::Latin1},
        {"ISO-8859-15", TerminalCharset::Latin9}, {"ISO8859-15", TerminalCharset::Latin9},
        {"ANSI_X3.4-1968", TerminalCharset::Ascii}, {"ISO-8859-2", TerminalCharset::Ascii},
        {"KOI8-R", TerminalCharset::Ascii},      {"CP1252", TerminalCharset::Ascii},
        {"", TerminalCharset::Ascii},
    };
    for (const Case& c : cases) EXPECT_EQ(CharsetOfCodeset(c.codeset), c.set) << c.codeset;
}

TEST(LocaleCharset, TheVariableThatNamesTheCharacterLocale) {
    struct Case {
        Env env;
        const char* name;
    };
    const Case cases[] = {
        {{{"LC_ALL", "C"}, {"LC_CTYPE", "C.UTF-8"}, {"LANG", "C.UTF-8"}}, "C"},
        {{{"LC_ALL", ""}, {"LC_CTYPE", "de_DE.ISO-8859-1"}, {"LANG", "C.UTF-8"}}, "de_DE.ISO-8859-1"},
        {{{"LC_MESSAGES", "C.UTF-8"}, {"LANG", "en_US.ISO-8859-15"}}, "en_US.ISO-8859-15"},
        {{{"LANG", ""}}, "C"},
        {{}, "C"},
    };
    for (const Case& c : cases) EXPECT_EQ(CharacterLocaleName(EnvironmentFrom(c.env)), c.name) << c.name;
}

// C, POSIX and C.UTF-8 are in every glibc system; the others are locales
// never generated here, judged by their names.
TEST(LocaleCharset, TheLocalesCharacterSet) {
    struct Case {
        Env env;
        TerminalCharset set;
    };
    const Case cases[] = {
        {{{"LANG", "C.UTF-8"}}, TerminalCharset::Utf8},
        {{{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}, TerminalCharset::Ascii},
        {{{"LC_CTYPE", "POSIX"}}, TerminalCharset::Ascii},
        {{}, TerminalCharset::Ascii},
        {{{"LANG", "xx_YY.UTF-8"}}, TerminalCharset::Utf8},
        {{{"LANG", "xx_YY.utf8@euro"}}, TerminalCharset::Utf8},
        {{{"LANG", "xx_YY.ISO-8859-1"}}, TerminalCharset::Latin1},
        {{{"LANG", "xx_YY.ISO-8859-15@euro"}}, TerminalCharset::Latin9},
        {{{"LANG", "xx_YY"}}, TerminalCharset::Ascii},
    };
    for (const Case& c : cases) {
        const std::string name(CharacterLocaleName(EnvironmentFrom(c.env)));
        EXPECT_EQ(LocaleCharset(EnvironmentFrom(c.env)), c.set) << name;
        EXPECT_STREQ(::setlocale(LC_CTYPE, nullptr), "C") << name << ": the process's locale is put back";
    }
}

}  // namespace
}  // namespace vocatrek
