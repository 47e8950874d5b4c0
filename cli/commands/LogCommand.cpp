#include <cstdint>
#include <ostream>
#include <span>

#include "cli/Commands.h"
#include "cli/history/ContactLog.h"
#include "store/history/ClaimSettingsStandIn.h"
#include "cli/output/OutputFile.h"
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
               const ClaimSettings& claim, std::ostream& out) {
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
    // STAND-IN: the claim's settings through ClaimSettingsStandIn.h until
    // the settings file lands.
    const ClaimSettings claim = ReadClaimSettings(io, getenv);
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

}  // namespace vocatrek::cli
