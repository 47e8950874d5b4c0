#include "cli/commands/PrintCommand.h"

#include <unistd.h>

#include <optional>
#include <ostream>

#include "cli/CommandOptions.h"
#include "cli/output/PdfDelivery.h"
#include "cli/reading/ShopSelection.h"
#include "platform/printer/CupsPrinter.h"
#include "store/files/WholeFile.h"
#include "store/history/ContactHistory.h"
#include "store/history/RecordContacts.h"
#include "store/records/StateFile.h"
#include "store/records/StateTable.h"
#include "store/settings/SettingsFile.h"
#include "text/AsciiCase.h"
#include "text/Cp437.h"
#include "text/TerminalText.h"
#include "text/WholeNumber.h"
#include "text/Words.h"

namespace vocatrek::cli {

namespace {

// A template is a page or two of text; a file larger than this is not one.
constexpr std::size_t kMostTemplateBytes = std::size_t{1} << 20;

void Tell(std::ostream& err, const std::string& line) { err << TerminalText("vocatrek: " + line) << "\n"; }

// The settings, or none when they cannot be read (told on err).
std::optional<SettingValues> Settings(FileIo& io, const CommandContext& context) {
    const SettingsPlace place = FindSettingsPlace(context.getenv);
    // Without a place there are no settings: everything is given or taken
    // by default.
    if (!place.problem.empty()) return SettingValues{};
    const SettingsRead read = ReadSettings(io, place.file);
    if (!read.refusal.empty()) {
        context.err << TerminalText(read.refusal) << "\n";
        return std::nullopt;
    }
    for (const std::string& problem : read.problems) Tell(context.err, problem);
    return read.values;
}

const std::string& GivenOr(const std::string& given, const SettingValues& settings, SettingKey key) {
    return given.empty() ? settings[key] : given;
}

MailingAddress AddressOf(const RecordBytes& shop) {
    return AddressFromStored({FieldBytes(shop, Field::Name), FieldBytes(shop, Field::Attention),
                              FieldBytes(shop, Field::Address), FieldBytes(shop, Field::City),
                              FieldBytes(shop, Field::State), FieldBytes(shop, Field::Zip),
                              FieldBytes(shop, Field::Phone)});
}

std::string DataDirectoryPath(const CommandContext& context) {
    if (!context.dataDirectory.empty()) return context.dataDirectory;
    char cwd[4096];
    return ::getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) : std::string(".");
}

PdfPlace PlaceOf(const PrintOptions& options, const CommandContext& context) {
    if (!options.outputFile.empty())
        return {.kind = PdfPlace::Kind::File, .path = options.outputFile, .shown = options.outputShown};
    std::optional<std::string> destination;
    if (!options.destination.empty()) destination = options.destination;
    if (!destination) destination = PrintDestinationFrom(context.getenv);
    if (destination)
        return {.kind = PdfPlace::Kind::Printer, .path = *destination, .shown = *destination};
    const std::string file(DataDirectoryFile(options.kind));
    return {.kind = PdfPlace::Kind::File, .path = file, .shown = DataDirectoryPath(context) + "/" + file};
}

// The template's parse, or the exit status of a refusal told on err.
struct LetterRead {
    TemplateParse parse;
    std::optional<int> refused;
};

LetterRead ReadLetter(FileIo& io, const std::string& path, const std::string& shown, std::ostream& err) {
    LetterRead letter;
    const WholeFile file = ReadWholeFile(io, path, kMostTemplateBytes, Links::Followed);
    if (file.outcome != WholeFileOutcome::Read) {
        Tell(err, "nothing printed: " + WhyNotRead(shown, file, kMostTemplateBytes));
        letter.refused = kFailed;
        return letter;
    }
    letter.parse = ParseLetterTemplate(file.bytes);
    if (letter.parse.problem) {
        Tell(err, "nothing printed: " + DescribeTemplateProblem(shown, *letter.parse.problem));
        letter.refused = kWrongUsage;
    }
    return letter;
}

// "printed 38 labels on 2 sheets to labels.pdf; 2 shops have no address"
std::string Summary(const PdfPrint& print, const PdfOutcome& outcome, int shops, int withoutAddress,
                    const std::string& shown) {
    std::string line = "printed " + PrintedCount(print.kind, outcome, static_cast<std::size_t>(shops)) + " to " + shown;
    if (outcome.belowMinimum > 0)
        line += "; " + std::to_string(outcome.belowMinimum) + " set in smaller type than usual to fit";
    if (withoutAddress > 0)
        line += "; " + Counted(withoutAddress, "shop") + " " + std::string(ByCount(withoutAddress, "has", "have")) +
                " no address";
    return line;
}

// Why nothing was chosen, or nothing of it could be printed.
std::string NothingToPrint(const PrintOptions& options, std::size_t chosen) {
    if (chosen == 1) return "nothing printed: the shop chosen has no address";
    if (chosen > 1) return "nothing printed: none of the " + Counted(chosen, "shop") + " chosen has an address";
    if (options.dueDays) return "nothing printed: no shop is due after " + Counted(*options.dueDays, "day");
    if (options.find) return "nothing printed: no shop holds \"" + *options.find + "\"";
    return "nothing printed: there is no shop in the state files chosen";
}

// Each shop printed for recorded as a Mail contact today.
int Record(FileIo& io, const std::vector<ChosenShop>& printed, const CommandContext& context, const PrintOptions& options,
           const PauseFor& pause) {
    std::vector<ContactedShop> shops;
    for (const ChosenShop& shop : printed)
        // Past the 32767th record no shop can be changed.
        if (shop.number <= kMaxRecords)
            shops.push_back({std::string(kStateTable[static_cast<std::size_t>(shop.stateRow)].file),
                             static_cast<std::int16_t>(shop.number), shop.bytes});
    WaitForOtherCopy waiter(options.noWait, context.err, pause);
    const ContactsRecorded recorded = RecordContacts(io, shops, context.today, ContactMethod::Mail, "", &waiter,
                                                     {.position = options.positionRecorded, .result = ContactResult::None,
                                                      .reference = {}, .person = {}, .next = std::nullopt});
    if (recorded.outcome == RecordingOutcome::GaveUp) {
        Tell(context.err, "another copy of vocatrek is working in " + waiter.directory() +
                              ": printed, but nothing recorded");
        return kFailed;
    }
    for (std::size_t k = 0; k < recorded.stray.size() && k < recorded.resorted.size(); ++k)
        if (recorded.stray[k].bytes > 0) Tell(context.err, StrayBytesMessage(recorded.resorted[k], recorded.stray[k]));
    context.out << TerminalText(Cp437ToUtf8(RecordedNote(recorded, ContactMethod::Mail, context.today))) << "\n";
    if (recorded.resortFailed) {
        context.err << TerminalText(recorded.resortFailed->Message())
                    << " (the contacts are recorded and their Last Sent saved)\n";
        return kFailed;
    }
    return kDone;
}

// The print's own refusals, each told on err: labels past the sheet's
// last, envelopes without a return address; for letters the template
// read, which the print points into.
std::optional<int> ReadyLabels(const PrintOptions& options, PdfPrint& print, std::ostream& err) {
    print.labels.start = options.start;
    if (options.start <= LabelsPerSheet(print.labels.sheet)) return std::nullopt;
    Tell(err, "nothing printed: --start: a " + std::string(print.labels.sheet.name) + " sheet has labels 1 to " +
                  std::to_string(LabelsPerSheet(print.labels.sheet)));
    return kWrongUsage;
}

std::optional<int> ReadyEnvelopes(const PdfPrint& print, std::ostream& err) {
    if (!print.envelopes.returnAddress.empty()) return std::nullopt;
    Tell(err, "nothing printed: no return address set: vocatrek set return-address \"NAME\\nSTREET\\nCITY\"");
    return kWrongUsage;
}

// Pre: letter outlives print, which points into it.
std::optional<int> ReadyLetters(FileIo& io, const PrintOptions& options, const CommandContext& context,
                                const SettingValues& settings, PdfPrint& print, LetterRead& letter) {
    const std::string& path = options.letterTemplate.empty() ? settings[SettingKey::Letter] : options.letterTemplate;
    if (path.empty()) {
        Tell(context.err, "nothing printed: no letter template: give --template FILE or vocatrek set letter FILE");
        return kWrongUsage;
    }
    const std::string& shown = options.letterTemplate.empty() ? path : options.letterShown;
    letter = ReadLetter(io, path, shown, context.err);
    if (letter.refused) return letter.refused;
    print.letter = &letter.parse.letter;
    print.date = Civil(context.today);
    print.position = options.position;
    return std::nullopt;
}

std::optional<int> ReadyKind(FileIo& io, const PrintOptions& options, const CommandContext& context,
                             const SettingValues& settings, PdfPrint& print, LetterRead& letter) {
    switch (options.kind) {
        case PrintKind::Labels: return ReadyLabels(options, print, context.err);
        case PrintKind::Envelopes: return ReadyEnvelopes(print, context.err);
        case PrintKind::Letters: return ReadyLetters(io, options, context, settings, print, letter);
    }
    return std::nullopt;
}

// The choice of shops the options make; none when the text of --find
// cannot be looked for (told on err).
std::optional<ShopChoice> ChoiceOf(const PrintOptions& options, std::ostream& err) {
    ShopChoice choice{.states = options.states, .dueDays = options.dueDays, .text = std::nullopt};
    if (!options.find) return choice;
    const Cp437Conversion text = Utf8ToCp437Strict(*options.find);
    // No field can hold what the code page lacks.
    if (text.problem != Cp437Problem::None) {
        Tell(err, "nothing printed: the text holds " + DescribeProblem(text));
        return std::nullopt;
    }
    choice.text = text.bytes;
    return choice;
}

// The shops chosen, and of them those the kind prints for (the others
// have no address it can use), each with its address.
struct ShopsToPrint {
    std::size_t chosen = 0;
    std::vector<ChosenShop> printed;
    std::vector<MailingAddress> addresses;  // of each printed
};

ShopsToPrint ChooseShopsToPrint(FileIo& io, StateFileReader& reader, const ShopChoice& choice,
                                const PrintOptions& options, const CalendarDate& today) {
    // Due as `due` has it: the history's contacts count beside Last Sent.
    std::optional<LastContacts> contacts;
    if (choice.dueDays) contacts.emplace(io);
    const std::vector<ChosenShop> chosen = ChooseShops(reader, choice, today, contacts ? &*contacts : nullptr);
    ShopsToPrint shops;
    shops.chosen = chosen.size();
    for (const ChosenShop& shop : chosen) {
        MailingAddress address = AddressOf(shop.bytes);
        if (!PrintedFor(options.kind, address)) continue;
        shops.printed.push_back(shop);
        shops.addresses.push_back(std::move(address));
    }
    return shops;
}

// The PDF written and delivered to its place; none when it was not
// (told on err).
std::optional<PdfOutcome> DeliverPrint(FileIo& io, const PdfPrint& print, const std::vector<MailingAddress>& addresses,
                                       const PdfPlace& place, std::ostream& err) {
    const DocumentJob job{.title = PrintTitle(print),
                          .media = std::string(MediaName(PrintPageSize(print)).value_or(""))};
    const PdfDelivered delivered = DeliverPdf(
        io, place, job, [&](const PdfSink& sink) { return WritePrint(print, addresses, sink); });
    switch (delivered.way) {
        case PdfDelivered::Way::Delivered: return delivered.outcome;
        case PdfDelivered::Way::RunFailed: Tell(err, "nothing printed: " + delivered.outcome.message); break;
        // As the other printouts of the command line say it.
        case PdfDelivered::Way::NotReady:
            Tell(err, "cannot print to " + place.shown + ": Printer NOT Ready !!!");
            break;
        case PdfDelivered::Way::Refused:
            Tell(err, "cannot print to " + place.shown + ": the print spooler did not take the job");
            break;
    }
    return std::nullopt;
}

}  // namespace

