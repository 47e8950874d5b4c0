#include <ostream>

#include "cli/Commands.h"
#include "cli/FieldText.h"
#include "cli/StateFiles.h"
#include "store/ShopMatch.h"
#include "store/StateTable.h"

namespace vocatrek::cli {

int RunFind(FileIo& io, const FindOptions& options, std::ostream& out, std::ostream& err) {
    const Cp437Conversion text = Utf8ToCp437Strict(options.text);
    if (text.problem) {
        // No field can hold what the code page lacks.
        err << "vocatrek: nothing found: the text holds " << *text.problem << "\n";
        return kFailed;
    }
    // Written out only once every file is read, so a failing read leaves
    // nothing but its one line.
    std::string lines;
    int found = 0;
    for (const int row : SelectedStates(options.states)) {
        const StateRow& state = kStateTable[static_cast<std::size_t>(row)];
        const auto contents = ReadStateFileContents(io, std::string(state.file));
        if (!contents) continue;
        for (std::size_t n = 0; n < contents->records.size(); ++n) {
            const RecordBytes& record = contents->records[n];
            if (!ShopFound(record, text.bytes)) continue;
            ++found;
            lines += std::string(state.code()) + '\t' + std::to_string(n + 1) + '\t' +
                     FieldToUtf8(record, Field::Name) + '\t' + FieldToUtf8(record, Field::City) + '\t' +
                     FieldToUtf8(record, Field::Phone) + '\n';
        }
    }
    out << lines;
    if (found == 0) {
        err << "vocatrek: no shop holds \"" << options.text << "\"\n";
        return kFailed;
    }
    return kDone;
}

}  // namespace vocatrek::cli
