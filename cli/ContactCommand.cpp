#include <ostream>

#include "cli/Commands.h"
#include "cli/FieldText.h"
#include "cli/StateFiles.h"
#include "store/RecordContacts.h"
#include "store/ShopMatch.h"
#include "store/StateFile.h"
#include "store/StateTable.h"

namespace vocatrek::cli {

namespace {

// A match copied out of the walk: the record's number in the state file and its bytes, needed
// after the walk for the list, the recording and the closing line.
struct Candidate {
    std::int16_t number = 0;
    RecordBytes bytes{};
};

// "IL ACME CAD, SPRINGFIELD"
std::string ShopLine(std::string_view code, const RecordBytes& shop) {
    std::string line = std::string(code) + " " + FieldToUtf8(shop, Field::Name);
    const std::string city = FieldToUtf8(shop, Field::City);
    if (!city.empty()) line += ", " + city;
    return line;
}

}  // namespace

int RunContact(FileIo& io, const ContactOptions& options, const CalendarDate& today, std::ostream& out,
               std::ostream& err, const PauseFor& pause) {
    const Cp437Conversion text = Utf8ToCp437Strict(options.text);
    const int row = FindStateByCode(options.state).value_or(0);
    const StateRow& state = kStateTable[static_cast<std::size_t>(row)];
    const std::string stateFile(state.file);
    if (text.problem) {
        err << "vocatrek: nothing recorded: no shop holds this text: " << *text.problem << "\n";
        return kFailed;
    }
    std::vector<Candidate> found;
    if (const auto contents = ReadStateFileContents(io, stateFile)) {
        for (std::size_t n = 0; n < contents->records.size() && n < static_cast<std::size_t>(kMaxRecords); ++n)
            if (ShopFound(contents->records[n], text.bytes))
                found.push_back({static_cast<std::int16_t>(n + 1), contents->records[n]});
    }
    if (found.empty()) {
        err << "vocatrek: nothing recorded: no shop of " << state.code() << " holds \"" << options.text << "\"\n";
        return kFailed;
    }
    if (found.size() > 1) {
        std::string list;
        for (const Candidate& c : found)
            list += std::string(state.code()) + '\t' + std::to_string(c.number) + '\t' +
                    FieldToUtf8(c.bytes, Field::Name) + '\t' + FieldToUtf8(c.bytes, Field::City) + '\t' +
                    FieldToUtf8(c.bytes, Field::Phone) + '\n';
        out << list;
        err << "vocatrek: nothing recorded: " << found.size() << " shops of " << state.code() << " hold \""
            << options.text << "\"; give a text only one of them holds\n";
        return kFailed;
    }

    const Candidate& shop = found.front();
    const CalendarDate date = options.date.value_or(today);
    const ContactedShop contacted{stateFile, shop.number, shop.bytes};
    WaitForOtherCopy waiter(options.noWait, err, pause);
    const ContactsRecorded recorded =
        RecordContacts(io, {&contacted, 1}, date, options.method, options.note, &waiter);
    if (recorded.outcome == RecordingOutcome::GaveUp) {
        err << "vocatrek: another copy of vocatrek is working in " << waiter.directory() << ": nothing recorded\n";
        return kFailed;
    }
    for (const StrayBytesKept& stray : recorded.stray)
        if (stray.bytes > 0) err << "vocatrek: " << StrayBytesMessage(stateFile, stray) << "\n";

    if (recorded.resortFailed) {
        // The one line of a failure, though the contact and its Last Sent
        // are on the disk: only the order of the state file is behind.
        err << recorded.resortFailed->Message() << " (the contact is recorded and its Last Sent saved)\n";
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
