#include <optional>
#include <ostream>

#include "cli/commands/ExportCommand.h"

#include "cli/CommandOptions.h"
#include "cli/csv/CsvColumns.h"
#include "cli/csv/CsvExport.h"
#include "cli/output/OutputBuffer.h"
#include "cli/reading/OrderedStateWork.h"
#include "store/files/OutputFile.h"
#include "store/records/ShopIds.h"
#include "cli/reading/StateFiles.h"
#include "text/TerminalText.h"
#include "cli/vcard/VcardBlocks.h"
#include "cli/vcard/VcardExport.h"
#include "cli/vcard/VdirExport.h"
#include "cli/xlsx/XlsxExport.h"
#include "store/records/StateTable.h"

namespace vocatrek::cli {

namespace {

bool ToStandardOutput(const ExportOptions& options) {
    return options.outputFile.empty() || options.outputFile == "-";
}

// Every shop of the chosen states in state-list order, handed to row.
template <typename Row>
void EachShop(StateFileReader& reader, const ExportOptions& options, Row row) {
    for (const int state : SelectedStates(options.states)) {
        const StateRow& entry = kStateTable[static_cast<std::size_t>(state)];
        reader.Walk(std::string(entry.file), [&](std::int32_t, std::span<const RecordBytes> records) {
            for (const RecordBytes& record : records)
                if (options.includeDeleted || !MarkedDeleted(record)) row(entry.code(), record);
        });
    }
}

void WriteText(StateFileReader& reader, const ExportOptions& options, const StateWorkShape& shape, OutputBuffer& out) {
    if (options.format == ExportFormat::Csv) {
        if (options.byteOrderMark) out.Append(kUtf8ByteOrderMark);
        std::string header;
        AppendCsvHeader(header);
        out.Append(header);
        // Rows by several threads, a block of records at a time, written
        // in order.
        const StateWork rows{
            .bytesPerRecord = kMaxCsvRowBytes,
            .format =
                [&options](const StateBlock& block, char* at) {
                    const std::string_view code = kStateTable[static_cast<std::size_t>(block.stateRow)].code();
                    for (const RecordBytes& record : block.records)
                        if (options.includeDeleted || !MarkedDeleted(record)) at = WriteCsvRow(at, code, record);
                    return at;
                },
            .emit = [&out](const StateBlock&, std::string_view bytes) { out.Append(bytes); }};
        const std::vector<int> states = SelectedStates(options.states);
        WalkStatesInOrder(reader, states, rows, shape);
    } else {
        // Cards by several threads, their UUIDs handed out in order.
        ShopIds uuids;
        const StateWork cards{
            .bytesPerRecord = VcardBlockBytesPerRecord(),
            .format = [&options](const StateBlock& block,
                                 char* at) { return WriteVcardBlock(block, options.includeDeleted, at); },
            .emit = [&](const StateBlock& block, std::string_view bytes) { EmitVcardBlock(block, bytes, uuids, out); }};
        WalkStatesInOrder(reader, SelectedStates(options.states), cards, shape);
    }
    out.Flush();
}

// One card file a shop, state after state; a state's stale cards go only
// when its file was read through (or is missing: its shops are gone). The
// folder is the export's alone from before the first state file is read.
enum class VdirExported { Written, CardPassedOver, FolderBusy };
VdirExported WriteVdir(FileIo& io, StateFileReader& reader, const ExportOptions& options, std::ostream& out,
                       std::ostream& err, const PauseFor& pause) {
    VdirWriter vdir(io, options.outputFile, err);
    WaitForOtherCopy waiter(options.noWait, err, pause);
    if (vdir.Begin(waiter) == LockOutcome::GaveUp) {
        err << TerminalText("vocatrek: another copy of vocatrek is working in " + vdir.dir() + ": nothing exported")
            << "\n";
        return VdirExported::FolderBusy;
    }
    std::string card;
    ShopIds uuids;
    for (const int state : SelectedStates(options.states)) {
        const std::string code(kStateTable[static_cast<std::size_t>(state)].code());
        ExportOptions one = options;
        one.states = {code};
        const int passedOver = reader.passedOverCount();
        EachShop(reader, one, [&](std::string_view, const RecordBytes& record) {
            const std::string uuid = uuids.Assign(code, record);
            card.clear();
            AppendVcard(card, code, record, uuid);
            vdir.Write(uuid, card);
        });
        if (reader.passedOverCount() == passedOver) vdir.StateDone(code);
    }
    out << TerminalText(VdirSummary(vdir.Finish(), vdir.dir())) << "\n";
    return vdir.passedOver() ? VdirExported::CardPassedOver : VdirExported::Written;
}

}  // namespace

int RunExport(FileIo& io, const ExportOptions& options, std::ostream& out, std::ostream& err,
              const StateWorkShape& shape, const PauseFor& pause) {
    StateFileReader reader(io, err);
    bool cardPassedOver = false;
    if (options.format == ExportFormat::Vdir) {
        const VdirExported vdir = WriteVdir(io, reader, options, out, err, pause);
        if (vdir == VdirExported::FolderBusy) return kFailed;
        cardPassedOver = vdir == VdirExported::CardPassedOver;
    } else if (options.format == ExportFormat::Xlsx) {
        OutputFile file(io, options.outputFile);
        XlsxWriter sheet(file.workName(), file.name());
        EachShop(reader, options, [&](std::string_view code, const RecordBytes& record) { sheet.AddRow(code, record); });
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
    std::string format = "csv";

    // The cards of a vdir go to their folder, and only its summary line
    // to standard output; every other format is written there as it is.
    CommandOutput Output() const override {
        return options.format == ExportFormat::Vdir ? CommandOutput::Text : CommandOutput::Data;
    }

    std::optional<std::string> Complete() override {
        options.format = format == "vcard"  ? ExportFormat::Vcard
                         : format == "vdir" ? ExportFormat::Vdir
                         : format == "xlsx" ? ExportFormat::Xlsx
                                            : ExportFormat::Csv;
        if (options.byteOrderMark && options.format != ExportFormat::Csv) return "--bom is for --format csv only";
        const std::string& output = options.outputFile;
        if (options.format == ExportFormat::Xlsx && (output.empty() || output == "-"))
            return "--format xlsx writes a file: give it with -o FILE.xlsx";
        if (options.format == ExportFormat::Vdir && (output.empty() || output == "-"))
            return "--format vdir writes a folder of cards: give it with -o DIR";
        return std::nullopt;
    }

    int Run(const CommandContext& context) const override {
        ExportOptions given = options;
        given.outputFile = context.FromStartDirectory(given.outputFile);
        return RunExport(context.io, given, context.out, context.err);
    }
};

std::unique_ptr<ParsedCommand> AddExportOptions(CommandOptions& command) {
    auto line = std::make_unique<ExportLine>();
    CLI::App& parser = command.parser();
    command.Keeping(parser.add_option("--format", line->format,
                                      "csv (the default), vcard, vdir (one card a file in -o DIR, kept in step) or "
                                      "xlsx (needs -o FILE)"),
                    OneOf("format of export", {"csv", "vcard", "vdir", "xlsx"}));
    command.States(line->options.states, "only this state file (repeatable)");
    parser.add_flag("--include-deleted", line->options.includeDeleted, "also the shops marked deleted");
    parser.add_flag("--bom", line->options.byteOrderMark, "begin the CSV with a UTF-8 byte-order mark");
    parser.add_flag("--no-wait", line->options.noWait,
                    "fail at once when another export of vocatrek is writing the folder of --format vdir");
    command.Keeping(parser.add_option("-o,--output", line->options.outputFile,
                                      "write to FILE (replaced only when complete), not standard output (-); "
                                      "the folder of --format vdir"),
                    AnyFile("FILE|DIR"));
    return line;
}

}  // namespace

const Command kExportCommand{
    .name = "export",
    .summary = "write the shops as CSV, vCards, a folder of cards or a spreadsheet",
    .addOptions = AddExportOptions,
};

}  // namespace vocatrek::cli
