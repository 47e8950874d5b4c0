#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <ostream>
#include <optional>
#include <regex>
#include <span>
#include <string>
#include <vector>

#include "cli/text/FieldText.h"
#include "text/TerminalText.h"
#include "cli/input/TextDecoding.h"
#include "store/history/CalendarDate.h"
#include "store/records/StateTable.h"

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
     "[--no-wait] [-o FILE|DIR]"},
    {"import",
     "usage: vocatrek import [-d DIR] [--format csv|vcard] [--state XX] [--encoding NAME] [--ignore-unknown] "
     "[--dry-run] [--no-wait] FILE.csv|FILE.vcf|DIR|-"},
    {"find", "usage: vocatrek find [-d DIR] [--state XX]... TEXT..."},
    {"due", "usage: vocatrek due [-d DIR] [--days N] [--state XX]..."},
    {"log", "usage: vocatrek log [-d DIR] [--from DATE] [--to DATE] [--state XX]... [--format text|csv|xlsx] "
            "[-o FILE] [--print] [--weeks [--minimum N]]"},
    {"contact",
     "usage: vocatrek contact [-d DIR] [--method M] [--date DATE] [--note NOTE] [--position P] [--result R] "
     "[--reference REF] [--person NAME] [--next DATE] [--no-wait] XX TEXT... | --method activity ... | --undo"},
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

bool SameInAnyCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A method by its name, in any case ("e-mail" is E-mail).
std::optional<ContactMethod> MethodInAnyCase(std::string_view name) {
    for (const ContactMethod method : kContactMethods)
        if (SameInAnyCase(MethodName(method), name)) return method;
    return std::nullopt;
}

// A result by its name, in any case ("no opening" is No opening).
std::optional<ContactResult> ResultInAnyCase(std::string_view name) {
    for (const ContactResult result : kContactResults)
        if (SameInAnyCase(ResultName(result), name)) return result;
    return std::nullopt;
}

const CLI::Validator kMethod(
    [](std::string& method) {
        return MethodInAnyCase(method) ? std::string() : "\"" + method + "\" is not a method: " + MethodList();
    },
    "", "method");

const CLI::Validator kResult(
    [](std::string& result) {
        return ResultInAnyCase(result) ? std::string() : "\"" + result + "\" is not a result: " + ResultList();
    },
    "", "result");

// The text of option (a note, a position ...) as stored, at most length
// characters of one line; or what is wrong with it.
std::optional<std::string> TextProblem(std::string_view option, const std::string& utf8, std::size_t length,
                                       std::string& text) {
    const Cp437Conversion converted = Utf8ToCp437Strict(utf8, ControlGlyphs::Refused);
    if (converted.problem != Cp437Problem::None) return std::string(option) + " holds " + DescribeProblem(converted);
    for (const char c : converted.bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            return std::string(option) + " is one line of text, without control characters";
    }
    if (converted.bytes.size() > length)
        return std::string(option) + " holds " + std::to_string(converted.bytes.size()) + " characters; it holds at most " +
               std::to_string(length);
    text = converted.bytes;
    return std::nullopt;
}

std::string JoinedWords(const std::vector<std::string>& words) {
    std::string text;
    for (std::size_t k = 0; k < words.size(); ++k) text += (k == 0 ? "" : " ") + words[k];
    return text;
}

