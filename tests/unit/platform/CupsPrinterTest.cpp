#include "platform/printer/CupsPrinter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>

#include <map>
#include <string>
#include <vector>

#include "text/Cp437.h"
#include "platform/Machine.h"
#include "tests/support/EnvironmentVars.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

using testing::EnvironmentFrom;

TEST(PrintDestination, LpdestBeforePrinterAndEmptyCountsAsUnset) {
    struct Case {
        std::map<std::string, std::string> env;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{{"PRINTER", "office"}}, "office"},
        {{{"LPDEST", "shop"}}, "shop"},
        {{{"LPDEST", "shop"}, {"PRINTER", "office"}}, "shop"},
        {{{"LPDEST", ""}, {"PRINTER", "office"}}, "office"},
        {{{"LPDEST", ""}, {"PRINTER", ""}}, std::nullopt},
        {{{"PRINTER", "laser/duplex"}}, "laser/duplex"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& [k, v] : c.env) shown += k + "=" + v + " ";
        EXPECT_EQ(PrintDestinationFrom(EnvironmentFrom(c.env)), c.expected) << shown;
    }
}

TEST(SpoolerArguments, EveryValueIsOneArgument) {
    using Args = std::vector<std::string>;
    EXPECT_EQ(LpArguments("office", "Vocatrek CA.DAT"),
              (Args{"lp", "-d", "office", "-t", "Vocatrek CA.DAT", "-s"}));
    // Nothing is split or interpreted: no shell ever sees these.
    EXPECT_EQ(LpArguments("x; rm -rf ~", "$(reboot) `id`"),
              (Args{"lp", "-d", "x; rm -rf ~", "-t", "$(reboot) `id`", "-s"}));
    EXPECT_EQ(LpstatArguments("office"), (Args{"lpstat", "-p", "office", "-a", "office"}));
    // An instance: the scheduler is asked about its printer, lp given the
    // whole name so that it prints with the instance's options.
    EXPECT_EQ(LpstatArguments("PDF/draft"), (Args{"lpstat", "-p", "PDF", "-a", "PDF"}));
    EXPECT_EQ(LpArguments("PDF/draft", "Vocatrek CA.DAT"),
              (Args{"lp", "-d", "PDF/draft", "-t", "Vocatrek CA.DAT", "-s"}));
}

// A destination lp or lpstat could read as an option or as something
// other than one printer or one instance of it is never handed to them.
TEST(SpoolerArguments, OnlyAPrinterOrOneInstanceOfItIsADestination) {
    struct Case {
        std::string destination;
        bool valid;
    };
    const Case cases[] = {
        {"office", true},
        {"Laser_2-east", true},
        {"x;rm", true},  // no shell ever sees it
        {"back\\slash", true},
        {"", false},
        {"-hevil.example:631", false},
        {"-d", false},
        {"two words", false},
        {"laser/duplex", true},
        {"PDF/draft-2", true},
        {"laser/", false},
        {"/duplex", false},
        {"/", false},
        {"laser//duplex", false},
        {"laser/duplex/2", false},
        {"laser/-o", false},
        {"-laser/duplex", false},
        {"laser/two words", false},
        {"laser/lab#2", false},
        {"laser/esc\x1b", false},
        {"lab#2", false},
        {"tab\there", false},
        {"esc\x1b[2J", false},
        {"newline\n", false},
        {"del\x7f", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsValidPrintDestination(c.destination), c.valid) << c.destination;
}

TEST(CupsPrinterPort, AnInvalidDestinationIsNotReadyAndNoSpoolerIsRun) {
    // Stand-ins for lpstat and lp, first on PATH, that log every run and
    // say "ready" and "accepted".
    testing::TempDirectory dir;
    const std::string log = dir.path() + "/runs.log";
    for (const char* tool : {"lpstat", "lp"}) {
        dir.Write(tool, std::string("#!/bin/sh\necho ") + tool + " \"$@\" >> " + log +
                            "\necho 'printer office is idle.  enabled since x'\necho 'office accepting requests since x'\n");
        ASSERT_EQ(::chmod((dir.path() + "/" + tool).c_str(), 0755), 0);
    }
    const std::string path = dir.path() + ":" + std::getenv("PATH");
    ASSERT_EQ(::setenv("PATH", path.c_str(), 1), 0);
    const std::uint8_t line[] = {'X', '\r', '\n'};
    for (const char* name : {"-hevil.example:631", "laser/duplex/2", "laser/", "a b", "-d"}) {
        CupsPrinter printer(name);
        EXPECT_EQ(printer.Status(), kPrinterOffLine) << name;
        printer.Write(line);
        EXPECT_FALSE(printer.AtWait()) << name;
    }
    EXPECT_EQ(dir.Read("runs.log"), "");
    // The stand-ins do answer for a plain name, so the check above could fail.
    CupsPrinter office("office");
    EXPECT_EQ(office.Status(), kPrinterReady);
    EXPECT_EQ(dir.Read("runs.log"), "lpstat -p office -a office\n");
}

// A stand-in lp that never ends: the job is given up at the time limit,
// reported refused, and the program goes on.
TEST(CupsPrinterPort, AnLpThatHangsIsGivenUpAfterTheJobLimit) {
    testing::TempDirectory dir;
    dir.Write("lp", "#!/bin/sh\nexec sleep 60\n");
    ASSERT_EQ(::chmod((dir.path() + "/lp").c_str(), 0755), 0);
    const std::string path = dir.path() + ":" + std::getenv("PATH");
    ASSERT_EQ(::setenv("PATH", path.c_str(), 1), 0);
    CupsPrinter printer("office");
    const std::uint8_t line[] = {'X', '\r', '\n'};
    printer.Write(line);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(printer.AtWait());
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, kJobLimit);
    // Given up after about two seconds, not ten, nor the stand-in's
    // minute (with room for a loaded machine).
    EXPECT_LT(waited, std::chrono::seconds(7));
    EXPECT_TRUE(printer.AtWait()) << "nothing is left to hand on";
}