int RunPrint(FileIo& io, const PrintOptions& options, const CommandContext& context, const PauseFor& pause) {
    const std::optional<SettingValues> settings = Settings(io, context);
    if (!settings) return kFailed;
    PdfPrint print = PrintNamed(options.kind, {.sheet = GivenOr(options.sheet, *settings, SettingKey::Sheet),
                                               .envelope = GivenOr(options.envelope, *settings, SettingKey::Envelope),
                                               .paper = GivenOr(options.paper, *settings, SettingKey::Paper),
                                               .returnAddress = (*settings)[SettingKey::ReturnAddress]});
    LetterRead letter;
    if (const std::optional<int> refused = ReadyKind(io, options, context, *settings, print, letter)) return *refused;
    const std::optional<ShopChoice> choice = ChoiceOf(options, context.err);
    if (!choice) return kFailed;
    StateFileReader reader(io, context.err);
    const ShopsToPrint shops = ChooseShopsToPrint(io, reader, *choice, options, context.today);
    if (shops.printed.empty()) {
        Tell(context.err, NothingToPrint(options, shops.chosen));
        return kFailed;
    }
    const PdfPlace place = PlaceOf(options, context);
    const std::optional<PdfOutcome> outcome = DeliverPrint(io, print, shops.addresses, place, context.err);
    if (!outcome) return kFailed;
    const int withoutAddress = static_cast<int>(shops.chosen - shops.printed.size());
    context.out << TerminalText(Summary(print, *outcome, static_cast<int>(shops.printed.size()), withoutAddress,
                                        place.shown))
                << "\n";
    const int recorded = options.record ? Record(io, shops.printed, context, options, pause) : kDone;
    return recorded != kDone || reader.passedOver() ? kFailed : kDone;
}

