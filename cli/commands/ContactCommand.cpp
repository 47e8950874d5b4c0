#include "cli/commands/ContactCommand.h"

#include <ostream>
#include <span>
#include <tuple>

#include "cli/CommandOptions.h"
#include "text/AsciiCase.h"
#include "cli/text/FieldText.h"
#include "cli/text/LastSent.h"
#include "cli/reading/StateFiles.h"
#include "text/TerminalText.h"
#include "store/history/HistoryChanges.h"
#include "store/history/HistoryCorrections.h"
#include "store/history/RecordContacts.h"
#include "text/Cp437.h"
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

// What the command is about: the state, its file, the text sought.
struct ContactRequest {
    const StateRow& state;
    std::string stateFile;
    Cp437Conversion wanted;
    CalendarDate date;
};

// A date the record cannot hold or that has not come yet, or a text the
// code page cannot: the refusal to tell (none when the request is sound).
std::optional<std::string> RefusalOf(const ContactRequest& request, const CalendarDate& today) {
    if (request.wanted.problem != Cp437Problem::None)
        return "the text holds " + DescribeProblem(request.wanted);
    if (!LastSentCanHold(request.date))
        return IsoDate(request.date) + " is no date a contact can have: its year must be 1969 to 2068, the years "
               "Last Sent holds";
    if (today < request.date)
        return ShortDate(request.date) + " is after today: a contact is recorded once it is made";
    return std::nullopt;
}

// "Activity 12/25/26: job fair, Hynes Center" and the like: a contact
// as the command tells it.
std::string Described(const Contact& contact) {
    std::string text = std::string(MethodName(contact.method)) + " " + ShortDate(contact.date);
    if (!contact.shop.name.empty())
        text += ", " + contact.shop.state + " " + TerminalText(Cp437ToUtf8(contact.shop.name)) +
                (contact.city.empty() ? "" : ", " + TerminalText(Cp437ToUtf8(contact.city)));
    if (!contact.note.empty()) text += ": " + TerminalText(Cp437ToUtf8(contact.note));
    return text;
}

// --undo: the newest contact line taken back and printed.
int TakeBack(FileIo& io, const ContactOptions& options, std::ostream& out, std::ostream& err, const PauseFor& pause) {
    WaitForOtherCopy waiter(options.noWait, err, pause);
    const TakenBack taken = TakeBackNewestContact(io, &waiter);
    switch (taken.outcome) {
        case CorrectionOutcome::Done:
            out << "Contact removed: " << Described(*taken.contact) << "\n";
            return kDone;
        case CorrectionOutcome::GaveUp:
            waiter.TellGaveUp("nothing removed");
            return kFailed;
        case CorrectionOutcome::NotOurs:
            err << "vocatrek: " << kHistoryFile << " is not a contact history: its first line is not the header\n";
            return kFailed;
        default:
            err << "vocatrek: no contact recorded: nothing to take back\n";
            return kFailed;
    }
}

// An activity that names no shop, appended on its own.
int RecordActivity(FileIo& io, const ContactOptions& options, const CalendarDate& date, std::ostream& out,
                   std::ostream& err, const PauseFor& pause) {
    WaitForOtherCopy waiter(options.noWait, err, pause);
    const Contact activity = ActivityContact(date, options.note, options.details);
    if (AppendContact(io, activity, &waiter) == HistoryOutcome::GaveUp) {
        waiter.TellGaveUp("nothing recorded");
        return kFailed;
    }
    out << "Contact recorded: " << Described(activity) << "\n";
    return kDone;
}

// The shops of the state file holding the text, read without a lock:
// each is found again by its bytes when it is recorded. None, told, when
// the file was passed over.
std::optional<std::vector<Candidate>> ShopsHolding(FileIo& io, const ContactRequest& request, std::ostream& err) {
    std::vector<Candidate> found;
    StateFileReader reader(io, err);
    // The text folded once for the whole file, not once a record.
    const ShopSearch search(request.wanted.bytes);
    const StateFileWalk walk =
        reader.Walk(request.stateFile, [&](std::int32_t first, std::span<const RecordBytes> records) {
            for (std::size_t r = search.NextFound(records, 0); r < records.size();
                 r = search.NextFound(records, r + 1)) {
                const std::int64_t number = first + static_cast<std::int64_t>(r);
                // Past the 32767th record no shop can be changed.
                if (number > kMaxRecords) break;
                found.push_back({static_cast<std::int16_t>(number), records[r]});
            }
        });
    // The reader has said why in one line (a file read whole whose close
    // failed too): nothing is recorded on a file in doubt.
    if (walk == StateFileWalk::PassedOver || reader.passedOver()) return std::nullopt;
    return found;
}

