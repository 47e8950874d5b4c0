#include "platform/CupsPrinter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Cp437.h"
#include "tests/support/EnvironmentVars.h"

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

TEST(SpoolerArguments, EveryValueIsOneArgumentAndAnInstanceIsAskedAboutItsPrinter) {
    using Args = std::vector<std::string>;
    EXPECT_EQ(LpArguments("office", "Vocatrek CA.DAT"),
              (Args{"lp", "-d", "office", "-t", "Vocatrek CA.DAT", "-s"}));
    // Nothing is split or interpreted: no shell ever sees these.
    EXPECT_EQ(LpArguments("x; rm -rf ~", "$(reboot) `id`"),
              (Args{"lp", "-d", "x; rm -rf ~", "-t", "$(reboot) `id`", "-s"}));
    EXPECT_EQ(LpstatArguments("office"), (Args{"lpstat", "-p", "office", "-a", "office"}));
    EXPECT_EQ(LpstatArguments("laser/duplex"), (Args{"lpstat", "-p", "laser", "-a", "laser"}));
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
        {"an instance of the printer", idle + accepting, "office/duplex", true},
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
