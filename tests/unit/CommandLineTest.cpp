#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vocatrek::cli {
namespace {

struct Parsed {
    Invocation inv;
    std::string out, err;
};

// Takes the vector by value because it inserts argv[0] at the front: {"export"} becomes
// {"vocatrek", "export"} with a count of 2. No null pointer ends the array, so the parser has to
// go by the count.
Parsed Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "vocatrek");
    std::ostringstream out, err;
    Parsed p{ParseCommandLine(static_cast<int>(args.size()), args.data(), out, err), "", ""};
    p.out = out.str();
    p.err = err.str();
    return p;
}

using Kind = Invocation::Kind;

TEST(CommandLineTest, EachFormIsRecognisedWithItsDataDirectoryBeforeOrAfterTheCommand) {
    struct Case {
        std::vector<const char*> args;
        Kind kind;
        std::string dataDir;
    };
    // The rows place the directory option before the command, after it, and between a command and
    // its argument, spelled -d DIR, --data DIR and --data=DIR. Where none is given, dataDir stays
    // empty.
    const Case cases[] = {
        {{}, Kind::Interactive, ""},
        {{"-d", "jobs"}, Kind::Interactive, "jobs"},
        {{"--data", "jobs"}, Kind::Interactive, "jobs"},
        {{"export"}, Kind::Export, ""},
        {{"export", "-d", "jobs"}, Kind::Export, "jobs"},
        {{"-d", "jobs", "import", "x.csv"}, Kind::Import, "jobs"},
        {{"find", "--data=jobs", "acme"}, Kind::Find, "jobs"},
        {{"due", "--days", "30"}, Kind::Due, ""},
        {{"check", "-d", "jobs"}, Kind::Check, "jobs"},
        {{"where"}, Kind::Where, ""},
        {{"where", "-d", "jobs"}, Kind::Where, "jobs"},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args);
        // front() on an empty vector is undefined, and the first row has no arguments, hence the
        // check inside the message.
        EXPECT_EQ(p.inv.kind, c.kind) << (c.args.empty() ? "" : c.args.front()) << ": " << p.err;
        EXPECT_EQ(p.inv.dataDir, c.dataDir);
        EXPECT_EQ(p.err, "");
    }
}

TEST(CommandLineTest, OptionsReachTheirCommand) {
    const Parsed exp = Parse({"export", "--format", "vcard", "--state", "ca", "--state", "NY", "--include-deleted",
                              "-o", "out.vcf"});
    EXPECT_EQ(exp.inv.exportOptions.format, ExportFormat::Vcard);
    // Repeated --state options add up in the order given and keep the case they were typed in.
    EXPECT_EQ(exp.inv.exportOptions.states, (std::vector<std::string>{"ca", "NY"}));
    EXPECT_TRUE(exp.inv.exportOptions.includeDeleted);
    EXPECT_EQ(exp.inv.exportOptions.outputFile, "out.vcf");
    EXPECT_FALSE(exp.inv.exportOptions.byteOrderMark);

    const Parsed imp = Parse({"import", "--state", "tx", "--dry-run", "shops.csv"});
    EXPECT_EQ(imp.inv.importOptions.state, "tx");
    EXPECT_TRUE(imp.inv.importOptions.dryRun);
    EXPECT_EQ(imp.inv.importOptions.file, "shops.csv");
    EXPECT_FALSE(imp.inv.importOptions.noWait);
    EXPECT_TRUE(Parse({"import", "--no-wait", "shops.csv"}).inv.importOptions.noWait);

    const Parsed vdir = Parse({"export", "--format", "vdir", "--state", "IL", "-o", "contacts"});
    EXPECT_EQ(vdir.inv.exportOptions.format, ExportFormat::Vdir);
    EXPECT_EQ(vdir.inv.exportOptions.outputFile, "contacts");
    // An explicit format wins over the file's name: x.vcf with --format csv gives Csv.
    EXPECT_EQ(Parse({"import", "--format", "vcard", "cards"}).inv.importOptions.format, ImportFormat::Vcard);
    EXPECT_EQ(Parse({"import", "--format", "csv", "x.vcf"}).inv.importOptions.format, ImportFormat::Csv);
    // Without --format the optional stays empty even for shops.csv, so a missing choice can be
    // told from an explicit csv.
    EXPECT_EQ(imp.inv.importOptions.format, std::nullopt);

    const Parsed due = Parse({"due", "--days", "0", "--state", "IL"});
    // Zero is a valid number of days and must not be taken for a missing option, which gives 14.
    EXPECT_EQ(due.inv.dueOptions.days, 0);
    EXPECT_EQ(due.inv.dueOptions.states, (std::vector<std::string>{"IL"}));
    EXPECT_EQ(Parse({"due"}).inv.dueOptions.days, 14);

    EXPECT_EQ(Parse({"find", "Müller"}).inv.findOptions.text, "Müller");
}

