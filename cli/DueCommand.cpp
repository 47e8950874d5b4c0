#include <ostream>

#include "cli/Commands.h"
#include "cli/DueList.h"
#include "cli/FieldText.h"
#include "cli/StateFiles.h"
#include "store/StateTable.h"

namespace vocatrek::cli {

int RunDue(FileIo& io, const DueOptions& options, const CalendarDate& today, std::ostream& out, std::ostream&) {
    std::vector<std::vector<RecordBytes>> files;
    std::vector<int> rows;
    for (const int row : SelectedStates(options.states)) {
        auto contents = ReadStateFileContents(io, std::string(kStateTable[static_cast<std::size_t>(row)].file));
        if (!contents) continue;
        files.push_back(std::move(contents->records));
        rows.push_back(row);
    }
    std::vector<StateRecords> states;
    for (std::size_t k = 0; k < files.size(); ++k) states.push_back({rows[k], &files[k]});
    for (const DueShop& shop : ListDue(states, today, options.days)) {
        const RecordBytes& record = *shop.record;
        out << kStateTable[static_cast<std::size_t>(shop.state)].code() << '\t' << shop.recordNumber << '\t'
            << FieldToUtf8(record, Field::Name) << '\t';
        switch (shop.sent.kind) {
            case LastSent::Kind::Never: out << "\tnever"; break;
            case LastSent::Kind::NotADate: out << LastSentText(record) << "\tnot a date"; break;
            case LastSent::Kind::Date: out << IsoDate(shop.sent.date) << '\t' << shop.daysAgo; break;
        }
        out << '\n';
    }
    return kDone;
}

}  // namespace vocatrek::cli
