// Every command through the I/O seam with each of its calls failing in
// turn: the command ends with status 1 and a first line that names the
// operation and the file. An import or a contact prints nothing else; an
// import leaves each state file either as it was or wholly imported, a
// contact the history without its line or with it whole; the commands
// that only read pass the failing state file over and print what the
// others give, never a line the clean run did not print; a print with
// --record leaves the history and the state files as a contact does.

#include "cli/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "store/history/ContactHistory.h"
#include "tests/support/EnvironmentVars.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

using testing::RecordFile;
using testing::Shop;

const std::string kIllinois = RecordFile({Shop("ACME CAD"), Shop("ZETA DRAFTING")});
const std::string kImport = "List,Name\r\nIL,MIDDLE WORKS\r\nTX,LONE STAR\r\n";
// In the earlier eleven columns: the first change brings it up to date.
const std::string kHistory = "Date,State,Name,Zip,Method,Note,Address,City,Attention,Phone,Fax\r\n"
                             "2000-01-02,IL,ACME CAD,62701,Mail,,12 MAIN ST,SPRINGFIELD,,,\r\n";
// The same brought up to date: the new columns, Shop filled in.
std::string UpToDate() {
    const ContactHistory earlier = ParseContactHistory(kHistory);
    return std::string(kHistoryHeader) + "\r\n" + HistoryLine(earlier.contacts.at(0));
}

struct Ran {
    int status;
    std::string out, err;
};

Ran RunCommand(FileIo& io, std::vector<const char*> args) {
    args.insert(args.begin(), "vocatrek");
    std::ostringstream out, err;
    const Invocation inv = ParseCommandLine(static_cast<int>(args.size()), args.data(), out, err);
    const int status = RunInvocation(inv, io, out, err);
    return {status, out.str(), err.str()};
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

void Prepare(const testing::TempDirectory& dir) {
    dir.Write("IL.DAT", kIllinois);
    dir.Write("import.csv", kImport);
    dir.Write("HISTORY.CSV", kHistory);
}

TEST(RunInvocationTest, AFailingFileOperationEndsEveryCommandWithItsOneLine) {
    const std::vector<std::vector<const char*>> commands = {
        {"export"}, {"export", "--format", "vcard"}, {"find", "CAD"}, {"due"}, {"check"}, {"import", "import.csv"},
        {"log", "--from", "2000-01-01", "--to", "2000-01-31"}, {"log", "--from", "2000-01-01", "--format", "csv"},
        {"contact", "IL", "ACME", "--note", "a note"}, {"print", "labels", "-o", "labels.pdf", "--record"}};
    for (const auto& command : commands) {
        testing::TempDirectory dir;
        // The settings print reads are the test's own.
        const testing::ScopedVariable config("XDG_CONFIG_HOME", dir.path().c_str());
        Prepare(dir);
        PosixFileIo posix;
        testing::FaultyFileIo counting(posix);
        counting.skipSync = true;
        const Ran clean = RunCommand(counting, command);
        ASSERT_EQ(clean.err, "") << command.front();
        const std::string importedIllinois = dir.Read("IL.DAT");
        const std::string importedTexas = dir.Read("TX.DAT");
        const std::string recordedHistory = dir.Read("HISTORY.CSV");
        ASSERT_GT(counting.calls(), 0) << command.front();

        for (long n = 1; n <= counting.calls(); ++n) {
            Prepare(dir);
            std::remove("TX.DAT");
            testing::FaultyFileIo io(posix);
            io.skipSync = true;
            io.FailAt(n);
            const Ran ran = RunCommand(io, command);
            const std::string where = std::string(command.front()) + ", call " + std::to_string(n);
            if (io.calls() < n) {
                // A call that only the clean run made (the work files it cleaned up).
                continue;
            }
            EXPECT_EQ(ran.status, kFailed) << where;
            EXPECT_EQ(ran.err.rfind("vocatrek: cannot ", 0), 0u) << where << ": " << ran.err;
            if (std::string(command.front()) == "import" || std::string(command.front()) == "contact") {
                EXPECT_EQ(ran.out, "") << where;
                EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << where << ": " << ran.err;
            } else {
                for (const std::string& line : Lines(ran.err))
                    EXPECT_EQ(line.rfind("vocatrek: ", 0), 0u) << where << ": " << ran.err;
                const std::vector<std::string> cleanLines = Lines(clean.out);
                std::vector<std::string> lines = Lines(ran.out);
                // Check's last line counts the files; it says what was passed over.
                if (std::string(command.front()) == "check" && !lines.empty()) {
                    EXPECT_TRUE(lines.back() == cleanLines.back() || lines.back().ends_with(" passed over"))
                        << where << ": " << lines.back();
                    lines.pop_back();
                }
                for (const std::string& line : lines)
                    EXPECT_NE(std::find(cleanLines.begin(), cleanLines.end(), line), cleanLines.end()) << where << ": " << line;
            }
            const std::string illinois = dir.Read("IL.DAT");
            EXPECT_TRUE(illinois == kIllinois || illinois == importedIllinois) << where;
            const std::string texas = dir.Read("TX.DAT");
            EXPECT_TRUE(texas.empty() || texas == importedTexas) << where;
            const std::string history = dir.Read("HISTORY.CSV");
            // A failure after the file was brought up to date leaves it so,
            // every line kept.
            EXPECT_TRUE(history == kHistory || history == UpToDate() || history == recordedHistory) << where;
        }
    }
}

}  // namespace
}  // namespace vocatrek::cli
