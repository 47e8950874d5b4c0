#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vocatrek::cli {
namespace {

struct Parsed {
    Invocation inv;
    std::string out, err;
};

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
        EXPECT_EQ(p.inv.kind, c.kind) << (c.args.empty() ? "" : c.args.front()) << ": " << p.err;
        EXPECT_EQ(p.inv.dataDir, c.dataDir);
        EXPECT_EQ(p.err, "");
    }
}

TEST(CommandLineTest, OptionsReachTheirCommand) {
    const Parsed exp = Parse({"export", "--format", "vcard", "--state", "ca", "--state", "NY", "--include-deleted",
                              "-o", "out.vcf"});
    EXPECT_EQ(exp.inv.exportOptions.format, ExportFormat::Vcard);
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
    EXPECT_EQ(Parse({"import", "--format", "vcard", "cards"}).inv.importOptions.format, ImportFormat::Vcard);
    EXPECT_EQ(Parse({"import", "--format", "csv", "x.vcf"}).inv.importOptions.format, ImportFormat::Csv);
    EXPECT_EQ(imp.inv.importOptions.format, std::nullopt);

    const Parsed due = Parse({"due", "--days", "0", "--state", "IL"});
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
        EXPECT_NE(p.err.find("\n" + c.usage), std::string::npos) << c.args.back() << ": " << p.err;
    }
}

TEST(CommandLineTest, LogAndContactTakeTheirDatesMethodsAndNotes) {
    const Parsed plain = Parse({"log"});
    EXPECT_EQ(plain.inv.kind, Kind::Log) << plain.err;
    EXPECT_EQ(plain.inv.logOptions.from, std::nullopt);
    EXPECT_EQ(plain.inv.logOptions.to, std::nullopt);
    EXPECT_EQ(plain.inv.logOptions.format, LogFormat::Text);
    EXPECT_FALSE(plain.inv.logOptions.print);

    const Parsed log = Parse({"log", "-d", "jobs", "--from", "12/01/26", "--to", "2026-12-24", "--state", "ma",
                              "--state", "CA", "--format", "csv"});
    EXPECT_EQ(log.inv.kind, Kind::Log) << log.err;
    EXPECT_EQ(log.inv.dataDir, "jobs");
    EXPECT_EQ(log.inv.logOptions.from, (CalendarDate{2026, 12, 1}));
    EXPECT_EQ(log.inv.logOptions.to, (CalendarDate{2026, 12, 24}));
    EXPECT_EQ(log.inv.logOptions.states, (std::vector<std::string>{"ma", "CA"}));
    EXPECT_EQ(log.inv.logOptions.format, LogFormat::Csv);
    EXPECT_TRUE(Parse({"log", "--print"}).inv.logOptions.print);
    const Parsed sheet = Parse({"log", "--format", "xlsx", "-o", "week.xlsx"});
    EXPECT_EQ(sheet.inv.logOptions.format, LogFormat::Xlsx) << sheet.err;
    EXPECT_EQ(sheet.inv.logOptions.outputFile, "week.xlsx");

    const Parsed office = Parse({"contact", "ma", "heron", "--method", "online", "--result", "interview SET", "--position",
                                 "drafter", "--reference", "job 17", "--person", "Pat Lee", "--next", "12/30/26"});
    EXPECT_EQ(office.inv.kind, Kind::Contact) << office.err;
    EXPECT_EQ(office.inv.contactOptions.method, ContactMethod::Online);
    EXPECT_EQ(office.inv.contactOptions.details,
              (ContactDetails{"drafter", ContactResult::InterviewSet, "job 17", "Pat Lee", CalendarDate{2026, 12, 30}}));
    EXPECT_TRUE(Parse({"contact", "--undo"}).inv.contactOptions.undo);
    const Parsed activity = Parse({"contact", "--method", "activity", "--note", "job fair"});
    EXPECT_EQ(activity.inv.kind, Kind::Contact) << activity.err;
    EXPECT_EQ(activity.inv.contactOptions.state, "");

    const Parsed contact = Parse({"contact", "ma", "blue", "heron", "--method", "e-MAIL", "--date", "2026-12-20",
                                  "--note", "résumé v3, CAD", "--no-wait"});
    EXPECT_EQ(contact.inv.kind, Kind::Contact) << contact.err;
    const ContactOptions& c = contact.inv.contactOptions;
    EXPECT_EQ(c.state, "ma");
    EXPECT_EQ(c.text, "blue heron");
    EXPECT_EQ(c.method, ContactMethod::Email);
    EXPECT_EQ(c.date, (CalendarDate{2026, 12, 20}));
    EXPECT_EQ(c.note, "r\x82sum\x82 v3, CAD") << "the note in code page 437";
    EXPECT_TRUE(c.noWait);
    const Parsed defaults = Parse({"contact", "IL", "acme"});
    EXPECT_EQ(defaults.inv.contactOptions.method, ContactMethod::Mail);
    EXPECT_EQ(defaults.inv.contactOptions.date, std::nullopt);
    EXPECT_EQ(defaults.inv.contactOptions.note, "");
    EXPECT_FALSE(defaults.inv.contactOptions.noWait);
    EXPECT_EQ(Parse({"contact", "IL", "acme", "--note", std::string(40, 'n').c_str()}).inv.contactOptions.note,
              std::string(40, 'n'));
}