// The one shop, or the refusal told: none found, or several (listed on out).
std::optional<Candidate> TheOneShop(const std::vector<Candidate>& found, const ContactRequest& request,
                                    const std::string& text, std::ostream& out, std::ostream& err) {
    const std::string code(request.state.code());
    if (found.empty()) {
        err << "vocatrek: nothing recorded: no shop of " << code << " holds \"" << text << "\"\n";
        return std::nullopt;
    }
    if (found.size() > 1) {
        std::string list;
        for (const Candidate& c : found)
            list += code + '\t' + std::to_string(c.number) + '\t' + Shown(c.bytes, Field::Name) + '\t' +
                    Shown(c.bytes, Field::City) + '\t' + Shown(c.bytes, Field::Phone) + '\n';
        out << list;
        err << "vocatrek: nothing recorded: " << found.size() << " shops of " << code << " hold \"" << text
            << "\"; give a text only one of them holds\n";
        return std::nullopt;
    }
    return found.front();
}

// The line that says what was done, or the failure told on err: the
// exit status.
int SayWhatWasRecorded(const ContactsRecorded& recorded, const ContactOptions& options,
                       const ContactRequest& request, const Candidate& shop, std::ostream& out, std::ostream& err) {
    for (const StrayBytesKept& stray : recorded.stray)
        if (stray.bytes > 0) err << TerminalText("vocatrek: " + StrayBytesMessage(request.stateFile, stray)) << "\n";
    const std::string shopLine = ShopLine(request.state.code(), shop.bytes);
    if (recorded.vanished > 0) {
        // Found by its bytes under the lock, the shop was not there: the
        // line would name it as it no longer is.
        err << "vocatrek: nothing recorded: " << shopLine
            << " was changed or deleted by another copy of vocatrek meanwhile; look at it again\n";
        return kFailed;
    }
    if (recorded.resortFailed) {
        // The one line of a failure, though the contact and its Last Sent
        // are on the disk: only the order of the state file is behind.
        err << TerminalText(recorded.resortFailed->Message()) << " (the contact is recorded and its Last Sent saved)\n";
        return kFailed;
    }
    const std::string what = std::string(MethodName(options.method)) + " " + ShortDate(request.date);
    std::string line = (recorded.alreadyRecorded > 0 ? "Contact recorded already: " : "Contact recorded: ") + what +
                       ", " + shopLine;
    if (SendsResume(options.method)) {
        if (recorded.lastSentSet > 0)
            line += "; Last Sent set to " + ShortDate(request.date);
        else
            line += "; Last Sent stays " + LastSentText(shop.bytes);
    }
    out << line << "\n";
    return kDone;
}

}  // namespace

int RunContact(FileIo& io, const ContactOptions& options, const CalendarDate& today, std::ostream& out,
               std::ostream& err, const PauseFor& pause) {
    if (options.undo) return TakeBack(io, options, out, err, pause);
    const int row = FindStateByCode(options.state).value_or(0);
    const ContactRequest request{kStateTable[static_cast<std::size_t>(row)],
                                 std::string(kStateTable[static_cast<std::size_t>(row)].file),
                                 Utf8ToCp437Strict(options.text), options.date.value_or(today)};
    if (const auto refusal = RefusalOf(request, today)) {
        err << "vocatrek: nothing recorded: " << *refusal << "\n";
        return kFailed;
    }
    if (options.state.empty()) return RecordActivity(io, options, request.date, out, err, pause);
    const std::optional<std::vector<Candidate>> found = ShopsHolding(io, request, err);
    if (!found) return kFailed;
    const std::optional<Candidate> shop = TheOneShop(*found, request, TerminalText(options.text), out, err);
    if (!shop) return kFailed;

    const ContactedShop contacted{request.stateFile, shop->number, shop->bytes};
    WaitForOtherCopy waiter(options.noWait, err, pause);
    const ContactsRecorded recorded =
        RecordContacts(io, {&contacted, 1}, request.date, options.method, options.note, &waiter, options.details);
    if (recorded.outcome == RecordingOutcome::GaveUp) {
        waiter.TellGaveUp("nothing recorded");
        return kFailed;
    }
    return SayWhatWasRecorded(recorded, options, request, *shop, out, err);
}

// The command line of contact.