const CLI::Validator kLogFormat(
    [](std::string& format) {
        return format == "text" || format == "csv" || format == "xlsx"
                   ? std::string()
                   : "\"" + format + "\" is no format of log: text, csv or xlsx";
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

// The texts the options are read into where the invocation holds them
// otherwise (a format by name, a date as typed, the words of TEXT); they
// become the invocation's once parsing is over.
struct OptionTexts {
    std::string exportFormat = "csv";
    std::string importState;
    std::string importFormat;
    std::vector<std::string> findWords;
    std::string logFrom, logTo, logFormat = "text";
    std::string contactMethod = "Mail", contactDate;
    std::vector<std::string> contactWords;
    std::string contactNote, contactPosition, contactResult, contactReference, contactPerson, contactNext;
    std::string helpTopic;
};

// What is left once a command is parsed: its option texts made the
// invocation's; the wrong usage they make together, if any.
using CompleteCommand = std::optional<std::string> (*)(Invocation& inv, const OptionTexts& texts);

// One command of the command line: its parser, the kind of invocation it
// makes, and what is left to do once it is parsed.
struct Command {
    CLI::App* parser;
    Invocation::Kind kind;
    CompleteCommand complete;
};

// The program's own options; -d is every command's too.
void SetUpProgram(CLI::App& app, std::string& dataDir) {
    app.set_version_flag("-V,--version", "vocatrek " VOCATREK_VERSION);
    app.require_subcommand(0, 1);
    app.footer("The data directory: DIR (-d), else $VOCATREK_DATA, else the current directory\n"
               "if it holds a state file, else ${XDG_DATA_HOME:-~/.local/share}/vocatrek\n"
               "(made on first use). `vocatrek where` prints it.\n"
               "Exit status: 0 done, 1 failed or nothing found, 2 wrong usage. See vocatrek(1).");
    AddDataOption(app, dataDir);
}

CLI::App* AddExportCommand(CLI::App& app, Invocation& inv, OptionTexts& texts) {
    CLI::App* command =
        app.add_subcommand("export", "write the shops as CSV, vCards, a folder of cards or a spreadsheet");
    AddDataOption(*command, inv.dataDir);
    command
        ->add_option("--format", texts.exportFormat,
                     "csv (the default), vcard, vdir (one card a file in -o DIR, kept in step) or xlsx (needs -o FILE)")
        ->type_name("csv|vcard|vdir|xlsx")
        ->check(kFormat);
    AddStatesOption(*command, inv.exportOptions.states, "only this state file (repeatable)");
    command->add_flag("--include-deleted", inv.exportOptions.includeDeleted, "also the shops marked deleted");
    command->add_flag("--bom", inv.exportOptions.byteOrderMark, "begin the CSV with a UTF-8 byte-order mark");
    command->add_flag("--no-wait", inv.exportOptions.noWait,
                      "fail at once when another export of vocatrek is writing the folder of --format vdir");
    command->add_option("-o,--output", inv.exportOptions.outputFile,
                        "write to FILE (replaced only when complete), not standard output (-); "
                        "the folder of --format vdir")
        ->type_name("FILE|DIR");
    return command;
}

CLI::App* AddImportCommand(CLI::App& app, Invocation& inv, OptionTexts& texts) {
    CLI::App* command = app.add_subcommand("import", "add the shops of a CSV file or of vCards");
    AddDataOption(*command, inv.dataDir);
    command
        ->add_option("--format", texts.importFormat,
                     "csv or vcard (default: vcard for a folder or a .vcf file, else csv)")
        ->type_name("csv|vcard")
        ->check(kImportFormat);
    command->add_option("--state", texts.importState, "put every shop in this state file")
        ->type_name("XX")
        ->check(kStateCode);
    command->add_option("--encoding", inv.importOptions.encoding,
                        "the file's encoding when it is not UTF-8 (cp1252, latin1 ...)")
        ->type_name("NAME")
        ->check(kEncoding);
    command->add_flag("--ignore-unknown", inv.importOptions.ignoreUnknown,
                      "leave out CSV columns of unknown names instead of refusing the file");
    command->add_flag("--dry-run", inv.importOptions.dryRun, "check and report, write nothing");
    command->add_flag("--no-wait", inv.importOptions.noWait, "fail at once when another copy of vocatrek is writing");
    command->add_option("FILE", inv.importOptions.file,
                        "the CSV or vCard file, a folder of .vcf files; - for standard input")
        ->type_name("")
        ->required();
    return command;
}

CLI::App* AddFindCommand(CLI::App& app, Invocation& inv, OptionTexts& texts) {
    CLI::App* command = app.add_subcommand("find", "list the shops that hold a text");
    AddDataOption(*command, inv.dataDir);
    AddStatesOption(*command, inv.findOptions.states, "only this state file (repeatable)");
    command
        ->add_option("TEXT", texts.findWords, "the text, in any case, accents optional; several words are one phrase")
        ->type_name("")
        ->required();
    return command;
}

CLI::App* AddDueCommand(CLI::App& app, Invocation& inv) {
    CLI::App* command = app.add_subcommand("due", "list the shops to follow up");
    AddDataOption(*command, inv.dataDir);
    command->add_option("--days", inv.dueOptions.days, "more than N days since the last résumé (14)")
        ->type_name("N")
        ->check(kDays);
    AddStatesOption(*command, inv.dueOptions.states, "only this state file (repeatable)");
    return command;
}

CLI::App* AddLogCommand(CLI::App& app, Invocation& inv, OptionTexts& texts) {
    CLI::App* command = app.add_subcommand("log", "the work-search log: the contacts of a range of days");
    AddDataOption(*command, inv.dataDir);
    command->add_option("--from", texts.logFrom, "the first day (default: 6 days before --to)")
        ->type_name("DATE")
        ->check(kDate);
    command->add_option("--to", texts.logTo, "the last day (default: today)")->type_name("DATE")->check(kDate);
    AddStatesOption(*command, inv.logOptions.states, "only the contacts of this state file (repeatable)");
    command->add_option("--format", texts.logFormat, "text (pages to print, the default), csv or xlsx (needs -o FILE)")
        ->type_name("text|csv|xlsx")
        ->check(kLogFormat);
    command->add_option("-o,--output", inv.logOptions.outputFile, "the spreadsheet file of --format xlsx")
        ->type_name("FILE");
    command->add_flag("--print", inv.logOptions.print, "print the pages instead (LPT1.PRN or $LPDEST/$PRINTER)");
    command->add_flag("--weeks", inv.logOptions.weeks,
                      "one line per claim week instead (by default the last 12): its employer contacts, days, "
                      "activities");
    command->add_option("--minimum", inv.logOptions.minimum, "employer contacts a week (default: the setting minimum)")
        ->type_name("N")
        ->check(CLI::Range(0, 99));
    return command;
}

CLI::App* AddContactCommand(CLI::App& app, Invocation& inv, OptionTexts& texts) {
    CLI::App* command = app.add_subcommand("contact", "record a contact with the one shop that holds a text");
    AddDataOption(*command, inv.dataDir);
    command
        ->add_option("--method", texts.contactMethod,
                     "Mail (the default), Fax, E-mail, Phone, Visit, Interview, Online, Activity, Other")
        ->type_name("M")
        ->check(kMethod);
    command->add_option("--date", texts.contactDate, "the day of the contact (default: today)")
        ->type_name("DATE")
        ->check(kDate);
    command->add_option("--note", texts.contactNote, "a note of up to 40 characters")->type_name("NOTE");
    command->add_option("--position", texts.contactPosition, "the job or kind of work applied for (up to 40)")
        ->type_name("P");
    command->add_option("--result", texts.contactResult, "what came of it: " + ResultList())
        ->type_name("R")
        ->check(kResult);
    command->add_option("--reference", texts.contactReference, "a job number, posting address or e-mail (up to 80)")
        ->type_name("REF");
    command->add_option("--person", texts.contactPerson, "who was contacted, with title (default: the shop's Attention)")
        ->type_name("NAME");
    command->add_option("--next", texts.contactNext, "the date of the next step agreed")->type_name("DATE")->check(kDate);
    command->add_flag("--undo", inv.contactOptions.undo, "remove the newest contact recorded, and print it");
    command->add_flag("--no-wait", inv.contactOptions.noWait, "fail at once when another copy of vocatrek is writing");
    command->add_option("XX", inv.contactOptions.state, "the code of the shop's state file (none for an activity)")
        ->type_name("")
        ->check(kStateCode);
    command->add_option("TEXT", texts.contactWords, "the text, as find takes it; several words are one phrase")
        ->type_name("");
    return command;
}

// check and where: -d alone.
CLI::App* AddCommandOfNoOptions(CLI::App& app, const char* name, const char* description, Invocation& inv) {
    CLI::App* command = app.add_subcommand(name, description);
    AddDataOption(*command, inv.dataDir);
    return command;
}

CLI::App* AddHelpCommand(CLI::App& app, OptionTexts& texts) {
    CLI::App* command = app.add_subcommand("help", "the usage of vocatrek, or of one command");
    command->add_option("COMMAND", texts.helpTopic, "export, import, find, due, log, contact, check or where")
        ->type_name("");
    return command;
}

std::optional<std::string> CompleteExport(Invocation& inv, const OptionTexts& texts) {
    ExportOptions& options = inv.exportOptions;
    options.format = texts.exportFormat == "vcard"  ? ExportFormat::Vcard
                     : texts.exportFormat == "vdir" ? ExportFormat::Vdir
                     : texts.exportFormat == "xlsx" ? ExportFormat::Xlsx
                                                    : ExportFormat::Csv;
    if (options.byteOrderMark && options.format != ExportFormat::Csv) return "--bom is for --format csv only";
    const std::string& output = options.outputFile;
    if (options.format == ExportFormat::Xlsx && (output.empty() || output == "-"))
        return "--format xlsx writes a file: give it with -o FILE.xlsx";
    if (options.format == ExportFormat::Vdir && (output.empty() || output == "-"))
        return "--format vdir writes a folder of cards: give it with -o DIR";
    return std::nullopt;
}

std::optional<std::string> CompleteImport(Invocation& inv, const OptionTexts& texts) {
    if (!texts.importState.empty()) inv.importOptions.state = texts.importState;
    if (!texts.importFormat.empty())
        inv.importOptions.format = texts.importFormat == "vcard" ? ImportFormat::Vcard : ImportFormat::Csv;
    return std::nullopt;
}

std::optional<std::string> CompleteFind(Invocation& inv, const OptionTexts& texts) {
    inv.findOptions.text = JoinedWords(texts.findWords);
    if (inv.findOptions.text.find_first_not_of(' ') == std::string::npos) return "TEXT is empty";
    return std::nullopt;
}

std::optional<std::string> CompleteLog(Invocation& inv, const OptionTexts& texts) {
    LogOptions& options = inv.logOptions;
    if (!texts.logFrom.empty()) options.from = ParseTypedDate(texts.logFrom);
    if (!texts.logTo.empty()) options.to = ParseTypedDate(texts.logTo);
    options.format = texts.logFormat == "csv"    ? LogFormat::Csv
                     : texts.logFormat == "xlsx" ? LogFormat::Xlsx
                                                 : LogFormat::Text;
    if (options.print && options.format != LogFormat::Text)
        return "--print prints the text pages; it takes no --format " + texts.logFormat;
    if (options.weeks && (options.print || options.format != LogFormat::Text))
        return "--weeks writes its lines to standard output: it takes no --print or --format";
    if (options.minimum && !options.weeks) return "--minimum counts the weeks of --weeks";
    const std::string& output = options.outputFile;
    if (options.format == LogFormat::Xlsx && (output.empty() || output == "-"))
        return "--format xlsx writes a file: give it with -o FILE.xlsx";
    if (options.format != LogFormat::Xlsx && !output.empty())
        return "-o FILE is the spreadsheet of --format xlsx";
    if (options.from && options.to && *options.to < *options.from)
        return "--from " + IsoDate(*options.from) + " is after --to " + IsoDate(*options.to);
    return std::nullopt;
}

std::optional<std::string> CompleteContact(Invocation& inv, const OptionTexts& texts) {
    ContactOptions& contact = inv.contactOptions;
    contact.method = MethodInAnyCase(texts.contactMethod).value_or(ContactMethod::Mail);
    if (!texts.contactDate.empty()) contact.date = ParseTypedDate(texts.contactDate);
    if (!texts.contactNext.empty()) contact.details.next = ParseTypedDate(texts.contactNext);
    contact.details.result = ResultInAnyCase(texts.contactResult).value_or(ContactResult::None);
    contact.text = JoinedWords(texts.contactWords);
    if (contact.undo)
        return contact.state.empty() ? std::nullopt
                                     : std::optional<std::string>("--undo takes back the newest contact: it takes no XX TEXT");
    // An activity may name no shop; any other contact names one.
    if (contact.state.empty() && contact.method != ContactMethod::Activity) return "XX and TEXT name the shop";
    if (!contact.state.empty() && contact.text.find_first_not_of(' ') == std::string::npos) return "TEXT is empty";
    const std::tuple<const char*, const std::string&, std::size_t, std::string&> given[] = {
        {"--note", texts.contactNote, kNoteLength, contact.note},
        {"--position", texts.contactPosition, kPositionLength, contact.details.position},
        {"--reference", texts.contactReference, kReferenceLength, contact.details.reference},
        {"--person", texts.contactPerson, kPersonLength, contact.details.person}};
    for (const auto& [option, utf8, length, text] : given)
        if (auto problem = TextProblem(option, utf8, length, text)) return problem;
    return std::nullopt;
}

// due, check and where: their options are the invocation's as parsed.
std::optional<std::string> NothingToComplete(Invocation&, const OptionTexts&) { return std::nullopt; }

// The words parsed into app; a finished invocation when they asked for
// help or the version, or were wrong (told on err, with the usage of the
// command chosen).
std::optional<Invocation> ParseOrFinish(CLI::App& app, int argc, const char* const* argv, std::ostream& out,
                                        std::ostream& err) {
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
    return std::nullopt;
}

// `vocatrek help [COMMAND]`.
Invocation Help(CLI::App& app, const std::string& topic, std::span<const Command> commands, std::ostream& out,
                std::ostream& err) {
    if (topic.empty()) {
        // Through the formatter: App::help would show the help of the
        // command chosen, which is help itself.
        out << app.get_formatter()->make_help(&app, "vocatrek", CLI::AppFormatMode::Normal);
        return Finished(kDone);
    }
    for (const Command& command : commands) {
        if (command.parser->get_name() == topic) {
            out << command.parser->help("vocatrek");
            return Finished(kDone);
        }
    }
    return WrongUsage("\"" + topic + "\" is no command: export, import, find, due, log, contact, check or where",
                      "help", err);
}

// The invocation of the command parsed (none: the interactive program),
// or the wrong usage its options make.
Invocation Completed(Invocation& inv, const OptionTexts& texts, std::span<const Command> commands,
                     std::ostream& err) {
    for (const Command& command : commands) {
        if (!command.parser->parsed()) continue;
        inv.kind = command.kind;
        if (const auto problem = command.complete(inv, texts))
            return WrongUsage(*problem, command.parser->get_name(), err);
        break;
    }
    return inv;
}

}  // namespace

Invocation ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    // The parsers write into inv and texts, which outlive app.
    Invocation inv;
    OptionTexts texts;
    CLI::App app{"Vocatrek: the directory of engineering and CAD job shops. With no command, the "
                 "full-screen program runs in the data directory.",
                 "vocatrek"};
    SetUpProgram(app, inv.dataDir);
    // In the order the help lists them (a braced list is evaluated in order).
    const std::array<Command, 8> commands = {{
        {AddExportCommand(app, inv, texts), Invocation::Kind::Export, CompleteExport},
        {AddImportCommand(app, inv, texts), Invocation::Kind::Import, CompleteImport},
        {AddFindCommand(app, inv, texts), Invocation::Kind::Find, CompleteFind},
        {AddDueCommand(app, inv), Invocation::Kind::Due, NothingToComplete},
        {AddLogCommand(app, inv, texts), Invocation::Kind::Log, CompleteLog},
        {AddContactCommand(app, inv, texts), Invocation::Kind::Contact, CompleteContact},
        {AddCommandOfNoOptions(app, "check", "look for damage in the data directory", inv), Invocation::Kind::Check,
         NothingToComplete},
        {AddCommandOfNoOptions(app, "where", "print the data directory in use", inv), Invocation::Kind::Where,
         NothingToComplete},
    }};
    const CLI::App* helpCommand = AddHelpCommand(app, texts);

    if (std::optional<Invocation> finished = ParseOrFinish(app, argc, argv, out, err)) return *finished;
    if (helpCommand->parsed()) return Help(app, texts.helpTopic, commands, out, err);
    return Completed(inv, texts, commands, err);
}

}  // namespace vocatrek::cli
