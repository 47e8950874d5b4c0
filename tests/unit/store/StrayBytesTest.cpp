// A cut-off last record is kept aside before compaction drops it or an
// append covers it: appended to XX.CUT, which is made exclusively when
// absent, added to when present, never written through a link, and
// refused when it is not a regular file (without blocking on a FIFO).

#include "store/files/StrayBytes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/FatalError.h"
#include "store/changes/CompactStateFile.h"
#include "store/changes/RecordChanges.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek {
namespace {

namespace fs = std::filesystem;
using testing::RecordFile;
using testing::Shop;

const std::string kRecords = RecordFile({Shop("ZETA"), Shop("ACME")});
const std::string kCutOff(120, 'P');

TEST(StrayBytes, CompactionAndAppendKeepTheCutOffRecordInTheCutFile) {
    struct Case {
        const char* what;
        std::function<StrayBytesKept(FileIo&)> change;
        std::vector<std::string> names;  // in the state file afterwards
    };
    const Case cases[] = {
        {"compaction", [](FileIo& io) { return CompactStateFile(io, "CA.DAT").stray; }, {"ACME", "ZETA"}},
        {"append", [](FileIo& io) { return AppendRecord(io, "CA.DAT", Shop("NEW")).stray; },
         {"ZETA", "ACME", "NEW"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool cutFileThere : {false, true}) {
            testing::TempDirectory dir;
            dir.Write("CA.DAT", kRecords + kCutOff);
            if (cutFileThere) dir.Write("CA.CUT", "EARLIER");
            PosixFileIo io;
            const StrayBytesKept kept = c.change(io);
            EXPECT_EQ(kept.bytes, 120);
            EXPECT_EQ(kept.cutFile, "CA.CUT");
            EXPECT_EQ(StrayBytesMessage("CA.DAT", kept), "CA.DAT: 120 stray bytes kept in CA.CUT");
            EXPECT_EQ(dir.Read("CA.CUT"), (cutFileThere ? "EARLIER" : "") + kCutOff);
            EXPECT_EQ(testing::NamesIn(dir.Read("CA.DAT")), c.names);
            EXPECT_EQ(dir.Read("CA.DAT").size() % kRecordBytes, 0u);
            // A file of whole records keeps nothing.
            EXPECT_EQ(c.change(io).bytes, 0);
        }
    }
}

TEST(StrayBytes, ACutFileThatIsALinkOrAFifoIsRefusedAndNothingChanges) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& elsewhere)> prepare;
        std::string message;
    };
    const Case cases[] = {
        {"a link to a file elsewhere",
         [](const fs::path& elsewhere) { fs::create_symlink(elsewhere / "target", "CA.CUT"); },
         "vocatrek: cannot open CA.CUT: Too many levels of symbolic links"},
        {"a link to nothing", [](const fs::path& elsewhere) { fs::create_symlink(elsewhere / "none", "CA.CUT"); },
         "vocatrek: cannot open CA.CUT: Too many levels of symbolic links"},
        {"a FIFO", [](const fs::path&) { ASSERT_EQ(::mkfifo("CA.CUT", 0644), 0); },
         "vocatrek: cannot open CA.CUT: No such device or address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDirectory dir;
        const fs::path elsewhere = fs::path(dir.path()) / "elsewhere";
        fs::create_directory(elsewhere);
        dir.Write("elsewhere/target", "");
        dir.Write("CA.DAT", kRecords + kCutOff);
        c.prepare(elsewhere);
        PosixFileIo io;
        try {
            CompactStateFile(io, "CA.DAT");
            ADD_FAILURE() << "kept through " << c.what;
        } catch (const FatalError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_EQ(dir.Read("CA.DAT"), kRecords + kCutOff);
        EXPECT_EQ(dir.Read("elsewhere/target"), "");
        EXPECT_FALSE(fs::exists(elsewhere / "none"));
        EXPECT_FALSE(dir.Exists(kSortWorkFile));
        EXPECT_FALSE(dir.Exists(kDoneWorkFile));
    }
}

}  // namespace
}  // namespace vocatrek
