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

#include <memory>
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
};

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

TEST_F(NarrowTerminal, UnderTheCLocaleOnlyAsciiArrivesAndFramesAreLines) {
    Launch launch = ShopsLaunch();
    launch.env["LC_ALL"] = "C";  // over LANG=C.UTF-8, as the C library takes it
    launch.coding = TerminalCoding::Ascii;
    PtyTerminal term(launch);
    const Looks looks = WalkToTheViewer(term);
    EXPECT_EQ(looks.stateListTop, "┌───────────────") << term.ScreenText();
    EXPECT_EQ(looks.scrollBar, "└<▒▒▒▒▒▒") << "the track a checkerboard";
    EXPECT_EQ(looks.desktop, "┼┼┼┼");
    EXPECT_EQ(looks.name, "MULLER & SOHNE CAD");
    EXPECT_EQ(looks.resume, "Sent Resume");
    EXPECT_EQ(looks.recordCorner, "┌─") << "a double frame drawn with single lines";
    QuitFromViewer(term);
    const HighBytes high = HighBytesIn(term.Output());
    EXPECT_EQ(high.count, 0) << "bytes above 0x7F under LANG=C";
    ExpectLineDrawingLeft(term.Output(), "\x1b(0", "\x1b(B");
}

TEST_F(NarrowTerminal, UnderALatin1LocaleOnlyLatin1Arrives) {
    Launch launch = ShopsLaunch();
    launch.env["LANG"] = kLatin1Locale;
    launch.env["LOCPATH"] = locales_->path.string();
    launch.coding = TerminalCoding::Latin1;
    PtyTerminal term(launch);
    const Looks looks = WalkToTheViewer(term);
    EXPECT_EQ(looks.stateListTop, "┌───────────────") << term.ScreenText();
    EXPECT_EQ(looks.name, "MÜLLER & SÖHNE CAD");
    EXPECT_EQ(looks.resume, "Sent Resumè");
    EXPECT_EQ(looks.recordCorner, "┌─");
    QuitFromViewer(term);
    const HighBytes high = HighBytesIn(term.Output());
    EXPECT_GT(high.count, 0) << "the accents as Latin-1 bytes";
    EXPECT_EQ(high.notLatin1, 0) << "bytes of no character of Latin-1";
    EXPECT_EQ(term.Output().find("\xC3"), std::string::npos) << "no UTF-8 lead byte of a Latin-1 letter";
    ExpectLineDrawingLeft(term.Output(), "\x1b(0", "\x1b(B");
}

// The Linux console reaches its line-drawing set by a shift out, once
// the set is made G1 as the terminal is taken.
TEST_F(NarrowTerminal, TheLinuxConsoleShiftsOutToItsLines) {
    Launch launch = ShopsLaunch();
    launch.env = {{"TERM", "linux"}, {"LC_ALL", "C"}};
    launch.coding = TerminalCoding::Ascii;
    PtyTerminal term(launch);
    const Looks looks = WalkToTheViewer(term);
    EXPECT_EQ(looks.stateListTop, "┌───────────────") << term.ScreenText();
    EXPECT_EQ(looks.name, "MULLER & SOHNE CAD");
    QuitFromViewer(term);
    EXPECT_NE(term.Output().find("\x1b)0"), std::string::npos) << "the set made G1";
    EXPECT_EQ(HighBytesIn(term.Output()).count, 0);
    ExpectLineDrawingLeft(term.Output(), "\x0e", "\x0f");
}

TEST_F(NarrowTerminal, AsciiForcedOnAUtf8TerminalIsAsciiFramesAndAll) {
    Launch launch = ShopsLaunch();
    launch.env["VOCATREK_ASCII"] = "1";
    PtyTerminal term(launch);
    const Looks looks = WalkToTheViewer(term);
    EXPECT_EQ(looks.stateListTop, "+---------------") << term.ScreenText();
    EXPECT_EQ(looks.scrollBar, "+<::::::");
    EXPECT_EQ(looks.desktop, "++++");
    EXPECT_EQ(looks.name, "MULLER & SOHNE CAD");
    EXPECT_EQ(looks.resume, "Sent Resume");
    EXPECT_EQ(looks.recordCorner, "+=") << "the double frame's edge";
    QuitFromViewer(term);
    EXPECT_EQ(HighBytesIn(term.Output()).count, 0);
    EXPECT_EQ(term.Output().find("\x1b(0"), std::string::npos) << "not even the line-drawing set";
}

}  // namespace
}  // namespace vocatrek::e2e
