#include "cli/commands/FindCommand.h"

#include <ostream>

#include "cli/CommandOptions.h"
#include "cli/text/FieldText.h"
#include "cli/reading/OrderedStateWork.h"
#include "cli/output/OutputBuffer.h"
#include "cli/reading/StateFiles.h"
#include "cli/text/TerminalLines.h"
#include "text/TerminalText.h"
#include "store/search/ShopMatch.h"
#include "store/records/StateTable.h"

namespace vocatrek::cli {

namespace {

// Code, number, name, city, phone: the glyphs of 68 field bytes and a
// few more.
constexpr std::size_t kMaxLineBytes = 256;

}  // namespace

int RunFind(FileIo& io, const FindOptions& options, std::ostream& out, std::ostream& err,
            const StateWorkShape& shape) {
    const Cp437Conversion text = Utf8ToCp437Strict(options.text);
    if (text.problem != Cp437Problem::None) {
        // No field can hold what the code page lacks.
        err << "vocatrek: nothing found: the text holds " << DescribeProblem(text) << "\n";
        return kFailed;
    }
    const ShopSearch search(text.bytes);
    StateFileReader reader(io, err);
    OutputBuffer lines(out);
    bool found = false;
    // The shops of each block found by several threads, their lines
    // written in order.
    const StateWork finding{
        .bytesPerRecord = kMaxLineBytes,
        .format =
            [&search](const StateBlock& block, char* at) {
                const std::string_view code = kStateTable[static_cast<std::size_t>(block.stateRow)].code();
                const std::span<const RecordBytes> records = block.records;
                for (std::size_t r = search.NextFound(records, 0); r < records.size();
                     r = search.NextFound(records, r + 1)) {
                    const RecordBytes& record = records[r];
                    at = WriteText(at, code);
                    *at++ = '\t';
                    at = WriteNumber(at, block.first + static_cast<std::int64_t>(r));
                    *at++ = '\t';
                    at = WriteTerminalField(at, record, Field::Name);
                    *at++ = '\t';
                    at = WriteTerminalField(at, record, Field::City);
                    *at++ = '\t';
                    at = WriteTerminalField(at, record, Field::Phone);
                    *at++ = '\n';
                }
                return at;
            },
        .emit =
            [&](const StateBlock&, std::string_view bytes) {
                found = found || !bytes.empty();
                lines.Append(bytes);
            }};
    const std::vector<int> states = SelectedStates(options.states);
    WalkStatesInOrder(reader, states, finding, shape);
    lines.Flush();
    if (!found) {
        err << "vocatrek: no shop holds \"" << TerminalText(options.text) << "\"\n";
        return kFailed;
    }
    return reader.passedOver() ? kFailed : kDone;
}

// The command line of find.

namespace {

struct FindLine final : ParsedOptions<FindOptions> {
    std::vector<std::string> words;

    std::optional<std::string> Complete() override {
        options.text = JoinedWords(words);
        if (options.text.find_first_not_of(' ') == std::string::npos) return "TEXT is empty";
        return std::nullopt;
    }

    int Run(const CommandContext& context) const override {
        return RunFind(context.io, options, context.out, context.err);
    }
};

std::unique_ptr<ParsedCommand> AddFindOptions(CommandOptions& command) {
    auto line = std::make_unique<FindLine>();
    command.States(line->options.states, "only this state file (repeatable)");
    command
        .Keeping(command.parser().add_option("TEXT", line->words,
                                             "the text, in any case, accents optional; several words are one phrase"),
                 AnyText(""))
        ->required();
    return line;
}

}  // namespace

const Command kFindCommand{
    .name = "find",
    .summary = "list the shops that hold a text",
    .addOptions = AddFindOptions,
};

}  // namespace vocatrek::cli
