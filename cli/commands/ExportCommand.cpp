#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>
#include <ostream>

#include "cli/commands/ExportCommand.h"

#include "cli/CommandOptions.h"
#include "cli/calendar/CalendarExport.h"
#include "cli/csv/CsvColumns.h"
#include "cli/csv/CsvExport.h"
#include "cli/output/OutputBuffer.h"
#include "cli/reading/OrderedStateWork.h"
#include "cli/reading/StateFiles.h"
#include "cli/vcard/VcardBlocks.h"
#include "cli/vcard/VcardExport.h"
#include "cli/vcard/VdirExport.h"
#include "cli/xlsx/XlsxExport.h"
#include "store/files/OutputFile.h"
#include "store/records/ShopIds.h"
#include "store/records/ShopTwins.h"
#include "store/records/StateTable.h"
#include "store/settings/SettingsFile.h"
#include "text/TerminalText.h"

namespace vocatrek::cli {

namespace {

bool ToStandardOutput(const ExportOptions& options) {
    return options.outputFile.empty() || options.outputFile == "-";
}

// Whether a record is a row of the export: deleted shops only when asked
// for.
bool Exported(const ExportOptions& options, const RecordBytes& record) {
    return options.includeDeleted || !MarkedDeleted(record);
}

// Every shop of the chosen states in state-list order, handed to row.
template <typename Row>
void EachShop(StateFileReader& reader, const ExportOptions& options, Row row) {
    for (const int state : SelectedStates(options.states)) {
        const StateRow& entry = kStateTable[static_cast<std::size_t>(state)];
        reader.Walk(std::string(entry.file), [&](std::int32_t, std::span<const RecordBytes> records) {
            for (const RecordBytes& record : records)
                if (Exported(options, record)) row(entry.code(), record);
        });
    }
}

// CSV rows are made by several threads, a block of records at a time,
// and written in order. Each row's Id is made with the row, as the first
// of its Name and Zip; the twins among them are told in order, as the
// cards' UIDs number them, by 64 bits of those Ids, which the block's
// bytes carry before its rows. A block that holds a twin is written again
// with the twins' numbers.

// The block's twin heads, then its rows with the first Ids. Called on
// the threads: it reads only the block and the options.
char* FormatCsvBlock(const ExportOptions& options, const StateBlock& block, char* at) {
    const std::string_view code = kStateTable[static_cast<std::size_t>(block.stateRow)].code();
    char* head = at;
    at += sizeof(std::uint64_t) * static_cast<std::size_t>(std::count_if(
                                      block.records.begin(), block.records.end(),
                                      [&options](const RecordBytes& record) { return Exported(options, record); }));
    char id[kShopIdLength];
    for (const RecordBytes& record : block.records) {
        if (!Exported(options, record)) continue;
        const Uuid first = ShopUuid(code, record);
        const std::uint64_t twinHead = TwinHead(first);
        std::memcpy(head, &twinHead, sizeof twinHead);
        head += sizeof twinHead;
        WriteShopId(id, first);
        at = WriteCsvRow(at, code, record, {id, kShopIdLength});
    }
    return at;
}

// What the writing of the rows keeps from block to block, in order: the
// twins seen so far, and the room of a block's numbers and its rows made
// again, kept for the next.
struct CsvEmit {
    const ExportOptions& options;
    OutputBuffer& out;
    ShopTwins twins;
    std::vector<int> numbers;  // of each exported record of the block: its twin number
    std::string again;
};

// Each exported record's twin number from the heads the bytes begin
// with; whether any is a twin.
bool NumberTwins(CsvEmit& emit, std::string_view code, const StateBlock& block, std::string_view bytes) {
    emit.numbers.clear();
    bool twin = false;
    for (const RecordBytes& record : block.records) {
        if (!Exported(emit.options, record)) continue;
        std::uint64_t head = 0;
        std::memcpy(&head, bytes.data() + sizeof head * emit.numbers.size(), sizeof head);
        emit.numbers.push_back(emit.twins.Next(code, head));
        twin = twin || emit.numbers.back() > 1;
    }
    return twin;
}

// The block's rows made again with the Ids of their twin numbers.
void WriteNumberedRows(CsvEmit& emit, std::string_view code, const StateBlock& block) {
    emit.again.resize(emit.numbers.size() * kMaxCsvRowBytes);
    char* at = emit.again.data();
    char id[kShopIdLength];
    std::size_t k = 0;
    for (const RecordBytes& record : block.records) {
        if (!Exported(emit.options, record)) continue;
        WriteShopId(id, ShopUuid(code, record, emit.numbers[k++]));
        at = WriteCsvRow(at, code, record, {id, kShopIdLength});
    }
    emit.out.Append(std::string_view(emit.again.data(), static_cast<std::size_t>(at - emit.again.data())));
}

void EmitCsvBlock(CsvEmit& emit, const StateBlock& block, std::string_view bytes) {
    const std::string_view code = kStateTable[static_cast<std::size_t>(block.stateRow)].code();
    const bool twin = NumberTwins(emit, code, block, bytes);
    bytes.remove_prefix(sizeof(std::uint64_t) * emit.numbers.size());
    if (!twin) {
        emit.out.Append(bytes);
        return;
    }
    WriteNumberedRows(emit, code, block);
}

void WriteCsv(StateFileReader& reader, const ExportOptions& options, const StateWorkShape& shape, OutputBuffer& out) {
    if (options.byteOrderMark) out.Append(kUtf8ByteOrderMark);
    std::string header;
    AppendCsvHeader(header);
    out.Append(header);
    CsvEmit emit{.options = options, .out = out, .twins = {}, .numbers = {}, .again = {}};
    const StateWork rows{
        .bytesPerRecord = sizeof(std::uint64_t) + kMaxCsvRowBytes,
        .format = [&options](const StateBlock& block, char* at) { return FormatCsvBlock(options, block, at); },
        .emit = [&emit](const StateBlock& block, std::string_view bytes) { EmitCsvBlock(emit, block, bytes); }};
    const std::vector<int> states = SelectedStates(options.states);
    WalkStatesInOrder(reader, states, rows, shape);
}

void WriteVcards(StateFileReader& reader, const ExportOptions& options, const StateWorkShape& shape,
                 OutputBuffer& out) {
    // Cards by several threads, their UUIDs handed out in order.
    ShopIds uuids;
    const StateWork cards{
        .bytesPerRecord = VcardBlockBytesPerRecord(),
        .format = [&options](const StateBlock& block,
                             char* at) { return WriteVcardBlock(block, options.includeDeleted, at); },
        .emit = [&](const StateBlock& block, std::string_view bytes) { EmitVcardBlock(block, bytes, uuids, out); }};
    WalkStatesInOrder(reader, SelectedStates(options.states), cards, shape);
}

void WriteText(StateFileReader& reader, const ExportOptions& options, const StateWorkShape& shape, OutputBuffer& out) {
    if (options.format == ExportFormat::Csv) WriteCsv(reader, options, shape, out);
    else WriteVcards(reader, options, shape, out);
    out.Flush();
}

}  // namespace

int RunExport(FileIo& io, const ExportOptions& options, std::ostream& out, std::ostream& err,
              const StateWorkShape& shape, const PauseFor& pause) {
    StateFileReader reader(io, err);
    bool cardPassedOver = false;
    if (options.format == ExportFormat::Vdir) {
        const VdirOptions vdirOptions{.dir = options.outputFile,
                                      .states = options.states,
                                      .includeDeleted = options.includeDeleted,
                                      .noWait = options.noWait,
                                      .takeNew = options.takeNew,
                                      .writtenAt = options.writtenAt};
        const VdirExported vdir = ExportVdir(io, reader, vdirOptions, out, err, pause);
        if (vdir == VdirExported::FolderBusy) return kFailed;
        cardPassedOver = vdir == VdirExported::CardPassedOver;
    } else if (options.format == ExportFormat::Xlsx) {
        OutputFile file(io, options.outputFile);
        XlsxWriter sheet(file.workName(), file.name());
        ShopIds uuids;
        EachShop(reader, options, [&](std::string_view code, const RecordBytes& record) {
            sheet.AddRow(code, record, UuidUrn(uuids.Assign(code, record)));
        });
        sheet.Close();
        file.Commit();
    } else if (ToStandardOutput(options)) {
        OutputBuffer buffer(out);
        WriteText(reader, options, shape, buffer);
    } else {
        OutputFile file(io, options.outputFile);
        OutputBuffer buffer(io, file.fd(), file.name());
        WriteText(reader, options, shape, buffer);
        file.Commit();
    }
    return reader.passedOver() || cardPassedOver ? kFailed : kDone;
}

// The command line of export.

namespace {

struct ExportLine final : ParsedOptions<ExportOptions> {
    std::string format = "csv", from, to;

