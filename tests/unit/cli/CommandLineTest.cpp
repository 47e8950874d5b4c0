#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/CommandTable.h"
#include "cli/commands/ContactCommand.h"
#include "cli/commands/DueCommand.h"
#include "cli/commands/ExportCommand.h"
#include "cli/commands/FindCommand.h"
#include "cli/commands/ImportCommand.h"
#include "cli/commands/LogCommand.h"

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

// The form parsed: "finished", "interactive", or the command's name.
std::string Form(const Invocation& inv) {
    switch (inv.kind) {
        case Invocation::Kind::Finished: return "finished";
        case Invocation::Kind::Interactive: return "interactive";
        case Invocation::Kind::Command: return std::string(inv.command->name);
    }
    return {};
}

const ExportOptions& Export(const Parsed& p) { return OptionsOf<ExportOptions>(p.inv); }
const ImportOptions& Import(const Parsed& p) { return OptionsOf<ImportOptions>(p.inv); }
const DueOptions& Due(const Parsed& p) { return OptionsOf<DueOptions>(p.inv); }
const LogOptions& Log(const Parsed& p) { return OptionsOf<LogOptions>(p.inv); }
const ContactOptions& Contact(const Parsed& p) { return OptionsOf<ContactOptions>(p.inv); }

TEST(CommandLineTest, EachFormIsRecognisedWithItsDataDirectoryBeforeOrAfterTheCommand) {
    struct Case {
        std::vector<const char*> args;
        std::string form;
        std::string dataDir;
    };
    const Case cases[] = {
        {{}, "interactive", ""},
        {{"-d", "jobs"}, "interactive", "jobs"},
        {{"--data", "jobs"}, "interactive", "jobs"},
        {{"export"}, "export", ""},
        {{"export", "-d", "jobs"}, "export", "jobs"},
        {{"-d", "jobs", "import", "x.csv"}, "import", "jobs"},
        {{"find", "--data=jobs", "acme"}, "find", "jobs"},
        {{"due", "--days", "30"}, "due", ""},
        {{"check", "-d", "jobs"}, "check", "jobs"},
        {{"where"}, "where", ""},
        {{"where", "-d", "jobs"}, "where", "jobs"},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args);
        EXPECT_EQ(Form(p.inv), c.form) << (c.args.empty() ? "" : c.args.front()) << ": " << p.err;
        EXPECT_EQ(p.inv.dataDir, c.dataDir);
        EXPECT_EQ(p.err, "");
    }
}

TEST(CommandLineTest, TheProgramsFlagsComeBeforeAnyCommandAndAreCarried) {
    struct Case {
        std::vector<const char*> args;
        std::string form;
        bool ascii, cursor;
    };
    const Case cases[] = {
        {{}, "interactive", false, false},
        {{"--ascii"}, "interactive", true, false},
        {{"--cursor"}, "interactive", false, true},
        {{"--cursor", "-d", "jobs", "--ascii"}, "interactive", true, true},
        {{"--ascii", "find", "acme"}, "find", true, false},
        {{"--cursor", "export"}, "export", false, true},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args);
        EXPECT_EQ(Form(p.inv), c.form) << p.err;
        EXPECT_EQ(p.inv.ascii, c.ascii) << c.form;
        EXPECT_EQ(p.inv.cursor, c.cursor) << c.form;
    }
    // A command's options are its own: the program's flags after it are not.
    const Parsed after = Parse({"find", "--ascii", "acme"});
    EXPECT_EQ(after.inv.status, kWrongUsage);
    EXPECT_EQ(after.err, "vocatrek: \"--ascii\" is not expected here\n"
                         "usage: vocatrek find [-d DIR] [--state XX]... TEXT...\n");
    const std::string help = Parse({"--help"}).out;
    EXPECT_NE(help.find("--ascii"), std::string::npos) << help;
    EXPECT_NE(help.find("VOCATREK_CURSOR=1"), std::string::npos) << help;
}

