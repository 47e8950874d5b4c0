#include <ostream>
#include <span>

#include "cli/Commands.h"
#include "cli/text/FieldText.h"
#include "cli/reading/StateFiles.h"
#include "text/TerminalText.h"
#include "store/history/RecordContacts.h"
#include "store/search/ShopMatch.h"
#include "store/records/StateFile.h"
#include "store/records/StateTable.h"

namespace vocatrek::cli {

namespace {

struct Candidate {
    std::int16_t number = 0;
    RecordBytes bytes{};
};

// A field as the terminal may show it.
std::string Shown(const RecordBytes& shop, Field field) { return TerminalText(FieldToUtf8(shop, field)); }

// "IL ACME CAD, SPRINGFIELD"
std::string ShopLine(std::string_view code, const RecordBytes& shop) {
    std::string line = std::string(code) + " " + Shown(shop, Field::Name);
    const std::string city = Shown(shop, Field::City);
    if (!city.empty()) line += ", " + city;
    return line;
}

}  // namespace

int RunContact(FileIo& io, const ContactOptions& options, const CalendarDate& today, std::ostream& out,
               std::ostream& err, const PauseFor& pause) {
    const Cp437Conversion wanted = Utf8ToCp437Strict(options.text);
    const int row = FindStateByCode(options.state).value_or(0);
    const StateRow& state = kStateTable[static_cast<std::size_t>(row)];
    const std::string stateFile(state.file);
    const std::string text = TerminalText(options.text);
    if (wanted.problem != Cp437Problem::None) {
        err << "vocatrek: nothing recorded: the text holds " << DescribeProblem(wanted) << "\n";
        return kFailed;
    }
    std::vector<Candidate> found;
    StateFileReader reader(io, err);
    // The text folded once for the whole file, not once a record.
    const ShopSearch search(wanted.bytes);
    const StateFileWalk walk = reader.Walk(stateFile, [&](std::int32_t first, std::span<const RecordBytes> records) {
        for (std::size_t r = search.NextFound(records, 0); r < records.size(); r = search.NextFound(records, r + 1)) {
            const std::int64_t number = first + static_cast<std::int64_t>(r);
            // Past the 32767th record no shop can be changed.
            if (number > kMaxRecords) break;
            found.push_back({static_cast<std::int16_t>(number), records[r]});
        }
    });
    // The reader has said why in one line (a file read whole whose close
    // failed too): nothing is recorded on a file in doubt.
    if (walk == StateFileWalk::PassedOver || reader.passedOver()) return kFailed;
    if (found.empty()) {
        err << "vocatrek: nothing recorded: no shop of " << state.code() << " holds \"" << text << "\"\n";
        return kFailed;
    }
    if (found.size() > 1) {
        std::string list;
        for (const Candidate& c : found)
            list += std::string(state.code()) + '\t' + std::to_string(c.number) + '\t' + Shown(c.bytes, Field::Name) +
                    '\t' + Shown(c.bytes, Field::City) + '\t' + Shown(c.bytes, Field::Phone) + '\n';
        out << list;
        err << "vocatrek: nothing recorded: " << found.size() << " shops of " << state.code() << " hold \"" << text
            << "\"; give a text only one of them holds\n";
        return kFailed;
    }

    const Candidate& shop = found.front();
    const CalendarDate date = options.date.value_or(today);
    const ContactedShop contacted{stateFile, shop.number, shop.bytes};
    WaitForOtherCopy waiter(options.noWait, err, pause);
    const ContactsRecorded recorded =
        RecordContacts(io, {&contacted, 1}, date, options.method, options.note, &waiter);
    if (recorded.outcome == RecordingOutcome::GaveUp) {
        err << TerminalText("vocatrek: another copy of vocatrek is working in " + waiter.directory() +
                            ": nothing recorded")
            << "\n";
        return kFailed;
    }
    for (const StrayBytesKept& stray : recorded.stray)
        if (stray.bytes > 0) err << TerminalText("vocatrek: " + StrayBytesMessage(stateFile, stray)) << "\n";

    if (recorded.resortFailed) {
        // The one line of a failure, though the contact and its Last Sent
        // are on the disk: only the order of the state file is behind.
        err << TerminalText(recorded.resortFailed->Message()) << " (the contact is recorded and its Last Sent saved)\n";
        return kFailed;
    }
    std::string line = "Contact recorded: " + std::string(MethodName(options.method)) + " " + ShortDate(date) +
                       ", " + ShopLine(state.code(), shop.bytes);
    if (SendsResume(options.method)) {
        if (recorded.lastSentSet > 0)
            line += "; Last Sent set to " + ShortDate(date);
        else if (recorded.vanished > 0)
            line += "; Last Sent not set: the shop was changed in another window";
        else
            line += "; Last Sent stays " + LastSentText(shop.bytes);
    }
    out << line << "\n";
    return kDone;
}

}  // namespace vocatrek::cli