// The command line of print.

namespace {

// A name of a table the PDF layer looks up in any case (a sheet, an
// envelope, a paper), refused with the table's names.
ValueRule NameOf(const std::string& what, std::vector<std::string> names, bool (*known)(const std::string&)) {
    std::string typeName;
    for (const std::string& name : names) typeName += (typeName.empty() ? "" : "|") + name;
    std::string listed;
    for (const std::string& name : names) listed += (listed.empty() ? "" : ", ") + name;
    return {.typeName = typeName,
            .problem = [what, listed, known](const std::string& option,
                                             const std::string& value) -> std::optional<std::string> {
                if (known(value)) return std::nullopt;
                return option + ": \"" + value + "\" is no " + what + ": " + listed;
            },
            .completion = {.kind = Completion::Kind::Words, .words = std::move(names)}};
}

std::vector<std::string> SheetNames() {
    std::vector<std::string> names;
    for (const LabelSheet& sheet : LabelSheets()) names.emplace_back(sheet.name);
    return names;
}

std::vector<std::string> EnvelopeNamesListed() {
    std::vector<std::string> names;
    for (const Envelope& envelope : Envelopes()) names.emplace_back(envelope.name);
    return names;
}

bool KnownSheet(const std::string& name) { return FindLabelSheet(name).has_value(); }
bool KnownEnvelope(const std::string& name) { return FindEnvelope(name).has_value(); }
// The two papers the settings take.
bool KnownPaper(const std::string& name) { return SameLetters(name, "letter") || SameLetters(name, "a4"); }

constexpr int kMostStart = 99;

ValueRule StartLabel() {
    return {.typeName = "N",
            .problem = [](const std::string& option, const std::string& value) -> std::optional<std::string> {
                const std::optional<int> start = WholeNumber(value, kMostStart);
                if (start && *start >= 1) return std::nullopt;
                return option + " takes the number of a label, 1 or more; \"" + value + "\" is not one";
            },
            .completion = {}};
}

struct PrintLine final : ParsedOptions<PrintOptions> {
    std::string kind, due, find;
    const CLI::Option* dueOption = nullptr;
    const CLI::Option* findOption = nullptr;
    const CLI::Option* startOption = nullptr;