TEST(CommandLineTest, OptionsReachTheirCommand) {
    const Parsed exp = Parse({"export", "--format", "vcard", "--state", "ca", "--state", "NY", "--include-deleted",
                              "-o", "out.vcf"});
    EXPECT_EQ(Export(exp).format, ExportFormat::Vcard);
    EXPECT_EQ(Export(exp).states, (std::vector<std::string>{"ca", "NY"}));
    EXPECT_TRUE(Export(exp).includeDeleted);
    EXPECT_EQ(Export(exp).outputFile, "out.vcf");
    EXPECT_FALSE(Export(exp).byteOrderMark);

    const Parsed imp = Parse({"import", "--state", "tx", "--dry-run", "shops.csv"});
    EXPECT_EQ(Import(imp).state, "tx");
    EXPECT_TRUE(Import(imp).dryRun);
    EXPECT_EQ(Import(imp).file, "shops.csv");
    EXPECT_FALSE(Import(imp).noWait);
    EXPECT_TRUE(Import(Parse({"import", "--no-wait", "shops.csv"})).noWait);

    const Parsed vdir = Parse({"export", "--format", "vdir", "--state", "IL", "-o", "contacts"});
    EXPECT_EQ(Export(vdir).format, ExportFormat::Vdir);
    EXPECT_EQ(Export(vdir).outputFile, "contacts");
    EXPECT_EQ(Import(Parse({"import", "--format", "vcard", "cards"})).format, ImportFormat::Vcard);
    EXPECT_EQ(Import(Parse({"import", "--format", "csv", "x.vcf"})).format, ImportFormat::Csv);
    EXPECT_EQ(Import(imp).format, std::nullopt);

    const Parsed ics = Parse({"export", "--format", "ics", "--days", "21", "--from", "12/01/26", "--to", "2026-12-24"});
    EXPECT_EQ(Export(ics).format, ExportFormat::Ics);
    EXPECT_EQ(Export(ics).days, 21);
    EXPECT_EQ(Export(ics).from, (CalendarDate{2026, 12, 1}));
    EXPECT_EQ(Export(ics).to, (CalendarDate{2026, 12, 24}));
    const Parsed icsVdir = Parse({"export", "--format", "ics-vdir", "-o", "calendar"});
    EXPECT_EQ(Export(icsVdir).format, ExportFormat::IcsVdir);
    EXPECT_EQ(Export(icsVdir).days, std::nullopt) << "the setting's, when it runs";
    EXPECT_EQ(Export(icsVdir).from, std::nullopt);

    const Parsed due = Parse({"due", "--days", "0", "--state", "IL"});
    EXPECT_EQ(Due(due).days, 0);
    EXPECT_EQ(Due(due).states, (std::vector<std::string>{"IL"}));
    // None given: the setting's, which the run reads.
    EXPECT_EQ(Due(Parse({"due"})).days, std::nullopt);

    EXPECT_EQ(OptionsOf<FindOptions>(Parse({"find", "Müller"}).inv).text, "Müller");
}