    bool Calendar() const { return options.format == ExportFormat::Ics || options.format == ExportFormat::IcsVdir; }

    // The cards of a vdir go to their folder, and only its summary line
    // to standard output; every other format is written there as it is.
    CommandOutput Output() const override {
        return options.format == ExportFormat::Vdir ? CommandOutput::Text : CommandOutput::Data;
    }

    std::optional<std::string> Complete() override {
        options.format = format == "vcard"      ? ExportFormat::Vcard
                         : format == "vdir"     ? ExportFormat::Vdir
                         : format == "xlsx"     ? ExportFormat::Xlsx
                         : format == "ics"      ? ExportFormat::Ics
                         : format == "ics-vdir" ? ExportFormat::IcsVdir
                                                : ExportFormat::Csv;
        if (!from.empty()) options.from = ParseTypedDate(from);
        if (!to.empty()) options.to = ParseTypedDate(to);
        if (options.byteOrderMark && options.format != ExportFormat::Csv) return "--bom is for --format csv only";
        if (!Calendar() && (options.days || options.from || options.to))
            return "--days, --from and --to are for --format ics and ics-vdir only";
        if (Calendar() && options.includeDeleted) return "--include-deleted is no choice of a calendar";
        if (options.from && options.to && *options.to < *options.from)
            return "--from " + IsoDate(*options.from) + " is after --to " + IsoDate(*options.to);
        const std::string& output = options.outputFile;
        if (options.format == ExportFormat::Xlsx && (output.empty() || output == "-"))
            return "--format xlsx writes a file: give it with -o FILE.xlsx";
        if (options.format == ExportFormat::Vdir && (output.empty() || output == "-"))
            return "--format vdir writes a folder of cards: give it with -o DIR";
        if (options.format == ExportFormat::IcsVdir && (output.empty() || output == "-"))
            return "--format ics-vdir writes a folder of calendar items: give it with -o DIR";
        if (options.takeNew && options.format != ExportFormat::Vdir) return "--take-new is for --format vdir only";
        return std::nullopt;
    }

