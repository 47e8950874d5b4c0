#include "cli/commands/ContactCommand.h"

#include <ostream>
#include <span>

#include "cli/CommandOptions.h"
#include "text/AsciiCase.h"
#include "cli/text/FieldText.h"
#include "cli/text/LastSent.h"
#include "cli/reading/StateFiles.h"
#include "text/TerminalText.h"
#include "store/history/RecordContacts.h"
#include "store/search/ShopMatch.h"
#include "store/records/StateFile.h"
#include "store/records/StateTable.h"
#include "text/WordList.h"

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
    const StateFileWalk walk = reader.Walk(stateFile, [&](std::int32_t first, std::span<const RecordBytes> records) {
        for (std::size_t r = 0; r < records.size(); ++r) {
            const std::int64_t number = first + static_cast<std::int64_t>(r);
            // Past the 32767th record no shop can be changed.
            if (number <= kMaxRecords && ShopFound(records[r], wanted.bytes))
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

// The command line of contact.

namespace {

// A method by its name, in any case ("e-mail" is E-mail).
std::optional<ContactMethod> MethodInAnyCase(std::string_view name) {
    for (const ContactMethod method : kContactMethods)
        if (SameLetters(MethodName(method), name)) return method;
    return std::nullopt;
}

ValueRule Method() {
    std::vector<std::string> names;
    for (const ContactMethod method : kContactMethods) names.emplace_back(MethodName(method));
    return {.typeName = "M",
            .problem = [listed = ListedWords(names)](const std::string& option,
                                                     const std::string& method) -> std::optional<std::string> {
                if (MethodInAnyCase(method)) return std::nullopt;
                return option + ": \"" + method + "\" is not a method: " + listed;
            },
            .completion = {.kind = Completion::Kind::Words, .words = std::move(names)}};
}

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

struct ContactLine final : ParsedOptions<ContactOptions> {
    std::string method = "Mail", date, note;
    std::vector<std::string> words;

    std::optional<std::string> Complete() override {
        options.method = MethodInAnyCase(method).value_or(ContactMethod::Mail);
        if (!date.empty()) options.date = ParseTypedDate(date);
        options.text = JoinedWords(words);
        if (options.text.find_first_not_of(' ') == std::string::npos) return "TEXT is empty";
        return NoteProblem(note, options.note);
    }

    int Run(const CommandContext& context) const override {
        return RunContact(context.io, options, context.today, context.out, context.err);
    }
};

std::unique_ptr<ParsedCommand> AddContactOptions(CommandOptions& command) {
    auto line = std::make_unique<ContactLine>();
    CLI::App& parser = command.parser();
    command.Keeping(
        parser.add_option("--method", line->method, "Mail (the default), Fax, E-mail, Phone, Visit, Interview, Other"),
        Method());
    command.Keeping(parser.add_option("--date", line->date, "the day of the contact (default: today)"), Date());
    command.Keeping(parser.add_option("--note", line->note, "a note of up to 40 characters"), AnyText("NOTE"));
    parser.add_flag("--no-wait", line->options.noWait, "fail at once when another copy of vocatrek is writing");
    command.Keeping(parser.add_option("XX", line->options.state, "the code of the shop's state file"), StateCode())
        ->required();
    command
        .Keeping(parser.add_option("TEXT", line->words, "the text, as find takes it; several words are one phrase"),
                 AnyText(""))
        ->required();
    return line;
}

}  // namespace

const Command kContactCommand{
    .name = "contact",
    .summary = "record a contact with the one shop that holds a text",
    .addOptions = AddContactOptions,
};

}  // namespace vocatrek::cli
