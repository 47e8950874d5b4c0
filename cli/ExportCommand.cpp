#include <cerrno>
#include <cstring>
#include <fstream>
#include <ostream>

#include "cli/Commands.h"
#include "cli/CsvColumns.h"
#include "cli/CsvExport.h"
#include "cli/StateFiles.h"
#include "cli/VcardExport.h"
#include "store/StateTable.h"

namespace vocatrek::cli {

int RunExport(FileIo& io, const ExportOptions& options, std::ostream& out, std::ostream& err) {
    std::string text;
    if (options.format == ExportFormat::Csv) {
        if (options.byteOrderMark) text += kUtf8ByteOrderMark;
        AppendCsvHeader(text);
    }
    for (const int row : SelectedStates(options.states)) {
        const StateRow& state = kStateTable[static_cast<std::size_t>(row)];
        const auto contents = ReadStateFileContents(io, std::string(state.file));
        if (!contents) continue;
        for (const RecordBytes& record : contents->records) {
            if (MarkedDeleted(record) && !options.includeDeleted)
                continue;
            if (options.format == ExportFormat::Csv)
                AppendCsvRow(text, state.code(), record);
            else
                AppendVcard(text, record);
        }
    }
    if (options.outputFile.empty()) {
        out << text;
        out.flush();
        return out ? kDone : kFailed;
    }
    std::ofstream file(options.outputFile, std::ios::binary | std::ios::trunc);
    if (file) file << text;
    if (file) file.close();
    if (!file) {
        err << "vocatrek: cannot write " << options.outputFile << ": " << std::strerror(errno) << "\n";
        return kFailed;
    }
    return kDone;
}

}  // namespace vocatrek::cli
