#include "cli/commands/LogCommand.h"

#include <cstdint>
#include <ostream>
#include <span>

#include "cli/CommandOptions.h"
#include "store/settings/SettingsFile.h"
#include "cli/history/ContactLog.h"
#include "store/history/ClaimWeeks.h"
#include "store/files/OutputFile.h"
#include "cli/xlsx/XlsxExport.h"
#include "platform/Machine.h"
#include "text/TerminalText.h"
#include "text/Cp437.h"
#include "text/Words.h"

namespace vocatrek::cli {

namespace {

// The days the log covers when none are given, and the claim weeks.
constexpr long kDefaultDays = 7;
constexpr long kDefaultWeeks = 12;

constexpr std::string_view kJobTitle = "Vocatrek work-search log";


// The pages to the printer: its bytes (code page 437, lines ended by CR
// LF), checked for readiness once before.
int PrintPages(const std::vector<std::string>& lines, std::size_t contacts, const EnvironmentLookup& getenv,
               std::ostream& out, std::ostream& err) {
    const std::unique_ptr<PrinterPort> printer = OpenPrinterPort(getenv);
    if (!PrinterIsReady(printer->Status())) {
        err << TerminalText("vocatrek: cannot print to " + printer->Name()) << ": Printer NOT Ready !!!\n";
        return kFailed;
    }
    std::string bytes;
    for (const std::string& line : lines) bytes += std::string(TrimTrailingBlanks(line)) + "\r\n";
    printer->JobTitle(kJobTitle);
    const bool written = printer->Write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    const bool handedOn = printer->AtWait();
    if (!written || !handedOn) {
        err << TerminalText("vocatrek: cannot print to " + printer->Name()) << ": "
            << (written ? "the print spooler did not take the job" : "the printer took only part of the log")
            << "\n";
        return kFailed;
    }
    out << "printed " << Counted(contacts, "contact") << " ("
        << Counted(lines.size() / kLogPageLines, "page") << ") to " << TerminalText(printer->Name()) << "\n";
    return kDone;
}

// The contacts as a sheet "Contacts" of the history's columns, every
// cell text.
void WriteXlsx(FileIo& io, const std::vector<Contact>& contacts, const std::string& path) {
    std::vector<XlsxColumn> columns;
    for (const std::string_view name : kHistoryColumns)
        columns.push_back({name, name == "Date" ? 12.0 : name == "State" || name == "Zip" ? 8.0 : 22.0});
    OutputFile file(io, path);
    XlsxWriter sheet(file.workName(), file.name(), "Contacts", columns);
    for (const Contact& contact : contacts) sheet.AddRow(HistoryFields(contact));
    sheet.Close();
    file.Commit();
}

// The history to log, or the one line of why there is none to read.
std::optional<ContactHistory> HistoryToLog(FileIo& io, std::ostream& err) {
    ContactHistory history = ReadContactHistory(io);
    if (history.linkToNothing) {
        err << "vocatrek: " << kHistoryFile << " is " << kHistoryLinkToNothing
            << " (is the disk it is kept on there?)\n";
        return std::nullopt;
    }
    if (!history.ours) {
        err << "vocatrek: " << kHistoryFile << " is not a contact history: its first line is not the header\n";
        return std::nullopt;
    }
    if (!history.problems.empty())
        err << "vocatrek: " << kHistoryFile << ": " << Counted(history.problems.size(), "line")
            << " passed over that hold no contact (vocatrek check names them)\n";
    return history;
}

// The claim weeks that hold the range, one line each.
int PrintWeeks(const ContactHistory& history, const LogOptions& options, const LogRange& range,
               const Settings& claim, std::ostream& out) {
    const std::optional<int> minimum = options.minimum ? options.minimum : claim.minimum;
    std::string text;
    for (const ClaimWeek& week :
         ClaimWeeks(history, WeekEnding(range.from, claim.weekEnds), WeekEnding(range.to, claim.weekEnds), claim.weekEnds))
        text += TerminalText(WeekLine(week, claim.weekEnds, minimum)) + "\n";
    out << text;
    return kDone;
}

}  // namespace

int RunLog(FileIo& io, const LogOptions& options, const CalendarDate& today, const EnvironmentLookup& getenv,
           std::ostream& out, std::ostream& err) {
    LogRange range;
    range.to = options.to.value_or(today);
    // The weeks go back twelve claim weeks by default, the log a week.
    const long days = options.weeks ? kDefaultWeeks * 7 : kDefaultDays;
    range.from = options.from.value_or(DateFromDays(DaysFromEpoch(range.to) - (days - 1)));
    if (range.to < range.from) {
        err << "vocatrek: the log would end before it begins: " << IsoDate(range.from) << " is after "
            << IsoDate(range.to) << (options.to ? "" : " (today)") << "\n";
        return kWrongUsage;
    }
    const std::optional<ContactHistory> history = HistoryToLog(io, err);
    if (!history) return kFailed;
    const Settings claim = SettingsInForce(io, getenv);
    if (options.weeks) return PrintWeeks(*history, options, range, claim, out);
    const std::vector<Contact> contacts = ContactsInRange(*history, range, options.states);
    if (options.format == LogFormat::Csv) {
        std::string csv = std::string(kHistoryHeader) + "\r\n";
        for (const Contact& contact : contacts) csv += HistoryLine(contact);
        out << csv;
    }
    if (contacts.empty()) {
        err << "vocatrek: no contacts recorded from " << IsoDate(range.from) << " to " << IsoDate(range.to) << "\n";
        return kFailed;
    }
    if (options.format == LogFormat::Csv) return kDone;
    if (options.format == LogFormat::Xlsx) {
        WriteXlsx(io, contacts, options.outputFile);
        return kDone;
    }

    const std::vector<std::string> lines = LogPages(contacts, range, claim);
    if (options.print) return PrintPages(lines, contacts.size(), getenv, out, err);
    std::string text;
    for (const std::string& line : lines) text += TerminalText(Cp437ToUtf8(TrimTrailingBlanks(line))) + "\n";
    out << text;
    return kDone;
}

// The command line of log.

namespace {

struct LogLine final : ParsedOptions<LogOptions> {
    std::string from, to, format = "text";
    std::string minimum;
    bool noPager = false;

