// `vocatrek set` from the command line to the settings file: a run of
// sets, shows, lists and clears on one file, each with what it prints,
// and the refusals of the command line (status 2) and of the file
// (status 1).

#include "cli/commands/SetCommand.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "cli/CommandLine.h"
#include "pdf/Envelopes.h"
#include "pdf/LabelSheets.h"
#include "pdf/PaperSize.h"
#include "text/AsciiCase.h"
#include "tests/support/Files.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

namespace fs = std::filesystem;

struct Ran {
    int status;
    std::string out, err;
};

const std::string kAllUnset =
    "claimant is unset\n"
    "claim-id is unset\n"
    "week-ends is unset (default Saturday)\n"
    "minimum is unset\n"
    "sheet is unset\n"
    "envelope is unset\n"
    "letter is unset\n"
    "paper is unset\n"
    "return-address is unset\n"
    "follow-up-days is unset (default 30)\n";

const std::string kUsage = "usage: vocatrek set [KEY [VALUE]]\n";

struct SetCommandTest : ::testing::Test {
    testing::TempDirectory dir;
    PosixFileIo io;
    SettingsPlace place{dir.path() + "/config/vocatrek", dir.path() + "/config/vocatrek/settings", ""};

    // The words parsed; when they are a command, set run on place.
    Ran Set(std::vector<const char*> args) {
        args.insert(args.begin(), {"vocatrek", "set"});
        std::ostringstream out, err;
        const Invocation inv = ParseCommandLine(static_cast<int>(args.size()), args.data(), out, err);
        if (inv.kind != Invocation::Kind::Command) return {inv.status, out.str(), err.str()};
        EXPECT_EQ(inv.command, &kSetCommand);
        const int status = RunSet(io, OptionsOf<SetOptions>(inv), place, out, err);
        return {status, out.str(), err.str()};
    }
};

TEST_F(SetCommandTest, SetsShowsListsAndClearsOneKeyAtATime) {
    struct Case {
        std::vector<const char*> args;
        int status;
        std::string out, err;
    };
    const Case cases[] = {
        {{}, 0, kAllUnset, ""},
        {{"week-ends"}, 0, "week-ends is unset (default Saturday)\n", ""},
        {{"week-ends", "sunday"}, 0, "week-ends = Sunday\n", ""},
        {{"week-ends"}, 0, "week-ends = Sunday\n", ""},
        {{"minimum", "3"}, 0, "minimum = 3\n", ""},
        {{"claimant", " Zoë Müller "}, 0, "claimant = Zoë Müller\n", ""},
        {{"letter", "letters/cover.odt"}, 0, "letter = " + dir.path() + "/letters/cover.odt\n", ""},
        {{"return-address", "Zoë Müller\\n12 Main St"}, 0, "return-address = Zoë Müller\\n12 Main St\n", ""},
        {{"sheet", "l7163"}, 0, "sheet = L7163\n", ""},
        {{"minimum", ""}, 0, "minimum is unset\n", ""},
        {{"follow-up-days", "21"}, 0, "follow-up-days = 21\n", ""},
        {{},
         0,
         "claimant = Zoë Müller\n"
         "claim-id is unset\n"
         "week-ends = Sunday\n"
         "minimum is unset\n"
         "sheet = L7163\n"
         "envelope is unset\n"
         "letter = " + dir.path() + "/letters/cover.odt\n"
         "paper is unset\n"
         "return-address = Zoë Müller\\n12 Main St\n"
         "follow-up-days = 21\n",
         ""},
        {{"week-ends", ""}, 0, "week-ends is unset (default Saturday)\n", ""},
        // Refused by the command line: nothing is read or written.
        {{"colour", "blue"},
         2,
         "",
         "vocatrek: \"colour\" is no setting: claimant, claim-id, week-ends, minimum, sheet, envelope, letter, "
         "paper, return-address or follow-up-days\n" + kUsage},
        {{"Minimum"}, 2, "", "vocatrek: \"Minimum\" is no setting: claimant, claim-id, week-ends, minimum, sheet, "
                             "envelope, letter, paper, return-address or follow-up-days\n" + kUsage},
        {{"minimum", "100"}, 2, "", "vocatrek: minimum takes a whole number, 0 to 99; \"100\" is not one\n" + kUsage},
        {{"week-ends", "Funday"},
         2,
         "",
         "vocatrek: week-ends takes a weekday, Sunday to Saturday; \"Funday\" is not one\n" + kUsage},
        {{"envelope", "C4"}, 2, "", "vocatrek: envelope takes 10, DL or C5; \"C4\" is not one\n" + kUsage},
        {{"claimant", "   "}, 2, "", "vocatrek: claimant takes one line of text; \"   \" is not one\n" + kUsage},
        {{"claimant", "a\x1b[2Jb"}, 2, "",
         "vocatrek: claimant takes one line of text; \"a\xE2\x86\x90[2Jb\" is not one\n" + kUsage},
        {{"minimum", "3", "4"}, 2, "", "vocatrek: \"4\" is not expected here\n" + kUsage},
        {{"-d", "jobs"}, 2, "", "vocatrek: \"-d\" is not expected here\n" + kUsage},
        // What is set stayed as it was.
        {{"minimum"}, 0, "minimum is unset\n", ""},
        {{"envelope"}, 0, "envelope is unset\n", ""},
    };
    for (const Case& c : cases) {
        std::string typed;
        for (const char* word : c.args) typed += std::string(" ") + word;
        const Ran ran = Set(c.args);
        EXPECT_EQ(ran.status, c.status) << "set" << typed;
        EXPECT_EQ(ran.out, c.out) << "set" << typed;
        EXPECT_EQ(ran.err, c.err) << "set" << typed;
    }
}

