// Two copies of the program in one data directory. Copy A runs the real
// screens headless; copy B changes the same state file through the
// store's record operations (the ones B's screens would call), at a chosen
// call of A's, so each interleaving is the same on every run:
// - before A's save takes the directory lock, B has already deleted and
//   compacted, edited, or added: A's edit, delete or add must land on the
//   file as B left it, losing and duplicating nothing;
// - while A compacts (the lock held, the sort work file being written), B
//   saves an add or a delete: B must wait for A's rename and then land on
//   A's new file. B runs on a thread of its own and tells A when it finds
//   the lock held; only then does A go on.
// Negative control: the same compaction with a B that takes no lock loses
// B's add, which is what the lock is there to prevent.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <functional>
#include <future>
#include <thread>

#include "app/screens/Viewer.h"
#include "store/changes/CompactStateFile.h"
#include "store/changes/RecordChanges.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/PassThroughFileIo.h"
#include "tests/support/ProgramSession.h"
#include "tests/support/ScreenText.h"

namespace vocatrek {
namespace {

using testing::IoCall;
using testing::IoEvent;
using testing::RecordFile;
using testing::ProgramSession;
using testing::Shop;

constexpr const char* kState = "AL.DAT";

std::vector<JobShopRecord> FiveShops() {
    return {Shop("AAA"), Shop("BBB"), Shop("CCC"), Shop("DDD"), Shop("EEE")};
}

JobShopRecord Renamed(const std::string& from, const std::string& to) {
    JobShopRecord r = Shop(from);
    r[Field::Name] = to;
    return r;
}

// B's work, done once, just before A's first call of the given kind.
void BeforeFirst(ProgramSession& a, IoCall call, std::function<void()> b) {
    a.io.onCall = [&a, call, b, done = false](const IoEvent& e) mutable {
        if (done || e.call != call) return;
        done = true;
        b();
    };
}

// Copy B's own view of the file system.
struct OtherCopy {
    PosixFileIo io;
    void DeleteAndCompact(const JobShopRecord& shop, std::int16_t shownAt) {
        ASSERT_EQ(MarkRecordDeleted(io, kState, shownAt, PackRecord(shop)).outcome, ChangeOutcome::Saved);
        CompactStateFile(io, kState);
    }
};

// A's keys for the three screens, from the viewer's hand-over on.
void ScriptEdit(ProgramSession& a, const std::string& name) {
    a.Keys({kKeyCtrlEnd});
    a.machine.Type(name);
    for (int i = 0; i < 12; ++i) a.Keys({kKeyReturn});
    a.Keys({kKeyUp, kKeyUp, kKeyReturn});  // " Keep Changes"
}
void ScriptDelete(ProgramSession& a) { a.Keys({kKeyUp, kKeyUp, kKeyReturn}); }  // " Delete this Job Shop"
void ScriptAdd(ProgramSession& a, const std::string& name) {
    a.machine.Type(name);
    for (int i = 0; i < 12; ++i) a.Keys({kKeyReturn});
    a.Keys({kKeyUp, kKeyUp, kKeyUp, kKeyReturn});  // " Save & Return to View"
}

TEST(Sharing, AnEditAfterTheOtherCopyCompactedChangesTheShownShop) {
    ProgramSession a{testing::kAtDesktop};
    a.ViewRecord(FiveShops(), 3);  // CCC
    OtherCopy b;
    BeforeFirst(a, IoCall::Flock, [&] { b.DeleteAndCompact(Shop("AAA"), 1); });
    ScriptEdit(a, "CCC EDITED");
    a.RunScreensFrom(EntryPoint::EditEntry);
    EXPECT_EQ(a.StateFileBytes(),
              RecordFile({Shop("BBB"), Renamed("CCC", "CCC EDITED"), Shop("DDD"), Shop("EEE")}));
    EXPECT_EQ(a.ps.RecordCount, 4);
}

TEST(Sharing, ADeleteAfterTheOtherCopyCompactedDeletesTheShownShop) {
    ProgramSession a{testing::kAtDesktop};
    a.ViewRecord(FiveShops(), 3);
    OtherCopy b;
    BeforeFirst(a, IoCall::Flock, [&] { b.DeleteAndCompact(Shop("AAA"), 1); });
    ScriptDelete(a);
    a.RunScreensFrom(EntryPoint::DeleteEntry);
    EXPECT_EQ(a.StateFileBytes(), RecordFile({Shop("BBB"), Shop("DDD"), Shop("EEE")}));
    EXPECT_EQ(a.ps.RecordCount, 3);
}

// The other copy changed or deleted the very shop A shows: A saves
// nothing and says so, and leaves B's work as it is.
TEST(Sharing, AShopChangedOrDeletedByTheOtherCopyIsLeftAloneAndTheUserIsTold) {
    struct Case {
        const char* what;
        bool edit;  // A edits, else A deletes
        std::function<void(OtherCopy&)> other;
        std::vector<JobShopRecord> after;
    };
    const Case cases[] = {
        {"B edited it, A edits", true,
         [](OtherCopy& b) { ReplaceRecord(b.io, kState, 3, PackRecord(Shop("CCC")), Renamed("CCC", "CCC BY B")); },
         {Shop("AAA"), Shop("BBB"), Renamed("CCC", "CCC BY B"), Shop("DDD"), Shop("EEE")}},
        {"B deleted it, A edits", true, [](OtherCopy& b) { b.DeleteAndCompact(Shop("CCC"), 3); },
         {Shop("AAA"), Shop("BBB"), Shop("DDD"), Shop("EEE")}},
        {"B edited it, A deletes", false,
         [](OtherCopy& b) { ReplaceRecord(b.io, kState, 3, PackRecord(Shop("CCC")), Renamed("CCC", "CCC BY B")); },
         {Shop("AAA"), Shop("BBB"), Renamed("CCC", "CCC BY B"), Shop("DDD"), Shop("EEE")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramSession a{testing::kAtDesktop};
        a.ViewRecord(FiveShops(), 3);
        OtherCopy b;
        BeforeFirst(a, IoCall::Flock, [&] { c.other(b); });
        if (c.edit) ScriptEdit(a, "CCC BY A");
        else ScriptDelete(a);
        // The run ends on the message, which waits for a key.
        EXPECT_EQ(a.RunScreensFrom(c.edit ? EntryPoint::EditEntry : EntryPoint::DeleteEntry), std::nullopt);
        EXPECT_EQ(a.StateFileBytes(), RecordFile(c.after));
        EXPECT_TRUE(a.ScreenShows(std::string(kChangedElsewhereMessage))) << a.Dump();
    }
}

TEST(Sharing, AnAddAfterTheOtherCopyCompactedGoesAtTheRealEnd) {
    ProgramSession a{testing::kAtDesktop};
    a.BeforeAdd(FiveShops());  // A counted five
    OtherCopy b;
    BeforeFirst(a, IoCall::Flock, [&] { b.DeleteAndCompact(Shop("AAA"), 1); });
    ScriptAdd(a, "FFF");
    a.RunScreensFrom(EntryPoint::AddEntry);
    const std::string now = a.StateFileBytes();
    // No gap of NUL bytes where A's old count would have put it.
    EXPECT_EQ(now.find('\0'), std::string::npos);
    EXPECT_EQ(testing::NamesIn(now), (std::vector<std::string>{"BBB", "CCC", "DDD", "EEE", "FFF"}));
}

TEST(Sharing, TwoAddsFromTwoCopiesAreBothKept) {
    ProgramSession a{testing::kAtDesktop};
    a.BeforeAdd(FiveShops());
    OtherCopy b;
    BeforeFirst(a, IoCall::Flock, [&] {
        const ChangeResult r = AppendRecord(b.io, kState, Shop("YFROMB"));
        EXPECT_EQ(r.record, 6);
    });
    ScriptAdd(a, "XFROMA");
    a.RunScreensFrom(EntryPoint::AddEntry);
    EXPECT_EQ(testing::NamesIn(a.StateFileBytes()),
              (std::vector<std::string>{"AAA", "BBB", "CCC", "DDD", "EEE", "XFROMA", "YFROMB"}));
}

// A compacts 300 shops (every tenth marked deleted); B's change comes
// as A writes its sort work file.
std::vector<JobShopRecord> ManyShops() {
    std::vector<JobShopRecord> shops;
    for (int i = 300; i > 0; --i) shops.push_back(Shop("SHOP " + std::to_string(1000 + i), i % 10 == 0 ? "Y" : "N"));
    return shops;
}

struct DuringCompaction {
    const char* what;
    std::function<void(FileIo&)> change;
    std::function<void(std::vector<std::string>& names)> expect;  // edits the names A alone leaves
};

const DuringCompaction kDuringCompaction[] = {
    {"B adds", [](FileIo& io) { AppendRecord(io, kState, Shop("ZZZ FROM B")); },
     [](std::vector<std::string>& names) { names.push_back("ZZZ FROM B"); }},
    {"B deletes", [](FileIo& io) { MarkRecordDeleted(io, kState, 7, PackRecord(Shop("SHOP 1294"))); },
     [](std::vector<std::string>&) {}},
};

// The names compaction leaves of ManyShops, in order.
std::vector<std::string> CompactedNames() {
    std::vector<std::string> names;
    for (int i = 1; i <= 300; ++i)
        if (i % 10 != 0) names.push_back("SHOP " + std::to_string(1000 + i));
    return names;
}

TEST(Sharing, AChangeDuringTheOtherCopysCompactionWaitsForItAndLandsOnTheNewFile) {
    for (const DuringCompaction& c : kDuringCompaction) {
        SCOPED_TRACE(c.what);
        ProgramSession a{testing::kAtDesktop};
        a.BeforeAdd(ManyShops());
        std::promise<bool> foundHeld;
        std::thread other;
        BeforeFirst(a, IoCall::WriteAt, [&] {
            other = std::thread([&] {
                PosixFileIo disk;
                testing::FaultyFileIo io(disk);
                // Just before B takes the lock: is it held? B then waits
                // for it like any copy.
                io.onCall = [&, told = false](const IoEvent& e) mutable {
                    if (told || e.call != IoCall::Flock) return;
                    told = true;
                    const int probe = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                    const bool held = ::flock(probe, LOCK_EX | LOCK_NB) != 0;
                    ::close(probe);
                    foundHeld.set_value(held);
                };
                c.change(io);
            });
            // A goes on only once B has found the lock taken.
            EXPECT_TRUE(foundHeld.get_future().get()) << "the compaction did not hold the lock";
        });
        CompactStateFile(a.io, kState);
        other.join();
        std::vector<std::string> names = CompactedNames();
        c.expect(names);
        const std::string now = a.StateFileBytes();
        EXPECT_EQ(testing::NamesIn(now), names);
        if (std::string(c.what) == "B deletes") {
            // SHOP 1294 is now record 265 of the compacted file, marked.
            const std::int16_t at = 265;
            EXPECT_EQ(now[static_cast<std::size_t>(at) * kRecordBytes - 1], 'Y');
            EXPECT_EQ(names[static_cast<std::size_t>(at - 1)], "SHOP 1294");
        }
    }
}

// A directory lock that is never taken.
class NoLockIo : public testing::PassThroughFileIo {
public:
    using PassThroughFileIo::PassThroughFileIo;
    int Flock(int, int) override { return 0; }
};

TEST(Sharing, WithoutTheLockAnAddDuringTheOtherCopysCompactionIsLost) {
    ProgramSession a{testing::kAtDesktop};
    a.BeforeAdd(ManyShops());
    PosixFileIo disk;
    NoLockIo unlocked(disk);
    BeforeFirst(a, IoCall::WriteAt, [&] { AppendRecord(unlocked, kState, Shop("ZZZ FROM B")); });
    CompactStateFile(a.io, kState);
    // A's rename put back the file as A read it: B's shop is gone.
    EXPECT_EQ(testing::NamesIn(a.StateFileBytes()), CompactedNames());
}

}  // namespace
}  // namespace vocatrek