    int Run(const CommandContext& context) const override {
        ExportOptions given = options;
        given.outputFile = context.FromStartDirectory(given.outputFile);
        if (!Calendar()) {
            given.writtenAt = std::time(nullptr);
            return RunExport(context.io, given, context.out, context.err);
        }
        // The days of `due`: the setting's unless given.
        if (!given.days) given.days = SettingsInForce(context.io, context.getenv).followUpDays;
        return RunCalendarExport(context.io, given, {.today = context.today, .now = std::time(nullptr)}, context.out,
                                 context.err);
    }
};

std::unique_ptr<ParsedCommand> AddExportOptions(CommandOptions& command) {
    auto line = std::make_unique<ExportLine>();
    CLI::App& parser = command.parser();
    command.Keeping(parser.add_option("--format", line->format,
                                      "csv (the default), vcard, vdir (one card a file in -o DIR, kept in step "
                                      "both ways), xlsx (needs -o FILE), ics (the follow-ups and next steps as a "
                                      "calendar) or ics-vdir (one calendar item a file in -o DIR, kept in step)"),
                    OneOf("format of export", {"csv", "vcard", "vdir", "xlsx", "ics", "ics-vdir"}));
    command.States(line->options.states, "only this state file (repeatable)");
    parser.add_flag("--include-deleted", line->options.includeDeleted, "also the shops marked deleted");
    parser.add_flag("--bom", line->options.byteOrderMark, "begin the CSV with a UTF-8 byte-order mark");
    command.Keeping(parser.add_option("--days", line->options.days,
                                      "ics, ics-vdir: a shop is due more than N days after its last contact "
                                      "(default: the setting follow-up-days, else " +
                                          std::string(RowOf(SettingKey::FollowUpDays).byDefault) + ")"),
                    Days());
    command.Keeping(parser.add_option("--from", line->from,
                                      "ics, ics-vdir: only the items of this day on (a task's due day, an event's)"),
                    Date());
    command.Keeping(parser.add_option("--to", line->to, "ics, ics-vdir: only the items up to this day"), Date());
    parser.add_flag("--no-wait", line->options.noWait,
                    "fail at once when another copy of vocatrek is writing the folder of --format vdir or "
                    "ics-vdir, or changing the shops its cards take in or the contacts of the tasks done");
    parser.add_flag("--take-new", line->options.takeNew,
                    "--format vdir: the cards made elsewhere (without Vocatrek's mark) whose address names a state "
                    "become shops of it");
    command.Keeping(parser.add_option("-o,--output", line->options.outputFile,
                                      "write to FILE (replaced only when complete), not standard output (-); "
                                      "the folder of --format vdir or ics-vdir"),
                    AnyFile("FILE|DIR"));
    return line;
}

}  // namespace

const Command kExportCommand{
    .name = "export",
    .summary = "write the shops as CSV, vCards, a folder of cards or a spreadsheet; the follow-ups as a calendar",
    .addOptions = AddExportOptions,
};

}  // namespace vocatrek::cli
