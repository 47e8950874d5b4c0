#include "cli/commands/LogCommand.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <span>

#include "cli/CommandOptions.h"
#include "store/settings/SettingsFile.h"
#include "cli/history/ContactLog.h"
#include "cli/output/OutputBuffer.h"
#include "store/files/TemporaryFile.h"
#include "store/history/ContactOrder.h"
#include "store/history/HistoryReader.h"
#include "store/history/ClaimWeeks.h"
#include "store/files/OutputFile.h"
#include "cli/xlsx/XlsxExport.h"
#include "platform/Machine.h"
#include "text/TerminalText.h"
#include "text/Cp437.h"
#include "text/PrintableAscii.h"
#include "text/Utf8Glyphs.h"
#include "text/Words.h"

namespace vocatrek::cli {

namespace {

// The days the log covers when none are given, and the claim weeks.
constexpr long kDefaultDays = 7;
constexpr long kDefaultWeeks = 12;

constexpr std::string_view kJobTitle = "Vocatrek work-search log";


// The pages to the printer as they are written, a page at a time: its
// bytes (code page 437, lines ended by CR LF).
class PrinterPages final : public LogSink {
public:
    explicit PrinterPages(PrinterPort& printer) : printer_(printer) {}
    void Line(std::string_view cp437) override { page_.append(TrimTrailingBlanks(cp437)).append("\r\n"); }
    void EndPage() override {
        if (taken_) taken_ = printer_.Write(std::span(reinterpret_cast<const std::uint8_t*>(page_.data()), page_.size()));
        page_.clear();
    }
    // Whether the printer took every page.
    bool taken() const { return taken_; }

private:
    PrinterPort& printer_;
    std::string page_;
    bool taken_ = true;
};

// The pages on standard output, in UTF-8: every byte of a line is
// printable (a control byte of a shop's field is printed as a blank), so
// its glyphs are what TerminalText would make of them.
class TerminalPages final : public LogSink {
public:
    explicit TerminalPages(OutputBuffer& out) : out_(out) {}
    void Line(std::string_view cp437) override {
        const std::string_view text = TrimTrailingBlanks(cp437);
        char* end = out_.Reserve(text.size() * kMaxGlyphBytes + 1);
        if (IsPrintableAscii(text))
            end = std::copy(text.begin(), text.end(), end);
        else
            end = WriteGlyphs(end, text.data(), text.size(), kTerminalGlyphs);
        *end++ = '\n';
        out_.Commit(end);
    }

private:
    OutputBuffer& out_;
};

// The pages to the printer, checked for readiness once before;
// write(sink) writes them and returns the lines written.
int PrintPages(std::size_t contacts, const EnvironmentLookup& getenv,
               const std::function<std::size_t(LogSink&)>& write, std::ostream& out, std::ostream& err) {
    const std::unique_ptr<PrinterPort> printer = OpenPrinterPort(getenv);
    if (!PrinterIsReady(printer->Status())) {
        err << TerminalText("vocatrek: cannot print to " + printer->Name()) << ": Printer NOT Ready !!!\n";
        return kFailed;
    }
    printer->JobTitle(kJobTitle);
    PrinterPages pages(*printer);
    const std::size_t lines = write(pages);
    const bool written = pages.taken();
    const bool handedOn = printer->AtWait();
    if (!written || !handedOn) {
        err << TerminalText("vocatrek: cannot print to " + printer->Name()) << ": "
            << (written ? "the print spooler did not take the job" : "the printer took only part of the log")
            << "\n";
        return kFailed;
    }
    out << "printed " << Counted(contacts, "contact") << " (" << Counted(lines / kLogPageLines, "page") << ") to "
        << TerminalText(printer->Name()) << "\n";
    return kDone;
}

// The history to log, or the one line of why there is none to read.
bool HistoryToLog(const HistoryHead& head, std::ostream& err) {
    if (head.linkToNothing) {
        err << "vocatrek: " << kHistoryFile << " is " << kHistoryLinkToNothing
            << " (is the disk it is kept on there?)\n";
        return false;
    }
    if (!head.ours) {
        err << "vocatrek: " << kHistoryFile << " is not a contact history: its first line is not the header\n";
        return false;
    }
    return true;
}

// The contacts chosen, read again in the log's order.
struct ChosenContacts {
    HistoryReader& reader;
    ContactOrder& order;

