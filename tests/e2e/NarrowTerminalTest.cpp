// The screens on a terminal whose locale is not UTF-8, checked byte by
// byte and on the emulated screen: under LC_ALL=C nothing but ASCII
// reaches the terminal, under a Latin-1 locale nothing but Latin-1;
// frames come in the terminal's line-drawing set, accents as the set
// has them or as plain letters. VOCATREK_ASCII makes it ASCII, frames
// too, on a UTF-8 terminal.
//
// The Latin-1 locale is generated for the tests with localedef into a
// scratch directory that LOCPATH names: that needs the locales package's
// sources but no root and no change to the system, so it works the same
// in a clean CI container.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "support/MainProgram.h"
#include "support/ProgramSteps.h"
#include "support/PtyTerminal.h"
#include "support/Spawn.h"
#include "support/TerminalChecks.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"
#include "text/Cp437.h"

namespace vocatrek::e2e {
namespace {

constexpr const char* kLatin1Locale = "en_US.ISO-8859-1";

// Two shops whose names hold letters Latin-1 has and ASCII lacks.
Launch ShopsLaunch() {
    return MainProgramLaunch({{"AL.DAT", testing::RecordFile({testing::Record({.name = std::string("MÜLLER & SÖHNE CAD"_cp),
                                                                              .city = "MOBILE"}),
                                                             testing::Record({.name = "BRAVO CAD WORKS"})})}});
}

// Bytes of what the program wrote above 0x7F, and those of them that are
// no printable Latin-1 (C1 controls 0x80-0x9F).
struct HighBytes {
    int count = 0;
    int notLatin1 = 0;
};
HighBytes HighBytesIn(const std::string& output) {
    HighBytes high;
    for (char c : output) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) continue;
        ++high.count;
        if (b < 0xA0) ++high.notLatin1;
    }
    return high;
}

// The line-drawing set is left every time it was entered.
void ExpectLineDrawingLeft(const std::string& output, std::string_view enter, std::string_view leave) {
    const std::size_t lastEnter = output.rfind(enter);
    ASSERT_NE(lastEnter, std::string::npos) << "frames drawn from the line-drawing set";
    EXPECT_NE(output.find(leave, lastEnter), std::string::npos) << "and the set left after them";
}

// The state list and, once Alabama's viewer is open, the shop's name,
// the accent of the label and the frames, as this terminal shows them.
struct Looks {
    std::string stateListTop;  // row 6, columns 5..20
    std::string scrollBar;     // row 20, columns 5..12
    std::string desktop;       // row 1, columns 1..4
    std::string name;          // row 4, columns 17..34
    std::string resume;        // row 11, columns 39..49
    std::string recordCorner;  // row 2, columns 5..6
    bool operator==(const Looks&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Looks& l) {
    return out << "[" << l.stateListTop << "] [" << l.scrollBar << "] [" << l.desktop << "] [" << l.name << "] ["
               << l.resume << "] [" << l.recordCorner << "]";
}

Looks WalkToTheViewer(PtyTerminal& term) {
    Looks looks;
    EXPECT_TRUE(term.WaitForText("Select a State")) << term.ScreenText();
    looks.stateListTop = term.Rows(6, 6, 5, 20);
    looks.scrollBar = term.Rows(20, 20, 5, 12);
    looks.desktop = term.Rows(1, 1, 1, 4);
    OpenAlabamaViewer(term);
    EXPECT_TRUE(term.WaitForText("Record 1")) << term.ScreenText();
    looks.name = term.Rows(4, 4, 17, 34);
    looks.resume = term.Rows(11, 11, 39, 49);
    looks.recordCorner = term.Rows(2, 2, 5, 6);
    return looks;
}

// The looks of a terminal with the line-drawing set, and without it.
const Looks kDrawnInLines{"┌───────────────", "└<▒▒▒▒▒▒", "┼┼┼┼", "MULLER & SOHNE CAD", "Sent Resume", "┌─"};
const Looks kAscii{"+---------------", "+<::::::", "++++", "MULLER & SOHNE CAD", "Sent Resume", "+-"};

class NarrowTerminal : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        locales_ = std::make_unique<testing::Elsewhere>();
        const SpawnResult made = Spawn(Program(
            {"localedef", "-i", "en_US", "-f", "ISO-8859-1", locales_->path.string() + "/" + kLatin1Locale}));
        ASSERT_EQ(made.exitCode, 0) << "localedef (package locales): " << made.err;
    }
    static void TearDownTestSuite() { locales_.reset(); }

    static std::unique_ptr<testing::Elsewhere> locales_;
};
std::unique_ptr<testing::Elsewhere> NarrowTerminal::locales_;

TEST_F(NarrowTerminal, EachTerminalGetsOnlyTheBytesOfItsSet) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;  // over the launch's
        TerminalCoding coding;
        Looks looks;
        bool latin1Bytes;  // bytes above 0x7F, all of them Latin-1; else none at all
        std::string enter, leave;  // the line-drawing set's; empty: never entered
    };
    Looks latin1 = kDrawnInLines;
    latin1.name = "MÜLLER & SÖHNE CAD";
    latin1.resume = "Sent Resumè";
    const Case cases[] = {
        // LC_ALL wins over LANG=C.UTF-8, as the C library takes it.
        {"LC_ALL=C", {{"LC_ALL", "C"}}, TerminalCoding::Ascii, kDrawnInLines, false, "\x1b(0", "\x1b(B"},
        {"a Latin-1 locale", {{"LANG", kLatin1Locale}, {"LOCPATH", locales_->path.string()}},
         TerminalCoding::Latin1, latin1, true, "\x1b(0", "\x1b(B"},
        // The console shifts out to its set, made G1 as the terminal is taken.
        {"the Linux console under LC_ALL=C", {{"TERM", "linux"}, {"COLORTERM", ""}, {"LC_ALL", "C"}},
         TerminalCoding::Ascii, kDrawnInLines, false, "\x0e", "\x0f"},
        {"VOCATREK_ASCII on a UTF-8 terminal", {{"VOCATREK_ASCII", "1"}}, TerminalCoding::Utf8, kAscii, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Launch launch = ShopsLaunch();
        for (const auto& [name, value] : c.env) launch.env[name] = value;
        launch.coding = c.coding;
        PtyTerminal term(launch);
        EXPECT_EQ(WalkToTheViewer(term), c.looks) << term.ScreenText();
        QuitFromViewer(term);

        const std::string& out = term.Output();
        const HighBytes high = HighBytesIn(out);
        EXPECT_EQ(high.count > 0, c.latin1Bytes) << high.count << " bytes above 0x7F";
        EXPECT_EQ(high.notLatin1, 0) << "bytes of no character of Latin-1";
        EXPECT_EQ(out.find("\xC3"), std::string::npos) << "no UTF-8 lead byte of a Latin-1 letter";
        if (c.enter.empty()) {
            EXPECT_EQ(out.find("\x1b(0"), std::string::npos) << "not even the line-drawing set";
        } else {
            ExpectLineDrawingLeft(out, c.enter, c.leave);
        }
        if (c.enter == "\x0e") {
            EXPECT_NE(out.find("\x1b)0"), std::string::npos) << "the set made G1";
        }
    }
}

}  // namespace
}  // namespace vocatrek::e2e
