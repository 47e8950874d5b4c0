#include <ostream>

#include "cli/Commands.h"
#include "cli/FieldText.h"
#include "cli/OutputBuffer.h"
#include "cli/StateFiles.h"
#include "cli/TerminalLines.h"
#include "cli/TerminalText.h"
#include "store/ShopMatch.h"
#include "store/StateTable.h"

namespace vocatrek::cli {

namespace {

// Code, number, name, city, phone: the glyphs of 68 field bytes and a
// few more.
constexpr std::size_t kMaxLineBytes = 256;

}  // namespace

int RunFind(FileIo& io, const FindOptions& options, std::ostream& out, std::ostream& err) {
    const Cp437Conversion text = Utf8ToCp437Strict(options.text);
    if (text.problem != Cp437Problem::None) {
        // No field can hold what the code page lacks.
        err << "vocatrek: nothing found: the text holds " << DescribeProblem(text) << "\n";
        return kFailed;
    }
    const ShopSearch search(text.bytes);
    StateFileReader reader(io, err);
    OutputBuffer lines(out);
    std::int64_t found = 0;
    for (const int row : SelectedStates(options.states)) {
        const StateRow& state = kStateTable[static_cast<std::size_t>(row)];
        reader.Walk(std::string(state.file), [&](std::int32_t first, std::span<const RecordBytes> records) {
            for (std::size_t r = search.NextFound(records, 0); r < records.size(); r = search.NextFound(records, r + 1)) {
                ++found;
                const RecordBytes& record = records[r];
                char* at = lines.Reserve(kMaxLineBytes);
                at = WriteText(at, state.code());
                *at++ = '\t';
                at = WriteNumber(at, first + static_cast<std::int64_t>(r));
                *at++ = '\t';
                at = WriteTerminalField(at, record, Field::Name);
                *at++ = '\t';
                at = WriteTerminalField(at, record, Field::City);
                *at++ = '\t';
                at = WriteTerminalField(at, record, Field::Phone);
                *at++ = '\n';
                lines.Commit(at);
            }
        });
    }
    lines.Flush();
    if (found == 0) {
        err << "vocatrek: no shop holds \"" << TerminalText(options.text) << "\"\n";
        return kFailed;
    }
    return reader.passedOver() ? kFailed : kDone;
}

}  // namespace vocatrek::cli