    // The pages and the weeks read on a terminal through the pager; a CSV
    // is data and a spreadsheet goes to its file, the line of a printout
    // is a line.
    CommandOutput Output() const override {
        if (options.format == LogFormat::Csv || options.format == LogFormat::Xlsx) return CommandOutput::Data;
        return options.print ? CommandOutput::Text : PagedUnless(noPager);
    }

    std::optional<std::string> Complete() override {
        if (!from.empty()) options.from = ParseTypedDate(from);
        if (!to.empty()) options.to = ParseTypedDate(to);
        options.format = format == "csv" ? LogFormat::Csv : format == "xlsx" ? LogFormat::Xlsx : LogFormat::Text;
        if (!minimum.empty()) options.minimum = std::stoi(minimum);
        if (options.print && options.format != LogFormat::Text)
            return "--print prints the text pages; it takes no --format " + format;
        const std::string& output = options.outputFile;
        if (options.format == LogFormat::Xlsx && (output.empty() || output == "-"))
            return "--format xlsx writes a file: give it with -o FILE.xlsx";
        if (options.format != LogFormat::Xlsx && !output.empty()) return "-o FILE is the spreadsheet of --format xlsx";
        if (options.weeks && (options.print || options.format != LogFormat::Text))
            return "--weeks writes its lines to standard output: it takes no --print or --format";
        if (options.minimum && !options.weeks) return "--minimum counts the weeks of --weeks";
        if (options.from && options.to && *options.to < *options.from)
            return "--from " + IsoDate(*options.from) + " is after --to " + IsoDate(*options.to);
        return std::nullopt;
    }

    int Run(const CommandContext& context) const override {
        LogOptions given = options;
        given.outputFile = context.FromStartDirectory(options.outputFile);
        return RunLog(context.io, given, context.today, context.getenv, context.out, context.err);
    }
};

// A number of contacts a week, 0 to 99.
ValueRule Contacts() {
    return {.typeName = "N",
            .problem = [](const std::string& option, const std::string& value) -> std::optional<std::string> {
                const bool digits = !value.empty() && value.size() <= 2 &&
                                    value.find_first_not_of("0123456789") == std::string::npos;
                if (digits) return std::nullopt;
                return option + ": \"" + value + "\" is not a number of contacts a week (0 to 99)";
            },
            .completion = {}};
}

std::unique_ptr<ParsedCommand> AddLogOptions(CommandOptions& command) {
    auto line = std::make_unique<LogLine>();
    CLI::App& parser = command.parser();
    command.Keeping(parser.add_option("--from", line->from, "the first day (default: 6 days before --to)"), Date());
    command.Keeping(parser.add_option("--to", line->to, "the last day (default: today)"), Date());
    command.States(line->options.states, "only the contacts of this state file (repeatable)");
    command.Keeping(
        parser.add_option("--format", line->format, "text (pages to print, the default), csv or xlsx (needs -o FILE)"),
        OneOf("format of log", {"text", "csv", "xlsx"}));
    command.Keeping(parser.add_option("-o,--output", line->options.outputFile, "the spreadsheet file of --format xlsx"),
                    AnyFile("FILE"));
    parser.add_flag("--print", line->options.print, "print the pages instead (LPT1.PRN or $LPDEST/$PRINTER)");
    parser.add_flag("--weeks", line->options.weeks,
                    "one line per claim week instead (by default the last 12): its employer contacts, days, activities");
    command.Keeping(parser.add_option("--minimum", line->minimum, "employer contacts a week (default: the setting minimum)"),
                    Contacts());
    command.NoPager(line->noPager);
    return line;
}

}  // namespace

const Command kLogCommand{
    .name = "log",
    .summary = "the work-search log: the contacts of a range of days",
    .addOptions = AddLogOptions,
};

}  // namespace vocatrek::cli