TEST(CommandLineTest, HelpAndVersionGoToStandardOutputWithStatusZero) {
    for (const auto& args : std::vector<std::vector<const char*>>{
             {"--help"}, {"-h"}, {"export", "--help"}, {"import", "-h"}, {"--version"}, {"-V"}}) {
        const Parsed p = Parse(args);
        EXPECT_EQ(Form(p.inv), "finished") << args.front();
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
        {{"export", "--format", "ics-vdir"}, "usage: vocatrek export"},
        {{"export", "--format", "ics-vdir", "-o", "-"}, "usage: vocatrek export"},
        {{"export", "--days", "3"}, "usage: vocatrek export"},
        {{"export", "--format", "vdir", "--from", "2026-12-01", "-o", "cards"}, "usage: vocatrek export"},
        {{"export", "--format", "ics", "--include-deleted"}, "usage: vocatrek export"},
        {{"export", "--format", "ics", "--from", "2026-12-02", "--to", "2026-12-01"}, "usage: vocatrek export"},
        {{"export", "--format", "ics", "--to", "yesterday"}, "usage: vocatrek export"},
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
        EXPECT_EQ(Form(p.inv), "finished") << c.args.back();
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
    EXPECT_EQ(Form(plain.inv), "log") << plain.err;
    EXPECT_EQ(Log(plain).from, std::nullopt);
    EXPECT_EQ(Log(plain).to, std::nullopt);
    EXPECT_EQ(Log(plain).format, LogFormat::Text);
    EXPECT_FALSE(Log(plain).print);

    const Parsed log = Parse({"log", "-d", "jobs", "--from", "12/01/26", "--to", "2026-12-24", "--state", "ma",
                              "--state", "CA", "--format", "csv"});
    EXPECT_EQ(Form(log.inv), "log") << log.err;
    EXPECT_EQ(log.inv.dataDir, "jobs");
    EXPECT_EQ(Log(log).from, (CalendarDate{2026, 12, 1}));
    EXPECT_EQ(Log(log).to, (CalendarDate{2026, 12, 24}));
    EXPECT_EQ(Log(log).states, (std::vector<std::string>{"ma", "CA"}));
    EXPECT_EQ(Log(log).format, LogFormat::Csv);
    EXPECT_TRUE(Log(Parse({"log", "--print"})).print);
    const Parsed sheet = Parse({"log", "--format", "xlsx", "-o", "week.xlsx"});
    EXPECT_EQ(Log(sheet).format, LogFormat::Xlsx) << sheet.err;
    EXPECT_EQ(Log(sheet).outputFile, "week.xlsx");
    const Parsed weeks = Parse({"log", "--weeks", "--minimum", "3"});
    EXPECT_TRUE(Log(weeks).weeks) << weeks.err;
    EXPECT_EQ(Log(weeks).minimum, 3);

    const Parsed office = Parse({"contact", "ma", "heron", "--method", "online", "--result", "interview SET", "--position",
                                 "drafter", "--reference", "job 17", "--person", "Pat Lee", "--next", "12/30/26"});
    EXPECT_EQ(Form(office.inv), "contact") << office.err;
    EXPECT_EQ(Contact(office).method, ContactMethod::Online);
    EXPECT_EQ(Contact(office).details,
              (ContactDetails{"drafter", ContactResult::InterviewSet, "job 17", "Pat Lee", CalendarDate{2026, 12, 30}}));
    EXPECT_TRUE(Contact(Parse({"contact", "--undo"})).undo);
    const Parsed activity = Parse({"contact", "--method", "activity", "--note", "job fair"});
    EXPECT_EQ(Form(activity.inv), "contact") << activity.err;
    EXPECT_EQ(Contact(activity).state, "");

    const Parsed contact = Parse({"contact", "ma", "blue", "heron", "--method", "e-MAIL", "--date", "2026-12-20",
                                  "--note", "résumé v3, CAD", "--no-wait"});
    EXPECT_EQ(Form(contact.inv), "contact") << contact.err;
    const ContactOptions& c = Contact(contact);
    EXPECT_EQ(c.state, "ma");
    EXPECT_EQ(c.text, "blue heron");
    EXPECT_EQ(c.method, ContactMethod::Email);
    EXPECT_EQ(c.date, (CalendarDate{2026, 12, 20}));
    EXPECT_EQ(c.note, "r\x82sum\x82 v3, CAD") << "the note in code page 437";
    EXPECT_TRUE(c.noWait);
    const Parsed defaults = Parse({"contact", "IL", "acme"});
    EXPECT_EQ(Contact(defaults).method, ContactMethod::Mail);
    EXPECT_EQ(Contact(defaults).date, std::nullopt);
    EXPECT_EQ(Contact(defaults).note, "");
    EXPECT_FALSE(Contact(defaults).noWait);
    EXPECT_EQ(Contact(Parse({"contact", "IL", "acme", "--note", std::string(40, 'n').c_str()})).note,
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
        {{"log", "--state", "ZZ"}, "ZZ", "usage: vocatrek log"},
        {{"log", "extra"}, "extra", "usage: vocatrek log"},
        {{"contact"}, "XX and TEXT name the shop", "usage: vocatrek contact"},
        {{"contact", "IL"}, "TEXT is empty", "usage: vocatrek contact"},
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
        {{"log", "--format", "xlsx"}, "-o FILE.xlsx", "usage: vocatrek log"},
        {{"log", "--format", "xlsx", "-o", "-"}, "-o FILE.xlsx", "usage: vocatrek log"},
        {{"log", "-o", "week.csv"}, "-o FILE is the spreadsheet", "usage: vocatrek log"},
        {{"log", "--minimum", "3"}, "--minimum counts the weeks", "usage: vocatrek log"},
        {{"log", "--weeks", "--minimum", "many"}, "not a number of contacts", "usage: vocatrek log"},
        {{"log", "--weeks", "--format", "csv"}, "--weeks writes its lines", "usage: vocatrek log"},
    };
    for (const Case& c : cases) {
        const Parsed p = Parse(c.args);
        EXPECT_EQ(Form(p.inv), "finished") << c.args.back();
        EXPECT_EQ(p.inv.status, kWrongUsage) << c.args.back();
        ASSERT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 2) << p.err;
        EXPECT_NE(p.err.substr(0, p.err.find('\n')).find(c.says), std::string::npos) << p.err;
        EXPECT_NE(p.err.find("\n" + c.usage), std::string::npos) << p.err;
    }
}

