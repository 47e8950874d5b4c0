#include "cli/commands/DueCommand.h"

#include <ostream>

#include "cli/CommandOptions.h"
#include "cli/reading/DueList.h"
#include "cli/reading/OrderedStateWork.h"
#include "cli/output/OutputBuffer.h"
#include "cli/reading/StateFiles.h"
#include "store/records/StateTable.h"
#include "store/search/LastContacts.h"
#include "store/settings/SettingsFile.h"

namespace vocatrek::cli {

int RunDue(FileIo& io, const DueOptions& options, const CalendarDate& today, std::ostream& out, std::ostream& err,
           const StateWorkShape& shape, std::size_t memoryShops) {
    StateFileReader reader(io, err);
    OutputBuffer lines(out);
    // The rule counts the history's contacts beside Last Sent.
    const LastContacts contacts(io);
    // The kept lines are written to the temporary file beside the work
    // when there are threads to share it.
    DueList due(io, today, options.days.value_or(TypedSettings({}).followUpDays), lines,
                shape.workers > 0 ? DueList::Spilling::Beside : DueList::Spilling::InTurn, memoryShops, &contacts);
    // Blocks sorted for the list by several threads, taken in order.
    const StateWork sorting{
        .bytesPerRecord = DueList::kSortedBytesPerRecord,
        .format = [&due](const StateBlock& block,
                         char* at) { return due.SortBlock(block.stateRow, block.first, block.records, at); },
        .emit = [&due](const StateBlock&, std::string_view sorted) { due.TakeSorted(sorted); }};
    const std::vector<int> states = SelectedStates(options.states);
    WalkStatesInOrder(reader, states, sorting, shape);
    due.Finish();
    lines.Flush();
    return reader.passedOver() ? kFailed : kDone;
}

// The command line of due.

namespace {

struct DueLine final : ParsedOptions<DueOptions> {
    int Run(const CommandContext& context) const override {
        DueOptions given = options;
        if (!given.days) given.days = SettingsInForce(context.io, context.getenv).followUpDays;
        return RunDue(context.io, given, context.today, context.out, context.err);
    }
};

std::unique_ptr<ParsedCommand> AddDueOptions(CommandOptions& command) {
    auto line = std::make_unique<DueLine>();
    command.Keeping(command.parser().add_option("--days", line->options.days,
                                                "more than N days since the last contact (default: the setting "
                                                "follow-up-days, else " +
                                                    std::string(RowOf(SettingKey::FollowUpDays).byDefault) + ")"),
                    Days());
    command.States(line->options.states, "only this state file (repeatable)");
    return line;
}

}  // namespace

const Command kDueCommand{
    .name = "due",
    .summary = "list the shops to follow up",
    .addOptions = AddDueOptions,
};

}  // namespace vocatrek::cli