    std::optional<std::string> Complete() override {
        options.kind = kind == "envelopes" ? PrintKind::Envelopes
                       : kind == "letters" ? PrintKind::Letters
                                           : PrintKind::Labels;
        if (dueOption->count() > 0) options.dueDays = WholeNumber(due, kMostDays);
        if (findOption->count() > 0) {
            options.find = find;
            if (find.find_first_not_of(' ') == std::string::npos) return "--find: the text is empty";
        }
        if (options.dueDays && options.find) return "give --due or --find, not both";
        if (!options.outputFile.empty() && !options.destination.empty()) return "give -o FILE or -P DEST, not both";
        if (!options.destination.empty() && !IsValidPrintDestination(options.destination))
            return "-P: \"" + options.destination + "\" is no name of a print destination";
        const bool labels = options.kind == PrintKind::Labels, envelopes = options.kind == PrintKind::Envelopes,
                   letters = options.kind == PrintKind::Letters;
        if (!labels && (!options.sheet.empty() || startOption->count() > 0)) return "--sheet and --start are for labels";
        if (!envelopes && !options.envelope.empty()) return "--envelope is for envelopes";
        if (!letters && !options.letterTemplate.empty()) return "--template is for letters";
        if (!letters && !options.record && !options.position.empty())
            return "--position is for letters, and for the contacts of --record";
        // The position a contact holds; a letter takes any text.
        if (options.record && !options.position.empty())
            return CodePageTextProblem("--position", options.position, kPositionLength, options.positionRecorded);
        return std::nullopt;
    }