TEST_F(SetCommandTest, WhatTheFileHoldsBesidesIsToldAndKept) {
    fs::create_directories(place.folder);
    testing::WriteFile(place.file, "minimum = lots\ncolour = blue\n");
    const Ran listed = Set({"minimum"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "minimum is unset\n");
    EXPECT_EQ(listed.err, "vocatrek: " + place.file + ":1: minimum takes a whole number, 0 to 99; \"lots\" is not one, left as it is\n"
                          "vocatrek: " + place.file + ":2: \"colour\" is no setting; left as it is\n");
    const Ran set = Set({"minimum", "2"});
    EXPECT_EQ(set.out, "minimum = 2\n");
    EXPECT_EQ(set.err, "vocatrek: " + place.file + ":3: \"colour\" is no setting; left as it is\n");
    EXPECT_NE(testing::ReadFile(place.file).find("colour = blue\n"), std::string::npos);
}

TEST_F(SetCommandTest, AFileThatIsNoRegularFileOrNoPlaceIsOneLineAndStatusOne) {
    fs::create_directories(place.folder);
    ASSERT_EQ(::mkfifo(place.file.c_str(), 0600), 0);
    for (const std::vector<const char*>& args : {std::vector<const char*>{}, {"paper", "a4"}}) {
        const Ran ran = Set(args);
        EXPECT_EQ(ran.status, 1);
        EXPECT_EQ(ran.out, "");
        EXPECT_EQ(ran.err, "vocatrek: " + place.file + " is a FIFO; the settings live only in a regular file of that name\n");
    }
    place = {{}, {}, "vocatrek: the settings have no place: HOME is not set (nor XDG_CONFIG_HOME)"};
    const Ran none = Set({"paper", "a4"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, place.problem + "\n");
}

// Through the invocation: the file is found from the environment, and no
// data directory is entered.
TEST_F(SetCommandTest, RunsWhereverItIsCalledOnTheFileOfTheConfigHome) {
    ASSERT_EQ(::setenv("XDG_CONFIG_HOME", (dir.path() + "/home-config").c_str(), 1), 0);
    const char* args[] = {"vocatrek", "set", "paper", "A4"};
    std::ostringstream out, err;
    Invocation inv = ParseCommandLine(4, args, out, err);
    inv.dataDir = dir.path() + "/no-such-data";
    EXPECT_EQ(RunInvocation(inv, io, out, err), kDone) << err.str();
    EXPECT_EQ(out.str(), "paper = a4\n");
    EXPECT_EQ(testing::ReadFile(dir.path() + "/home-config/vocatrek/settings").find("paper = a4\n") != std::string::npos,
              true);
    ::unsetenv("XDG_CONFIG_HOME");
}

// The settings are checked below the PDF layer, which draws what they
// name: every sheet, envelope and paper it knows is a value the settings
// take, spelt as it spells it, and what the settings say they take is
// just those; a return address set reads back as its lines.
TEST_F(SetCommandTest, TheSheetsEnvelopesAndPapersSetTakesAreThoseThePdfLayerDraws) {
    auto takes = [](const char* key) {
        std::string listed(FindSetting(key)->takes);
        const std::size_t last = listed.rfind(" or ");
        return listed.replace(last, 4, ", ");
    };
    const SettingRow& sheet = *FindSetting("sheet");
    for (const LabelSheet& known : LabelSheets()) {
        EXPECT_EQ(sheet.check(known.name, "/"), std::string(known.name));
        EXPECT_EQ(FindLabelSheet(*sheet.check(AsciiUpperText(known.name), "/"))->name, known.name);
    }
    EXPECT_EQ(takes("sheet"), LabelSheetNames());
    const SettingRow& envelope = *FindSetting("envelope");
    for (const Envelope& known : Envelopes()) EXPECT_EQ(envelope.check(known.name, "/"), std::string(known.name));
    EXPECT_EQ(takes("envelope"), EnvelopeNames());
    const SettingRow& paper = *FindSetting("paper");
    for (const char* name : {"letter", "a4", "A4"}) {
        const std::optional<std::string> stored = paper.check(name, "/");
        ASSERT_TRUE(stored) << name;
        EXPECT_TRUE(PaperNamed(*stored)) << name;
    }
    EXPECT_EQ(ReturnAddressLines(*FindSetting("return-address")->check("Jo Doe\\n 12 Main St\nSpringfield", "/")),
              (std::vector<std::string>{"Jo Doe", "12 Main St", "Springfield"}));
}

}  // namespace
}  // namespace vocatrek::cli