    void ForEach(const std::function<void(const Contact&)>& visit) {
        ForEachChosenContact(reader, order, [&](const Contact& contact, const ContactPlace&) { visit(contact); });
    }
};

// The claim weeks that hold the range, one line each, as each week ends.
void PrintWeeks(ChosenContacts& chosen, ClaimWeekTally& tally, OutputBuffer& text) {
    chosen.ForEach([&](const Contact& contact) { tally.Add(contact); });
    tally.Finish();
    text.Flush();
}

// The contacts as a sheet "Contacts" of the history's columns, every
// cell text.
void WriteXlsx(FileIo& io, ChosenContacts& chosen, const std::string& path) {
    std::vector<XlsxColumn> columns;
    for (const std::string_view name : kHistoryColumns)
        columns.push_back({name, name == "Date" ? 12.0 : name == "State" || name == "Zip" ? 8.0 : 22.0});
    OutputFile file(io, path);
    XlsxWriter sheet(file.workName(), file.name(), "Contacts", columns);
    chosen.ForEach([&](const Contact& contact) { sheet.AddRow(HistoryFields(contact)); });
    sheet.Close();
    file.Commit();
}

// The pages of the chosen contacts, laid out from their places first (each
// keeps its block's lines), written to sink; the lines written.
std::size_t WritePages(ChosenContacts& chosen, const LogRange& range, const Settings& claim, LogSink& sink) {
    LogPaging paging(claim);
    bool continued = false;
    chosen.order.ForEach([&](const ContactPlace& place) {
        paging.Place(WeekEnding(DateFromDays(place.day), claim.weekEnds), place.tag, continued);
    });
    LogPageWriter writer(range, claim, chosen.order.size(), paging.pages(), sink);
    chosen.ForEach([&](const Contact& contact) { writer.Add(contact); });
    writer.Finish();
    return writer.lines();
}

// The days the log covers: --from and --to, else up to today, back a
// week (twelve claim weeks for the weeks).
LogRange RangeOf(const LogOptions& options, const CalendarDate& today) {
    LogRange range;
    range.to = options.to.value_or(today);
    const long days = options.weeks ? kDefaultWeeks * 7 : kDefaultDays;
    range.from = options.from.value_or(DateFromDays(DaysFromEpoch(range.to) - (days - 1)));
    return range;
}

// What is read of the history. The claim weeks of the range begin at most
// 13 days before it (the week before the first counts its employers) and
// end at most 6 after: the history is read before the settings, as their
// week is not known yet, and the tally takes only the weeks it holds. The
// pages keep each contact's lines, told by blockLines.
ContactChoice ChoiceOf(const LogOptions& options, const LogRange& range, BlockLineCounter& blockLines) {
    ContactChoice choice{.from = range.from, .to = range.to, .states = options.states};
    if (options.weeks)
        choice = {.from = DateFromDays(DaysFromEpoch(range.from) - 13),
                  .to = DateFromDays(DaysFromEpoch(range.to) + 6), .states = {}};
    if (options.format == LogFormat::Text && !options.weeks)
        choice.tag = [&blockLines](const Contact& c) { return static_cast<std::uint32_t>(blockLines(c)); };
    return choice;
}

// The contacts of choice put in order; the lines that hold none told.
void ChooseLogged(HistoryReader& reader, const ContactChoice& choice, ContactOrder& order, std::ostream& err) {
    if (!reader.head().present) return;
    // A first line cut off is a line passed over too.
    const long passedOver = ChooseContacts(reader, choice, order) + (reader.head().tornHeader ? 1 : 0);
    if (passedOver > 0)
        err << "vocatrek: " << kHistoryFile << ": " << Counted(passedOver, "line")
            << " passed over that hold no contact (vocatrek check names them)\n";
}

// One line a claim week of the range, against the minimum.
void WriteWeeks(const LogOptions& options, const LogRange& range, const Settings& claim, ChosenContacts& chosen,
                OutputBuffer& text) {
    const std::optional<int> minimum = options.minimum ? options.minimum : claim.minimum;
    ClaimWeekTally tally(WeekEnding(range.from, claim.weekEnds), WeekEnding(range.to, claim.weekEnds), claim.weekEnds,
                         0, [&](ClaimWeek&& week) {
                             text.Append(TerminalText(WeekLine(week, claim.weekEnds, minimum)));
                             text.Append('\n');
                         });
    PrintWeeks(chosen, tally, text);
}

// The chosen contacts as the format asks: a sheet, the printed pages or
// the pages on standard output (the CSV is written before, even of none).
int WriteContacts(FileIo& io, const LogOptions& options, const LogRange& range, const Settings& claim,
                  ChosenContacts& chosen, const EnvironmentLookup& getenv, OutputBuffer& text, std::ostream& out,
                  std::ostream& err) {
    if (options.format == LogFormat::Xlsx) {
        WriteXlsx(io, chosen, options.outputFile);
    } else if (options.print) {
        return PrintPages(
            chosen.order.size(), getenv, [&](LogSink& sink) { return WritePages(chosen, range, claim, sink); }, out,
            err);
    } else if (options.format == LogFormat::Text) {
        TerminalPages pages(text);
        WritePages(chosen, range, claim, pages);
        text.Flush();
    }
    return kDone;
}

}  // namespace

int RunLog(FileIo& io, const LogOptions& options, const CalendarDate& today, const EnvironmentLookup& getenv,
           std::ostream& out, std::ostream& err) {
    const LogRange range = RangeOf(options, today);
    if (range.to < range.from) {
        err << "vocatrek: the log would end before it begins: " << IsoDate(range.from) << " is after "
            << IsoDate(range.to) << (options.to ? "" : " (today)") << "\n";
        return kWrongUsage;
    }
    HistoryReader reader(io);
    if (!HistoryToLog(reader.head(), err)) return kFailed;
    BlockLineCounter blockLines;
    ContactOrder order(io, [&] { return OpenTemporaryFile(io, "the order of the log"); });
    ChosenContacts chosen{reader, order};
    ChooseLogged(reader, ChoiceOf(options, range, blockLines), order, err);
    const Settings claim = SettingsInForce(io, getenv);
    OutputBuffer text(out);
    if (options.weeks) {
        WriteWeeks(options, range, claim, chosen, text);
        reader.Close();
        return kDone;
    }
    if (options.format == LogFormat::Csv) {
        text.Append(kHistoryHeader);
        text.Append("\r\n");
        chosen.ForEach([&](const Contact& contact) { text.Append(HistoryLine(contact)); });
        text.Flush();
    }
    if (order.size() == 0) {
        reader.Close();
        err << "vocatrek: no contacts recorded from " << IsoDate(range.from) << " to " << IsoDate(range.to) << "\n";
        return kFailed;
    }
    const int status = WriteContacts(io, options, range, claim, chosen, getenv, text, out, err);
    reader.Close();
    return status;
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