namespace {

// A method by its name, in any case ("e-mail" is E-mail).
std::optional<ContactMethod> MethodInAnyCase(std::string_view name) {
    for (const ContactMethod method : kContactMethods)
        if (SameLetters(MethodName(method), name)) return method;
    return std::nullopt;
}

// A result by its name, in any case ("no opening" is No opening).
std::optional<ContactResult> ResultInAnyCase(std::string_view name) {
    for (const ContactResult result : kContactResults)
        if (SameLetters(ResultName(result), name)) return result;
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

// Several results are two words ("No opening"), which bash's word
// completion would split: nothing is offered.
ValueRule Result() {
    return {.typeName = "R",
            .problem = [](const std::string& option, const std::string& result) -> std::optional<std::string> {
                if (ResultInAnyCase(result)) return std::nullopt;
                return option + ": \"" + result + "\" is not a result: " + ResultList();
            },
            .completion = {}};
}

struct ContactLine final : ParsedOptions<ContactOptions> {
    std::string method = "Mail", date, note, position, result, reference, person, next;
    std::vector<std::string> words;

    std::optional<std::string> Complete() override {
        options.method = MethodInAnyCase(method).value_or(ContactMethod::Mail);
        if (!date.empty()) options.date = ParseTypedDate(date);
        if (!next.empty()) options.details.next = ParseTypedDate(next);
        options.details.result = ResultInAnyCase(result).value_or(ContactResult::None);
        options.text = JoinedWords(words);
        if (options.undo)
            return options.state.empty()
                       ? std::nullopt
                       : std::optional<std::string>("--undo takes back the newest contact: it takes no XX TEXT");
        // An activity may name no shop; any other contact names one.
        if (options.state.empty() && options.method != ContactMethod::Activity) return "XX and TEXT name the shop";
        if (!options.state.empty() && options.text.find_first_not_of(' ') == std::string::npos) return "TEXT is empty";
        const std::tuple<const char*, const std::string&, std::size_t, std::string&> given[] = {
            {"--note", note, kNoteLength, options.note},
            {"--position", position, kPositionLength, options.details.position},
            {"--reference", reference, kReferenceLength, options.details.reference},
            {"--person", person, kPersonLength, options.details.person}};
        for (const auto& [option, utf8, length, text] : given)
            if (auto problem = CodePageTextProblem(option, utf8, length, text)) return problem;
        return std::nullopt;
    }

    int Run(const CommandContext& context) const override {
        return RunContact(context.io, options, context.today, context.out, context.err);
    }
};

std::unique_ptr<ParsedCommand> AddContactOptions(CommandOptions& command) {
    auto line = std::make_unique<ContactLine>();
    CLI::App& parser = command.parser();
    command.Keeping(parser.add_option("--method", line->method,
                                      "Mail (the default), Fax, E-mail, Phone, Visit, Interview, Online, Activity, Other"),
                    Method());
    command.Keeping(parser.add_option("--date", line->date, "the day of the contact (default: today)"), Date());
    command.Keeping(parser.add_option("--note", line->note, "a note of up to 40 characters"), AnyText("NOTE"));
    command.Keeping(parser.add_option("--position", line->position, "the job or kind of work applied for (up to 40)"),
                    AnyText("P"));
    command.Keeping(parser.add_option("--result", line->result, "what came of it: " + ResultList()), Result());
    command.Keeping(
        parser.add_option("--reference", line->reference, "a job number, posting address or e-mail (up to 80)"),
        AnyText("REF"));
    command.Keeping(
        parser.add_option("--person", line->person, "who was contacted, with title (default: the shop's Attention)"),
        AnyText("NAME"));
    command.Keeping(parser.add_option("--next", line->next, "the date of the next step agreed"), Date());
    parser.add_flag("--undo", line->options.undo, "remove the newest contact recorded, and print it");
    parser.add_flag("--no-wait", line->options.noWait, "fail at once when another copy of vocatrek is writing");
    command.Keeping(parser.add_option("XX", line->options.state, "the code of the shop's state file (none for an "
                                                                  "activity or --undo)"),
                    StateCode());
    command.Keeping(parser.add_option("TEXT", line->words, "the text, as find takes it; several words are one phrase"),
                    AnyText(""));
    return line;
}

}  // namespace

const Command kContactCommand{
    .name = "contact",
    .summary = "record a contact with the one shop that holds a text, or take back the newest",
    .addOptions = AddContactOptions,
};

}  // namespace vocatrek::cli
