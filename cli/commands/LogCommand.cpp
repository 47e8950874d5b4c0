#include "cli/commands/LogCommand.h"

#include <cstdint>
#include <ostream>
#include <span>

#include "cli/CommandOptions.h"
#include "cli/history/ContactLog.h"
#include "platform/Machine.h"
#include "text/TerminalText.h"
#include "text/Cp437.h"
#include "text/Words.h"

namespace vocatrek::cli {

namespace {

// The days the log covers when none are given.
constexpr long kDefaultDays = 7;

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

}  // namespace

int RunLog(FileIo& io, const LogOptions& options, const CalendarDate& today, const EnvironmentLookup& getenv,
           std::ostream& out, std::ostream& err) {
    LogRange range;
    range.to = options.to.value_or(today);
    range.from = options.from.value_or(DateFromDays(DaysFromEpoch(range.to) - (kDefaultDays - 1)));
    if (range.to < range.from) {
        err << "vocatrek: the log would end before it begins: " << IsoDate(range.from) << " is after "
            << IsoDate(range.to) << (options.to ? "" : " (today)") << "\n";
        return kWrongUsage;
    }
    const ContactHistory history = ReadContactHistory(io);
    if (!history.ours) {
        err << "vocatrek: " << kHistoryFile << " is not a contact history: its first line is not the header\n";
        return kFailed;
    }
    if (!history.problems.empty())
        err << "vocatrek: " << kHistoryFile << ": " << Counted(history.problems.size(), "line")
            << " passed over that hold no contact (vocatrek check names them)\n";
    const std::vector<Contact> contacts = ContactsInRange(history, range, options.states);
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

    const std::vector<std::string> lines = LogPages(contacts, range);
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
    bool noPager = false;

    // The pages read on a terminal through the pager; a CSV is data, the
    // line of a printout a line.
    CommandOutput Output() const override {
        if (options.format == LogFormat::Csv) return CommandOutput::Data;
        return options.print ? CommandOutput::Text : PagedUnless(noPager);
    }

    std::optional<std::string> Complete() override {
        if (!from.empty()) options.from = ParseTypedDate(from);
        if (!to.empty()) options.to = ParseTypedDate(to);
        options.format = format == "csv" ? LogFormat::Csv : LogFormat::Text;
        if (options.print && options.format == LogFormat::Csv)
            return "--print prints the text pages; it takes no --format csv";
        if (options.from && options.to && *options.to < *options.from)
            return "--from " + IsoDate(*options.from) + " is after --to " + IsoDate(*options.to);
        return std::nullopt;
    }

    int Run(const CommandContext& context) const override {
        return RunLog(context.io, options, context.today, context.getenv, context.out, context.err);
    }
};

std::unique_ptr<ParsedCommand> AddLogOptions(CommandOptions& command) {
    auto line = std::make_unique<LogLine>();
    CLI::App& parser = command.parser();
    command.Keeping(parser.add_option("--from", line->from, "the first day (default: 6 days before --to)"), Date());
    command.Keeping(parser.add_option("--to", line->to, "the last day (default: today)"), Date());
    command.States(line->options.states, "only the contacts of this state file (repeatable)");
    command.Keeping(parser.add_option("--format", line->format, "text (pages to print, the default) or csv"),
                    OneOf("format of log", {"text", "csv"}));
    parser.add_flag("--print", line->options.print, "print the pages instead (LPT1.PRN or $LPDEST/$PRINTER)");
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