TEST(CommandLineTest, LogAndContactRefuseWhatTheyCannotUse) {
    struct Case {
        std::vector<const char*> args;
        std::string says;  // in the line of what is wrong
        std::string usage;
    };
    const std::string longNote(41, 'n');
    const Case cases[] = {
        {{"log", "--from", "2026-02-30"}, "is not a date", "usage: vocatrek log"},
        {{"log", "--to", "tomorrow"}, "is not a date", "usage: vocatrek log"},
        {{"log", "--from", "2026-12-24", "--to", "12/01/26"}, "--from 2026-12-24 is after --to 2026-12-01",
         "usage: vocatrek log"},
        {{"log", "--format", "pdf"}, "pdf", "usage: vocatrek log"},
        {{"log", "--format", "csv", "--print"}, "--print", "usage: vocatrek log"},
        {{"log", "--format", "xlsx"}, "-o FILE.xlsx", "usage: vocatrek log"},
        {{"log", "--format", "xlsx", "-o", "-"}, "-o FILE.xlsx", "usage: vocatrek log"},
        {{"log", "-o", "week.csv"}, "-o FILE is the spreadsheet", "usage: vocatrek log"},
        {{"log", "--state", "ZZ"}, "ZZ", "usage: vocatrek log"},
        {{"log", "extra"}, "extra", "usage: vocatrek log"},
        {{"contact"}, "XX", "usage: vocatrek contact"},
        {{"contact", "IL"}, "TEXT", "usage: vocatrek contact"},
        {{"contact", "ZZ", "acme"}, "ZZ", "usage: vocatrek contact"},
        {{"contact", "IL", " "}, "TEXT is empty", "usage: vocatrek contact"},
        {{"contact", "IL", "acme", "--method", "letter"}, "is not a method", "usage: vocatrek contact"},
        {{"contact", "IL", "acme", "--date", "13/01/26"}, "is not a date", "usage: vocatrek contact"},
        {{"contact", "IL", "acme", "--note", longNote.c_str()}, "41 characters", "usage: vocatrek contact"},
        {{"contact", "IL", "acme", "--note", "two\nlines"}, "one line", "usage: vocatrek contact"},
        {{"contact", "IL", "acme", "--note", "\xE2\x82\xAC 5"}, "U+20AC", "usage: vocatrek contact"},
        {{"contact", "IL", "acme", "--result", "got it"}, "is not a result: Applied, No opening", "usage: vocatrek contact"},
        {{"contact", "IL", "acme", "--next", "soon"}, "is not a date", "usage: vocatrek contact"},
        {{"contact", "IL", "acme", "--position", longNote.c_str()}, "--position holds 41", "usage: vocatrek contact"},
        {{"contact", "--note", "a fair"}, "XX and TEXT name the shop", "usage: vocatrek contact"},
        {{"contact", "--undo", "IL", "acme"}, "--undo", "usage: vocatrek contact"},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args);
        EXPECT_EQ(p.inv.kind, Kind::Finished) << c.args.back();
        EXPECT_EQ(p.inv.status, kWrongUsage) << c.args.back();
        ASSERT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 2) << p.err;
        EXPECT_NE(p.err.substr(0, p.err.find('\n')).find(c.says), std::string::npos) << p.err;
        EXPECT_NE(p.err.find("\n" + c.usage), std::string::npos) << p.err;
    }
}

}  // namespace
}  // namespace vocatrek::cli
