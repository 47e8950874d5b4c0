#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <ostream>

#include "cli/Commands.h"
#include "cli/HistoryCheck.h"
#include "cli/StateFiles.h"
#include "platform/FatalError.h"
#include "store/OpenFile.h"
#include "store/DirectoryLock.h"
#include "store/HistoryChanges.h"
#include "store/NewStateFile.h"
#include "store/StrayBytes.h"
#include "store/StateFile.h"
#include "store/StateTable.h"

namespace vocatrek::cli {

namespace {

// Record numbers listed on one line before the rest is counted.
constexpr int kNumbersShown = 10;

constexpr bool IsControlByte(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

bool FileExists(FileIo& io, const std::string& name) {
    OpenFile file(io, name);
    try {
        file.Open(O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    } catch (const FatalError& e) {
        // A leftover link is there too, though never followed.
        if (e.error == ENOENT) return false;
        if (e.error == ELOOP) return true;
        throw;
    }
    file.Close();
    return true;
}

// "records 3, 7 and 9", the first kNumbersShown of them.
std::string RecordList(const std::vector<int>& numbers) {
    std::string text = numbers.size() == 1 ? "record " : "records ";
    for (std::size_t k = 0; k < numbers.size() && k < kNumbersShown; ++k) {
        if (k > 0) text += k + 1 == numbers.size() ? " and " : ", ";
        text += std::to_string(numbers[k]);
    }
    if (numbers.size() > kNumbersShown) text += " and " + std::to_string(numbers.size() - kNumbersShown) + " more";
    return text;
}

// The cut-off records kept aside, and the work files: a work file is a
// leftover of a stopped re-sort or import only while nobody holds the
// data directory's lock, which is tried without waiting and held while
// they are looked for; otherwise the work is going on.
template <typename Problem>
void ReportKeptAndWorkFiles(FileIo& io, std::string& report, const Problem& problem) {
    std::vector<std::string> importFiles;
    for (const StateRow& state : kStateTable) {
        const std::string name(state.file);
        importFiles.push_back(ImportWorkFile(name));
        const std::string cut = CutFileOf(name);
        FileStatus status;
        if (io.LinkStatus(cut, status) != 0) {
            if (errno == ENOENT) continue;
            throw FatalError{"open", cut, errno, {}};
        }
        problem(cut + ": " + (S_ISREG(status.mode) ? std::to_string(status.size) + " " : std::string()) +
                "bytes cut off the end of " + name + ", kept aside");
    }
    StateFileLock lock(io);
    const bool nobodyWorking = lock.TryDataDirectory();
    auto look = [&](const std::string& work, const char* stopped) {
        if (!FileExists(io, work)) return;
        if (nobodyWorking) problem(work + ": a work file left over from " + stopped + " that was stopped");
        else report += work + ": a re-sort is in progress\n";
    };
    for (const char* work : {kSortWorkFile, kDoneWorkFile}) look(work, "a re-sort");
    for (const std::string& work : importFiles) look(work, "an import");
    look(kHistoryWorkFile, "a rewrite of the contact history");
    if (nobodyWorking) lock.Release();
}

}  // namespace

int RunCheck(FileIo& io, std::ostream& out, std::ostream&) {
    int files = 0, problems = 0;
    std::int64_t records = 0;
    // Written out only once every file is read, so a failing read leaves
    // nothing but its one line.
    std::string report;
    auto problem = [&](const std::string& text) {
        report += text + '\n';
        ++problems;
    };
    for (const StateRow& state : kStateTable) {
        const std::string name(state.file);
        const auto contents = ReadStateFileContents(io, name);
        if (!contents) continue;
        ++files;
        records += static_cast<std::int64_t>(contents->records.size());
        if (contents->tailBytes != 0)
            problem(name + ": " + std::to_string(contents->tailBytes) + " bytes after the last whole record");
        if (contents->records.size() > static_cast<std::size_t>(kMaxRecords))
            problem(name + ": " + std::to_string(contents->records.size()) + " records, more than " +
                    std::to_string(kMaxRecords));
        std::vector<int> badStatus, controlBytes;
        const auto statusAt = static_cast<std::size_t>(Spec(Field::Status).offset);
        for (std::size_t n = 0; n < contents->records.size(); ++n) {
            const RecordBytes& record = contents->records[n];
            const char status = record[statusAt];
            if (status != 'N' && status != 'D' && status != 'Y') badStatus.push_back(static_cast<int>(n) + 1);
            for (std::size_t at = 0; at < statusAt; ++at) {
                if (IsControlByte(static_cast<unsigned char>(record[at]))) {
                    controlBytes.push_back(static_cast<int>(n) + 1);
                    break;
                }
            }
        }
        if (!badStatus.empty()) problem(name + ": status not N, D or Y in " + RecordList(badStatus));
        if (!controlBytes.empty()) problem(name + ": control bytes in the fields of " + RecordList(controlBytes));
    }
    ReportKeptAndWorkFiles(io, report, problem);
    CheckContactHistory(io, report, problem);
    out << report << files << (files == 1 ? " state file, " : " state files, ") << records
        << (records == 1 ? " record, " : " records, ") << problems << (problems == 1 ? " problem" : " problems")
        << '\n';
    return problems == 0 ? kDone : kFailed;
}

}  // namespace vocatrek::cli