TEST(LpstatAnswer, ReadyOnlyWhenEnabledAndAccepting) {
    struct Case {
        const char* what;
        std::string output;
        std::string destination;
        bool ready;
    };
    const std::string idle = "printer office is idle.  enabled since Tue Dec 22 17:24:06 2026\n";
    const std::string busy =
        "printer office now printing office-7.  enabled since Tue Dec 22 17:24:06 2026\n";
    const std::string disabled =
        "printer office disabled since Tue Dec 22 17:25:37 2026 -\n\tPaused\n";
    const std::string accepting = "office accepting requests since Tue Dec 22 17:24:06 2026\n";
    const std::string rejecting =
        "office not accepting requests since Tue Dec 22 17:25:37 2026 -\n\tRejecting Jobs\n";
    const Case cases[] = {
        {"idle and accepting", idle + accepting, "office", true},
        {"printing and accepting", busy + accepting, "office", true},
        {"reasons under an enabled printer", idle + "\tRejecting Jobs\n" + accepting, "office",
         true},
        {"the spooler's own spelling of the name", idle + accepting, "OFFICE", true},
        {"disabled", disabled + accepting, "office", false},
        {"not accepting", idle + rejecting, "office", false},
        {"disabled and not accepting", disabled + rejecting, "office", false},
        {"no acceptance line", idle, "office", false},
        {"no printer line", accepting, "office", false},
        {"nothing", "", "office", false},
        {"another printer's lines", idle + accepting, "offic", false},
        {"a printer whose name starts the same",
         "printer office2 is idle.  enabled since x\noffice2 accepting requests since x\n",
         "office", false},
        {"no final newline", idle + accepting.substr(0, accepting.size() - 1), "office", true},
        {"an instance: its printer's lines", idle + accepting, "office/draft", true},
        {"an instance of a disabled printer", disabled + accepting, "office/draft", false},
        {"an instance of another printer", idle + accepting, "offic/e", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LpstatSaysReady(c.output, c.destination), c.ready) << c.what;
}

TEST(PrintJobText, GlyphsAsUtf8AndLineEndsAsPrinted) {
    struct Case {
        std::string cp437;
        std::string utf8;
    };
    const Case cases[] = {
        {std::string("Sent Resumè"_cp) + "\r\n", "Sent Resum\u00e8\r\n"},
        {"plain ASCII\r\n\r\n", "plain ASCII\r\n\r\n"},
        {std::string("┼─│"_cp), "┼─│"},
        {"", ""},
        // A control byte never acts on the printer: it prints as its glyph.
        {std::string("a\x0C" "b\x1B" "c\x7F", 6), "a\u2640b\u2190c\u2302"},
        {std::string("a\0b", 3), "a b"},
    };
    for (const Case& c : cases) EXPECT_EQ(PrintJobText(c.cp437), c.utf8) << c.cp437;
}

}  // namespace
}  // namespace vocatrek
