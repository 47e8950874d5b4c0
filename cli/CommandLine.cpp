#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "cli/FieldText.h"
#include "cli/TerminalText.h"
#include "cli/TextDecoding.h"
#include "store/CalendarDate.h"
#include "store/StateTable.h"

#ifndef VOCATREK_VERSION
#error "the build defines VOCATREK_VERSION"
#endif

namespace vocatrek::cli {

namespace {

struct Usage {
    std::string_view command;  // "" for the program itself
    std::string_view line;
};

constexpr std::array<Usage, 10> kUsages = {{
    {"",
     "usage: vocatrek [-d DIR] | vocatrek COMMAND [OPTIONS] (export, import, find, due, log, contact, check, where, "
     "help; --help)"},
    {"export",
     "usage: vocatrek export [-d DIR] [--format csv|vcard|vdir|xlsx] [--state XX]... [--include-deleted] [--bom] "
     "[-o FILE|DIR]"},
    {"import",
     "usage: vocatrek import [-d DIR] [--format csv|vcard] [--state XX] [--encoding NAME] [--ignore-unknown] "
     "[--dry-run] [--no-wait] FILE.csv|FILE.vcf|DIR|-"},
    {"find", "usage: vocatrek find [-d DIR] [--state XX]... TEXT..."},
    {"due", "usage: vocatrek due [-d DIR] [--days N] [--state XX]..."},
    {"log", "usage: vocatrek log [-d DIR] [--from DATE] [--to DATE] [--state XX]... [--format text|csv] [--print]"},
    {"contact",
     "usage: vocatrek contact [-d DIR] [--method M] [--date DATE] [--note NOTE] [--no-wait] XX TEXT..."},
    {"check", "usage: vocatrek check [-d DIR]"},
    {"where", "usage: vocatrek where [-d DIR]"},
    {"help", "usage: vocatrek help [COMMAND]"},
}};

std::string_view UsageOf(std::string_view command) {
    for (const Usage& usage : kUsages)
        if (usage.command == command) return usage.line;
    return kUsages.front().line;
}

const CLI::Validator kStateCode(
    [](std::string& code) {
        return FindStateByCode(code) ? std::string() : "\"" + code + "\" is not the code of a state file";
    },
    "", "state code");

const CLI::Validator kFormat(
    [](std::string& format) {
        return format == "csv" || format == "vcard" || format == "vdir" || format == "xlsx"
                   ? std::string()
                   : "\"" + format + "\" is no format of export: csv, vcard, vdir or xlsx";
    },
    "", "format");

const CLI::Validator kImportFormat(
    [](std::string& format) {
        return format == "csv" || format == "vcard" ? std::string()
                                                    : "\"" + format + "\" is no format of import: csv or vcard";
    },
    "", "format");

// A whole number of days, 0 or more, that an int holds.
const CLI::Validator kDays(
    [](std::string& days) {
        const bool digits = !days.empty() && days.size() <= 9 &&
                            days.find_first_not_of("0123456789") == std::string::npos;
        return digits ? std::string() : "takes a number of days, 0 or more; \"" + days + "\" is not one";
    },
    "", "days");

const CLI::Validator kEncoding(
    [](std::string& name) {
        return KnownEncoding(name) ? std::string()
                                   : "\"" + name + "\" is no encoding this system knows (iconv --list names them)";
    },
    "", "encoding");

// CLI11's messages in the command line's own words: what was given and
// what is wanted, never the parser's type names. leftover: the words no
// option or command took, in the order typed (CLI11's own message joins
// them the other way round).
std::string InOwnWords(const CLI::ParseError& e, const std::vector<std::string>& leftover) {
    const std::string what = e.what();
    std::smatch match;
    static const std::regex kMissing(R"(^(\S+): \d+ required (\S+) missing$)");
    static const std::regex kExtras(R"(^The following arguments? (?:was|were) not expected: (.*)$)");
    static const std::regex kOwnCheck(R"(^(--\S+): (?:Check \S+ )?(.*)$)");
    if (std::regex_match(what, match, kMissing)) return match[1].str() + " needs a value (" + match[2].str() + ")";
    if (std::regex_match(what, match, kExtras)) {
        std::string words;
        for (const std::string& word : leftover) words += (words.empty() ? "" : " ") + word;
        return "\"" + (words.empty() ? match[1].str() : words) + "\" is not expected here";
    }
    if (dynamic_cast<const CLI::ValidationError*>(&e) != nullptr && std::regex_match(what, match, kOwnCheck)) {
        const std::string rest = match[2].str();
        return rest.rfind("takes ", 0) == 0 ? match[1].str() + " " + rest : match[1].str() + ": " + rest;
    }
    return what;
}

const CLI::Validator kDate(
    [](std::string& date) {
        return ParseTypedDate(date) ? std::string()
                                    : "\"" + date + "\" is not a date: give it as YYYY-MM-DD or MM/DD/YY";
    },
    "", "date");

// A method by its name, in any case ("e-mail" is E-mail).
std::optional<ContactMethod> MethodInAnyCase(std::string_view name) {
    for (const ContactMethod method : kContactMethods) {
        const std::string_view known = MethodName(method);
        if (known.size() == name.size() &&
            std::equal(known.begin(), known.end(), name.begin(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                   std::tolower(static_cast<unsigned char>(b)); }))
            return method;
    }
    return std::nullopt;
}

const CLI::Validator kMethod(
    [](std::string& method) {
        return MethodInAnyCase(method)
                   ? std::string()
                   : "\"" + method + "\" is not a method: Mail, Fax, E-mail, Phone, Visit, Interview or Other";
    },
    "", "method");

// The note as stored, or what is wrong with it.
std::optional<std::string> NoteProblem(const std::string& utf8, std::string& note) {
    const Cp437Conversion converted = Utf8ToCp437Strict(utf8, ControlGlyphs::Refused);
    if (converted.problem != Cp437Problem::None) return "--note holds " + DescribeProblem(converted);
    for (const char c : converted.bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return std::string("--note is one line of text, without control characters");
    }
    if (converted.bytes.size() > kNoteLength)
        return "--note holds " + std::to_string(converted.bytes.size()) + " characters; a note holds at most " +
               std::to_string(kNoteLength);
    note = converted.bytes;
    return std::nullopt;
}

std::string JoinedWords(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t k = 0; k < words.size(); ++k) text += (k == 0 ? "" : " ") + words[k];
    return text;
}

const CLI::Validator kLogFormat(
    [](std::string& format) {
        return format == "text" || format == "csv" ? std::string()
                                                   : "\"" + format + "\" is no format of log: text or csv";
    },
    "", "format");


void AddDataOption(CLI::App& app, std::string& dataDir) {
    app.add_option("-d,--data", dataDir, "the data directory (default: see below)")->type_name("DIR");
}

void AddStatesOption(CLI::App& app, std::vector<std::string>& states, const char* help) {
    app.add_option("--state", states, help)->type_name("XX")->check(kStateCode)->allow_extra_args(false);
}

Invocation Finished(int status) {
    Invocation inv;
    inv.kind = Invocation::Kind::Finished;
    inv.status = status;
    return inv;
}

Invocation WrongUsage(std::string_view message, std::string_view command, std::ostream& err) {
    err << TerminalText("vocatrek: " + std::string(message)) << "\n" << UsageOf(command) << "\n";
    return Finished(kWrongUsage);
}

}  // namespace

