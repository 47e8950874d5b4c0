#include <ostream>

#include "cli/Commands.h"
#include "cli/reading/DueList.h"
#include "cli/reading/OrderedStateWork.h"
#include "cli/output/OutputBuffer.h"
#include "cli/reading/StateFiles.h"
#include "store/records/StateTable.h"

namespace vocatrek::cli {

int RunDue(FileIo& io, const DueOptions& options, const CalendarDate& today, std::ostream& out, std::ostream& err,
           const StateWorkShape& shape, std::size_t memoryShops) {
    StateFileReader reader(io, err);
    OutputBuffer lines(out);
    // The kept lines are written to the temporary file beside the work
    // when there are threads to share it.
    DueList due(io, today, options.days, lines,
                shape.workers > 0 ? DueList::Spilling::Beside : DueList::Spilling::InTurn, memoryShops);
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

}  // namespace vocatrek::cli