TEST(CommandLineTest, HelpAndVersionGoToStandardOutputWithStatusZero) {
    for (const auto& args : std::vector<std::vector<const char*>>{
             {"--help"}, {"-h"}, {"export", "--help"}, {"import", "-h"}, {"--version"}, {"-V"}}) {
        const Parsed p = Parse(args);
        EXPECT_EQ(p.inv.kind, Kind::Finished) << args.front();
        EXPECT_EQ(p.inv.status, kDone) << args.front();
        EXPECT_NE(p.out, "") << args.front();
        EXPECT_EQ(p.err, "") << args.front();
    }
    EXPECT_NE(Parse({"export", "--help"}).out.find("--include-deleted"), std::string::npos);
    // Where the shops live, in the order it is chosen.
    const std::string help = Parse({"--help"}).out;
    EXPECT_NE(help.find("where"), std::string::npos) << help;
    EXPECT_NE(help.find("$VOCATREK_DATA"), std::string::npos) << help;
    EXPECT_NE(help.find("${XDG_DATA_HOME:-~/.local/share}/vocatrek"), std::string::npos) << help;
    EXPECT_EQ(Parse({"-V"}).out.rfind("vocatrek ", 0), 0u);
}

TEST(CommandLineTest, WrongUsageSaysWhatIsWrongAndTheCommandsUsageWithStatusTwo) {
    struct Case {
        std::vector<const char*> args;
        std::string usage;  // the start of the usage line
    };
    // Some rows hold options that are valid apart but not together: --bom with vcard, or vdir with
    // "-" as its output. Once the command is known the usage line is that command's; before that
    // it is the general one.
    const Case cases[] = {
        {{"frobnicate"}, "usage: vocatrek [-d DIR]"},
        {{"--nonsense"}, "usage: vocatrek [-d DIR]"},
        {{"-d"}, "usage: vocatrek [-d DIR]"},
        {{"export", "--format", "pdf"}, "usage: vocatrek export"},
        {{"export", "--state", "ZZ"}, "usage: vocatrek export"},
        {{"export", "--format", "vcard", "--bom"}, "usage: vocatrek export"},
        {{"export", "--format", "vdir"}, "usage: vocatrek export"},
        {{"export", "--format", "vdir", "-o", "-"}, "usage: vocatrek export"},
        {{"import", "--format", "xlsx", "a.xlsx"}, "usage: vocatrek import"},
        {{"import"}, "usage: vocatrek import"},
        {{"import", "a.csv", "b.csv"}, "usage: vocatrek import"},
        {{"find"}, "usage: vocatrek find"},
        {{"find", ""}, "usage: vocatrek find"},
        {{"due", "--days", "-1"}, "usage: vocatrek due"},
        {{"due", "--days", "many"}, "usage: vocatrek due"},
        {{"check", "extra"}, "usage: vocatrek check"},
        {{"where", "extra"}, "usage: vocatrek where"},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.inv.kind, Kind::Finished) << c.args.back();
        EXPECT_EQ(p.inv.status, kWrongUsage) << c.args.back();
        EXPECT_EQ(p.out, "");
        // One line of what is wrong, then the usage line.
        ASSERT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 2) << p.err;
        EXPECT_EQ(p.err.rfind("vocatrek: ", 0), 0u) << p.err;
        // The newline in front ties the match to the start of the second line, so usage text
        // inside the message itself does not count.
        EXPECT_NE(p.err.find("\n" + c.usage), std::string::npos) << c.args.back() << ": " << p.err;
    }
}

}  // namespace
}  // namespace vocatrek::cli
