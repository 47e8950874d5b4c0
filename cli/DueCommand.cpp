#include <ostream>

#include "cli/Commands.h"
#include "cli/DueList.h"
#include "cli/OutputBuffer.h"
#include "cli/StateFiles.h"
#include "store/StateTable.h"

namespace vocatrek::cli {

int RunDue(FileIo& io, const DueOptions& options, const CalendarDate& today, std::ostream& out, std::ostream& err) {
    StateFileReader reader(io, err);
    OutputBuffer lines(out);
    DueList due(today, options.days, lines);
    for (const int row : SelectedStates(options.states)) {
        reader.Walk(std::string(kStateTable[static_cast<std::size_t>(row)].file),
                    [&](std::int32_t first, std::span<const RecordBytes> records) {
                        for (std::size_t r = 0; r < records.size(); ++r)
                            due.Take(row, first + static_cast<std::int32_t>(r), records[r]);
                    });
    }
    due.Finish();
    lines.Flush();
    return reader.passedOver() ? kFailed : kDone;
}

}  // namespace vocatrek::cli