    int Run(const CommandContext& context) const override {
        PrintOptions given = options;
        given.outputShown = options.outputFile;
        given.outputFile = context.FromStartDirectory(options.outputFile);
        given.letterShown = options.letterTemplate;
        given.letterTemplate = context.FromStartDirectory(options.letterTemplate);
        return RunPrint(context.io, given, context);
    }
};

std::unique_ptr<ParsedCommand> AddPrintOptions(CommandOptions& command) {
    auto line = std::make_unique<PrintLine>();
    CLI::App& parser = command.parser();
    PrintOptions& options = line->options;
    command.Keeping(parser.add_option("KIND", line->kind, "labels, envelopes or letters"),
                    OneOf("kind of print", {"labels", "envelopes", "letters"}))
        ->required();
    command.States(options.states, "only the shops of this state file (repeatable)");
    line->dueOption = command.Keeping(
        parser.add_option("--due", line->due, "only the shops due: more than N days since the last contact (a résumé or any other)"), Days());
    line->findOption = command.Keeping(parser.add_option("--find", line->find, "only the shops that hold TEXT"),
                                       AnyText("TEXT"));
    command.Keeping(parser.add_option("-o,--output", options.outputFile,
                                      "write the PDF to FILE (replaced only when complete)"),
                    AnyFile("FILE.pdf"));
    command.Keeping(parser.add_option("-P,--printer", options.destination,
                                      "send it to the print destination DEST (default: LPDEST, PRINTER; none: "
                                      "the data directory's LABELS.PDF, ENVELOPES.PDF or LETTERS.PDF)"),
                    AnyText("DEST"));
    parser.add_flag("--record", options.record, "record each shop printed for as a Mail contact today");
    parser.add_flag("--no-wait", options.noWait, "with --record: fail at once when another copy of vocatrek is writing");
    command.Keeping(parser.add_option("--sheet", options.sheet,
                                      "labels: the label sheet (default: the setting sheet, else 5160 on Letter "
                                      "paper, L7160 on A4)"),
                    NameOf("label sheet", SheetNames(), KnownSheet));
    line->startOption = command.Keeping(
        parser.add_option("--start", options.start, "labels: begin at label N of the first sheet (1)"), StartLabel());
    command.Keeping(parser.add_option("--envelope", options.envelope,
                                      "envelopes: the envelope (default: the setting envelope, else 10 on Letter "
                                      "paper, DL on A4)"),
                    NameOf("envelope", EnvelopeNamesListed(), KnownEnvelope));
    command.Keeping(parser.add_option("--template", options.letterTemplate,
                                      "letters: the template (default: the setting letter)"),
                    AnyFile("FILE"));
    command.Keeping(parser.add_option("--position", options.position,
                                      "the position applied for: a letter's {Position}, and with --record the "
                                      "contacts' (up to 40 characters)"),
                    AnyText("TEXT"));
    command.Keeping(parser.add_option("--paper", options.paper,
                                      "the paper of letters, and what the sheet and envelope default to (default: "
                                      "the setting paper, else the system's)"),
                    NameOf("paper", {"letter", "a4"}, KnownPaper));
    return line;
}

}  // namespace

const Command kPrintCommand{
    .name = "print",
    .summary = "print the shops on label sheets, envelopes or cover letters (PDF)",
    .addOptions = AddPrintOptions,
    .data = DataDirectoryUse::Entered,
    .operands = "labels|envelopes|letters",
};

}  // namespace vocatrek::cli
