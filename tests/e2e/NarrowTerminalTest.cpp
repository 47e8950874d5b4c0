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

#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "support/MainProgram.h"
#include "support/ProgramSteps.h"
#include "support/PtyTerminal.h"
#include "support/Spawn.h"
#include "support/TerminalChecks.h"
#include "store/history/ContactHistory.h"
#include "tests/support/Files.h"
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

// The command line under the same locales: what each command prints for
// a person (its text, its messages, help, the settings listed) holds no
// byte outside the terminal's set, letters the set lacks as plain ones;
// the CSV, the cards and the log's CSV are the very bytes a UTF-8
// terminal gets.
TEST_F(NarrowTerminal, CommandsPrintOnlyTheBytesOfTheSetAndTheirDataAsItIs) {
    const testing::TempDirectory scratch;
    const std::string data = scratch.path() + "/donn\xC3\xA9" "es";  // "données"
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(scratch.path() + "/config/vocatrek");
    testing::WriteFile(scratch.path() + "/config/vocatrek/settings", "claimant = Jos\xC3\xA9 N\xC3\xBA\xC3\xB1" "ez\n");
    const RecordBytes shop = PackRecord(testing::Record({.name = std::string("MÜLLER & SÖHNE CAD"_cp), .city = "MOBILE"}));
    testing::WriteFile(data + "/AL.DAT", std::string(shop.begin(), shop.end()));
    testing::WriteFile(data + "/" + kHistoryFile,
                       std::string(kHistoryHeader) + "\r\n" +
                           HistoryLine(ContactWith("AL", shop, {2000, 1, 3}, ContactMethod::Mail, "r\x82sum\x82 v3")));

    struct Command {
        std::vector<std::string> args;
        bool data;  // the bytes of a format
    };
    const std::vector<Command> commands = {
        {{"find", "-d", data, "müller"}, false},
        {{"find", "-d", data, "zürich"}, false},  // its message on standard error
        {{"due", "-d", data}, false},
        {{"log", "-d", data, "--from", "2000-01-01", "--to", "2000-01-07"}, false},
        {{"check", "-d", data}, false},
        {{"where", "-d", data}, false},
        {{"help", "due"}, false},
        {{"set"}, false},
        {{"find", "-d", data, "--state", "ZÉ", "x"}, false},  // a wrong usage
        {{"export", "-d", data}, true},
        {{"export", "-d", data, "--format", "vcard"}, true},
        {{"log", "-d", data, "--from", "2000-01-01", "--format", "csv"}, true},
    };
    struct Locale {
        const char* name;
        std::map<std::string, std::string> env;
        bool latin1;
        const char* shop;  // the shop's name as find prints it there
    };
    const Locale locales[] = {
        {"LC_ALL=C", {{"LC_ALL", "C"}}, false, "MULLER & SOHNE CAD"},
        {"a Latin-1 locale", {{"LANG", kLatin1Locale}, {"LOCPATH", locales_->path.string()}}, true,
         "M\xDCLLER & S\xD6HNE CAD"},
        {"--ascii in UTF-8", {{"LANG", "C.UTF-8"}, {"VOCATREK_ASCII", "1"}}, false, "MULLER & SOHNE CAD"},
    };
    auto run = [&](const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
        Launch launch;
        launch.program = std::string(VOCATREK_BIN_DIR) + "/vocatrek";
        launch.args = args;
        launch.env = env;
        launch.env["XDG_CONFIG_HOME"] = scratch.path() + "/config";
        launch.env["TZ"] = "UTC";
        return RunWithoutTerminal(launch);
    };
    std::vector<PlainRun> inUtf8;
    for (const Command& command : commands) inUtf8.push_back(run(command.args, {{"LANG", "C.UTF-8"}}));
    EXPECT_NE(inUtf8[0].out.find("MÜLLER & SÖHNE CAD"), std::string::npos) << inUtf8[0].out;
    for (const Locale& locale : locales) {
        SCOPED_TRACE(locale.name);
        for (std::size_t k = 0; k < commands.size(); ++k) {
            const Command& command = commands[k];
            SCOPED_TRACE(command.args.front() + " " + command.args.back());
            const PlainRun ran = run(command.args, locale.env);
            EXPECT_EQ(ran.status, inUtf8[k].status);
            if (command.data) {
                EXPECT_EQ(ran.out, inUtf8[k].out) << "byte for byte";
                continue;
            }
            EXPECT_FALSE(ran.out.empty() && ran.err.empty());
            for (const std::string* text : {&ran.out, &ran.err}) {
                const HighBytes high = HighBytesIn(*text);
                EXPECT_EQ(high.count > 0 && locale.latin1, high.count > 0) << *text;
                EXPECT_EQ(high.notLatin1, 0) << *text;
                EXPECT_EQ(text->find("\xC3"), std::string::npos) << "no UTF-8 lead byte of a Latin-1 letter: " << *text;
            }
        }
        EXPECT_NE(run(commands[0].args, locale.env).out.find(locale.shop), std::string::npos);
        const std::string where = run({"where", "-d", data}, locale.env).out;
        EXPECT_EQ(where, scratch.path() + (locale.latin1 ? "/donn\xE9" "es\n" : "/donnees\n"));
        EXPECT_NE(run({"help", "print"}, locale.env).out.find(locale.latin1 ? "r\xE9sum\xE9" : "resume"), std::string::npos);
    }
}

}  // namespace
}  // namespace vocatrek::e2e