Invocation ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    Invocation inv;
    CLI::App app{"Vocatrek: the directory of engineering and CAD job shops. With no command, the "
                 "full-screen program runs in the data directory.",
                 "vocatrek"};
    app.set_version_flag("-V,--version", "vocatrek " VOCATREK_VERSION);
    app.require_subcommand(0, 1);
    app.footer("The data directory: DIR (-d), else $VOCATREK_DATA, else the current directory\n"
               "if it holds a state file, else ${XDG_DATA_HOME:-~/.local/share}/vocatrek\n"
               "(made on first use). `vocatrek where` prints it.\n"
               "Exit status: 0 done, 1 failed or nothing found, 2 wrong usage. See vocatrek(1).");
    AddDataOption(app, inv.dataDir);

    std::string format = "csv";
    CLI::App* exportCommand =
        app.add_subcommand("export", "write the shops as CSV, vCards, a folder of cards or a spreadsheet");
    AddDataOption(*exportCommand, inv.dataDir);
    exportCommand
        ->add_option("--format", format,
                     "csv (the default), vcard, vdir (one card a file in -o DIR, kept in step) or xlsx (needs -o FILE)")
        ->type_name("csv|vcard|vdir|xlsx")
        ->check(kFormat);
    AddStatesOption(*exportCommand, inv.exportOptions.states, "only this state file (repeatable)");
    exportCommand->add_flag("--include-deleted", inv.exportOptions.includeDeleted,
                            "also the shops marked deleted");
    exportCommand->add_flag("--bom", inv.exportOptions.byteOrderMark,
                            "begin the CSV with a UTF-8 byte-order mark");
    exportCommand->add_option("-o,--output", inv.exportOptions.outputFile,
                              "write to FILE (replaced only when complete), not standard output (-); "
                              "the folder of --format vdir")
        ->type_name("FILE|DIR");

    std::string importState;
    std::string importFormat;
    CLI::App* importCommand = app.add_subcommand("import", "add the shops of a CSV file or of vCards");
    AddDataOption(*importCommand, inv.dataDir);
    importCommand
        ->add_option("--format", importFormat,
                     "csv or vcard (default: vcard for a folder or a .vcf file, else csv)")
        ->type_name("csv|vcard")
        ->check(kImportFormat);
    importCommand->add_option("--state", importState, "put every shop in this state file")
        ->type_name("XX")
        ->check(kStateCode);
    importCommand->add_option("--encoding", inv.importOptions.encoding,
                              "the file's encoding when it is not UTF-8 (cp1252, latin1 ...)")
        ->type_name("NAME")
        ->check(kEncoding);
    importCommand->add_flag("--ignore-unknown", inv.importOptions.ignoreUnknown,
                            "leave out CSV columns of unknown names instead of refusing the file");
    importCommand->add_flag("--dry-run", inv.importOptions.dryRun, "check and report, write nothing");
    importCommand->add_flag("--no-wait", inv.importOptions.noWait,
                            "fail at once when another copy of vocatrek is writing");
    importCommand->add_option("FILE", inv.importOptions.file,
                              "the CSV or vCard file, a folder of .vcf files; - for standard input")
        ->type_name("")
        ->required();

    CLI::App* findCommand = app.add_subcommand("find", "list the shops that hold a text");
    AddDataOption(*findCommand, inv.dataDir);
    AddStatesOption(*findCommand, inv.findOptions.states, "only this state file (repeatable)");
    std::vector<std::string> findWords;
    findCommand->add_option("TEXT", findWords, "the text, in any case, accents optional; several words are one phrase")
        ->type_name("")
        ->required();

    CLI::App* dueCommand = app.add_subcommand("due", "list the shops to follow up");
    AddDataOption(*dueCommand, inv.dataDir);
    dueCommand->add_option("--days", inv.dueOptions.days, "more than N days since the last résumé (14)")
        ->type_name("N")
        ->check(kDays);
    AddStatesOption(*dueCommand, inv.dueOptions.states, "only this state file (repeatable)");

    std::string from, to, logFormat = "text";
    CLI::App* logCommand = app.add_subcommand("log", "the work-search log: the contacts of a range of days");
    AddDataOption(*logCommand, inv.dataDir);
    logCommand->add_option("--from", from, "the first day (default: 6 days before --to)")
        ->type_name("DATE")
        ->check(kDate);
    logCommand->add_option("--to", to, "the last day (default: today)")->type_name("DATE")->check(kDate);
    AddStatesOption(*logCommand, inv.logOptions.states, "only the contacts of this state file (repeatable)");
    logCommand->add_option("--format", logFormat, "text (pages to print, the default) or csv")
        ->type_name("text|csv")
        ->check(kLogFormat);
    logCommand->add_flag("--print", inv.logOptions.print, "print the pages instead (LPT1.PRN or $LPDEST/$PRINTER)");

    std::string method = "Mail", contactDate;
    std::vector<std::string> contactWords;
    std::string note;
    CLI::App* contactCommand = app.add_subcommand("contact", "record a contact with the one shop that holds a text");
    AddDataOption(*contactCommand, inv.dataDir);
    contactCommand->add_option("--method", method, "Mail (the default), Fax, E-mail, Phone, Visit, Interview, Other")
        ->type_name("M")
        ->check(kMethod);
    contactCommand->add_option("--date", contactDate, "the day of the contact (default: today)")
        ->type_name("DATE")
        ->check(kDate);
    contactCommand->add_option("--note", note, "a note of up to 40 characters")->type_name("NOTE");
    contactCommand->add_flag("--no-wait", inv.contactOptions.noWait,
                             "fail at once when another copy of vocatrek is writing");
    contactCommand->add_option("XX", inv.contactOptions.state, "the code of the shop's state file")
        ->type_name("")
        ->check(kStateCode)
        ->required();
    contactCommand->add_option("TEXT", contactWords, "the text, as find takes it; several words are one phrase")
        ->type_name("")
        ->required();

    CLI::App* checkCommand = app.add_subcommand("check", "look for damage in the data directory");
    AddDataOption(*checkCommand, inv.dataDir);

    CLI::App* whereCommand = app.add_subcommand("where", "print the data directory in use");
    AddDataOption(*whereCommand, inv.dataDir);

    std::string helpTopic;
    CLI::App* helpCommand = app.add_subcommand("help", "the usage of vocatrek, or of one command");
    helpCommand->add_option("COMMAND", helpTopic, "export, import, find, due, log, contact, check or where")
        ->type_name("");

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return Finished(app.exit(e, out, err));
    } catch (const CLI::CallForAllHelp& e) {
        return Finished(app.exit(e, out, err));
    } catch (const CLI::CallForVersion& e) {
        return Finished(app.exit(e, out, err));
    } catch (const CLI::ParseError& e) {
        const auto chosen = app.get_subcommands();
        return WrongUsage(InOwnWords(e, app.remaining(true)), chosen.empty() ? "" : chosen.front()->get_name(), err);
    }

    if (helpCommand->parsed()) {
        if (helpTopic.empty()) {
            // Through the formatter: App::help would show the help of the
            // command chosen, which is help itself.
            out << app.get_formatter()->make_help(&app, "vocatrek", CLI::AppFormatMode::Normal);
            return Finished(kDone);
        }
        for (CLI::App* command :
             {exportCommand, importCommand, findCommand, dueCommand, logCommand, contactCommand, checkCommand,
              whereCommand}) {
            if (command->get_name() == helpTopic) {
                out << command->help("vocatrek");
                return Finished(kDone);
            }
        }
        return WrongUsage(
            "\"" + helpTopic + "\" is no command: export, import, find, due, log, contact, check or where", "help",
            err);
    }

    if (exportCommand->parsed()) {
        inv.kind = Invocation::Kind::Export;
        inv.exportOptions.format = format == "vcard"  ? ExportFormat::Vcard
                                   : format == "vdir" ? ExportFormat::Vdir
                                   : format == "xlsx" ? ExportFormat::Xlsx
                                                      : ExportFormat::Csv;
        if (inv.exportOptions.byteOrderMark && inv.exportOptions.format != ExportFormat::Csv)
            return WrongUsage("--bom is for --format csv only", "export", err);
        const std::string& output = inv.exportOptions.outputFile;
        if (inv.exportOptions.format == ExportFormat::Xlsx && (output.empty() || output == "-"))
            return WrongUsage("--format xlsx writes a file: give it with -o FILE.xlsx", "export", err);
        if (inv.exportOptions.format == ExportFormat::Vdir && (output.empty() || output == "-"))
            return WrongUsage("--format vdir writes a folder of cards: give it with -o DIR", "export", err);
    } else if (importCommand->parsed()) {
        inv.kind = Invocation::Kind::Import;
        if (!importState.empty()) inv.importOptions.state = importState;
        if (!importFormat.empty())
            inv.importOptions.format = importFormat == "vcard" ? ImportFormat::Vcard : ImportFormat::Csv;
    } else if (findCommand->parsed()) {
        inv.kind = Invocation::Kind::Find;
        inv.findOptions.text = JoinedWords(findWords);
        if (inv.findOptions.text.find_first_not_of(' ') == std::string::npos)
            return WrongUsage("TEXT is empty", "find", err);
    } else if (dueCommand->parsed()) {
        inv.kind = Invocation::Kind::Due;
    } else if (logCommand->parsed()) {
        inv.kind = Invocation::Kind::Log;
        if (!from.empty()) inv.logOptions.from = ParseTypedDate(from);
        if (!to.empty()) inv.logOptions.to = ParseTypedDate(to);
        inv.logOptions.format = logFormat == "csv" ? LogFormat::Csv : LogFormat::Text;
        if (inv.logOptions.print && inv.logOptions.format == LogFormat::Csv)
            return WrongUsage("--print prints the text pages; it takes no --format csv", "log", err);
        if (inv.logOptions.from && inv.logOptions.to && *inv.logOptions.to < *inv.logOptions.from)
            return WrongUsage("--from " + IsoDate(*inv.logOptions.from) + " is after --to " +
                                  IsoDate(*inv.logOptions.to),
                              "log", err);
    } else if (contactCommand->parsed()) {
        inv.kind = Invocation::Kind::Contact;
        ContactOptions& contact = inv.contactOptions;
        contact.method = MethodInAnyCase(method).value_or(ContactMethod::Mail);
        if (!contactDate.empty()) contact.date = ParseTypedDate(contactDate);
        contact.text = JoinedWords(contactWords);
        if (contact.text.find_first_not_of(' ') == std::string::npos)
            return WrongUsage("TEXT is empty", "contact", err);
        if (const auto problem = NoteProblem(note, contact.note)) return WrongUsage(*problem, "contact", err);
    } else if (checkCommand->parsed()) {
        inv.kind = Invocation::Kind::Check;
    } else if (whereCommand->parsed()) {
        inv.kind = Invocation::Kind::Where;
    }
    return inv;
}

}  // namespace vocatrek::cli