// Each usage line is made from its command's options, in the order help
// lists them, then its operands.
TEST(CommandLineTest, EachUsageLineIsMadeFromTheOptionsOfItsCommand) {
    struct Case {
        const char* command;
        std::string usage;
    };
    const Case cases[] = {
        {"",
         "usage: vocatrek [-d DIR] [--ascii] [--cursor] | vocatrek COMMAND [OPTIONS] (export, import, find, due, print, "
         "log, contact, check, where, demo, set, help; --help)"},
        {"export",
         "usage: vocatrek export [-d DIR] [--format csv|vcard|vdir|xlsx|ics|ics-vdir] [--state XX]... [--include-deleted] "
         "[--bom] [--days N] [--from DATE] [--to DATE] [--no-wait] [--take-new] [-o FILE|DIR]"},
        {"import",
         "usage: vocatrek import [-d DIR] [--format csv|vcard] [--state XX] [--encoding NAME] [--ignore-unknown] "
         "[--update] [--dry-run] [--verbose] [--no-wait] FILE.csv|FILE.vcf|DIR|-"},
        {"find", "usage: vocatrek find [-d DIR] [--state XX]... TEXT..."},
        {"due", "usage: vocatrek due [-d DIR] [--days N] [--state XX]..."},
        {"print",
         "usage: vocatrek print [-d DIR] [--state XX]... [--due N] [--find TEXT] [-o FILE.pdf] [-P DEST] [--record] "
         "[--no-wait] [--sheet 5160|5161|5162|5163|L7160|L7163] [--start N] [--envelope 10|DL|C5] [--template FILE] "
         "[--position TEXT] [--paper letter|a4] labels|envelopes|letters"},
        {"log", "usage: vocatrek log [-d DIR] [--from DATE] [--to DATE] [--state XX]... [--format text|csv|xlsx] "
                "[-o FILE] [--print] [--weeks] [--minimum N] [--no-pager]"},
        {"contact", "usage: vocatrek contact [-d DIR] [--method M] [--date DATE] [--note NOTE] [--position P] "
                    "[--result R] [--reference REF] [--person NAME] [--next DATE] [--undo] [--no-wait] [XX] [TEXT...]"},
        {"check", "usage: vocatrek check [-d DIR]"},
        {"where", "usage: vocatrek where [-d DIR]"},
        {"demo", "usage: vocatrek demo [-d DIR] [--no-wait]"},
        {"set", "usage: vocatrek set [KEY [VALUE]]"},
        {"help", "usage: vocatrek help [--no-pager] [COMMAND]"},
    };
    for (const Case& c : cases) {
        const Parsed p = *c.command == '\0' ? Parse({"--bogus"}) : Parse({c.command, "--bogus"});
        EXPECT_EQ(p.err.substr(p.err.find('\n') + 1), c.usage + "\n") << c.command;
    }
}

// Every entry of the table is a command of the parser, of help, of the
// help of help and of the bash completion.
TEST(CommandLineTest, EveryCommandOfTheTableIsParsedHelpedAndCompleted) {
    const std::string help = Parse({"--help"}).out;
    const std::string script = Parse({"--bash-completion"}).out;
    const std::string helpOfHelp = Parse({"help", "--help"}).out;
    ASSERT_NE(script.find("complete -F _vocatrek vocatrek"), std::string::npos);
    std::string names;
    for (const Command* command : CommandTable()) {
        const std::string name(command->name);
        names += (names.empty() ? "" : "|") + name;
        EXPECT_NE(help.find("  " + name + std::string(28 - name.size(), ' ') + std::string(command->summary)),
                  std::string::npos)
            << name << " in:\n" << help;
        const Parsed own = Parse({command->name.data(), "--help"});
        EXPECT_EQ(own.inv.status, kDone) << name;
        EXPECT_NE(own.out.find("Usage: vocatrek " + name), std::string::npos) << own.out;
        if (name != "help") {
            EXPECT_NE(helpOfHelp.find(name), std::string::npos) << name;
        }
        EXPECT_NE(script.find("        " + name + ")\n"), std::string::npos) << name << " has its branch";
        // No command runs at parse time: help and set too are run later.
        std::vector<const char*> args = {command->name.data()};
        if (name == "import") args.push_back("a.csv");
        if (name == "find") args.push_back("acme");
        if (name == "print") args.push_back("labels");
        if (name == "contact") args.insert(args.end(), {"IL", "acme"});
        const Parsed parsed = Parse(args);
        EXPECT_EQ(Form(parsed.inv), name) << parsed.err;
        EXPECT_EQ(parsed.out, "") << name;
    }
    EXPECT_NE(script.find("            " + names + ") command="), std::string::npos) << script;
    // Asked for alone only: no option of the parser.
    EXPECT_EQ(help.find("bash-completion"), std::string::npos);
    EXPECT_EQ(Parse({"--bash-completion", "export"}).inv.status, kWrongUsage);
}

}  // namespace
}  // namespace vocatrek::cli
