// Two imports at the same moment, deterministic: import A runs here, and
// at a chosen call of A's (its locks held, its state file read)
// import B starts in a child process. B finds a lock held and waits: its
// pause tells the test so, then holds B until A has finished. Only then
// does B go on, on the files as A left them.
//  - Two data directories whose state files are links into one common
//    directory (s1/CA.DAT -> ../cm/CA.DAT, s2/TX.DAT -> ../cm/TX.DAT, or
//    both directories linking the same state): each import meets the
//    other at the common directory's lock, and both states hold every
//    shop of both imports.
//  - The same file imported twice into one directory: the second import
//    judges its duplicates on the file as the first left it and adds
//    nothing.
// Negative control: with only each data directory locked (the rule before
// the common directory's lock), B is not held, and A's rename puts back
// the file as A read it: B's shops are lost.

#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "cli/commands/ImportCommand.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/PassThroughFileIo.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

namespace fs = std::filesystem;
using testing::IoCall;
using testing::IoEvent;
using testing::NamesIn;
using testing::RecordFile;
using testing::Shop;

// A pipe that carries one byte: a signal from one process to the other.
struct Signal {
    int fds[2] = {-1, -1};
    Signal() {
        if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    }
    ~Signal() {
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
    void Give() const { (void)!::write(fds[1], "x", 1); }
    bool Take() const {
        char c;
        return ::read(fds[0], &c, 1) == 1;
    }
};

// The lock rule before the common directory's lock: only the data
// directory is locked, a link's target directory never.
class DataDirectoryOnlyLockIo : public testing::PassThroughFileIo {
public:
    using PassThroughFileIo::PassThroughFileIo;
    int Open(const std::string& path, int flags, mode_t mode) override {
        const int fd = PassThroughFileIo::Open(path, flags, mode);
        if (fd >= 0 && (flags & O_DIRECTORY) && path != ".") others_.push_back(fd);
        return fd;
    }
    int Flock(int fd, int operation) override {
        if (std::find(others_.begin(), others_.end(), fd) != others_.end()) return 0;
        return PassThroughFileIo::Flock(fd, operation);
    }

private:
    std::vector<int> others_;
};

struct Directories {
    testing::TempDirectory root;  // holds s1, s2 and cm
    fs::path s1 = fs::path(root.path()) / "s1", s2 = fs::path(root.path()) / "s2",
             cm = fs::path(root.path()) / "cm";
    Directories() {
        for (const fs::path& d : {s1, s2, cm}) fs::create_directory(d);
    }
    // Files by their path from the root.
    void Write(const std::string& name, const std::string& bytes) const { root.Write(name, bytes); }
    std::string Read(const std::string& name) const { return root.Read(name); }
};

struct Import {
    std::string directory;  // s1 or s2
    std::string csv;
};

// Runs import b in a child, in its own directory, started at a's first
// write of its sort work file, when a has read its state file; with the
// real lock rule, b must find a lock
// held and is held there until a has finished. Returns what b printed.
std::string RunTwoImports(const Directories& d, const Import& a, const Import& b, bool oldLockRule,
                          std::string& aSaid) {
    d.Write(a.directory + "/a.csv", a.csv);
    d.Write(b.directory + "/b.csv", b.csv);
    Signal bWaits, aDone, bSaid;
    pid_t other = -1;
    auto startB = [&] {
        other = testing::StartChild([&] {
            // A's descriptors, its locked directories among them, are not
            // B's: a lock belongs to the open file, which a copy would keep.
            for (int fd = 3; fd < 1024; ++fd)
                if (fd != bWaits.fds[1] && fd != aDone.fds[0] && fd != bSaid.fds[1]) ::close(fd);
            if (::chdir((d.root.path() + "/" + b.directory).c_str()) != 0) return 3;
            PosixFileIo disk;
            DataDirectoryOnlyLockIo oldRule(disk);
            FileIo& io = oldLockRule ? static_cast<FileIo&>(oldRule) : disk;
            bool told = false;
            const PauseFor pause = [&](int) {
                if (told) return;
                told = true;
                bWaits.Give();
                aDone.Take();
            };
            std::ostringstream out, err;
            const int status =
                RunImport(io, {.state = std::nullopt, .dryRun = false, .noWait = false, .file = "b.csv", .encoding = "", .ignoreUnknown = false, .format = std::nullopt}, out, err, pause);
            const std::string said = out.str() + err.str();
            (void)!::write(bSaid.fds[1], said.data(), said.size());
            return status;
        });
        ::close(bSaid.fds[1]);
        bSaid.fds[1] = -1;
        if (oldLockRule) {
            // Nothing holds b: it runs to its end while a is half-way.
            EXPECT_EQ(testing::WaitChild(other), 0);
            other = -1;
        } else {
            EXPECT_TRUE(bWaits.Take()) << "the other import was not held";
        }
    };

    const fs::path previous = fs::current_path();
    fs::current_path(d.root.path() + "/" + a.directory);
    PosixFileIo disk;
    DataDirectoryOnlyLockIo oldRule(disk);
    testing::FaultyFileIo io(oldLockRule ? static_cast<FileIo&>(oldRule) : disk);
    io.skipSync = true;
    io.onCall = [&, started = false](const IoEvent& e) mutable {
        if (started || e.call != IoCall::WriteAt || e.path != "!!TEMP!!.SRT") return;
        started = true;
        startB();
    };
    std::ostringstream out, err;
    EXPECT_EQ(RunImport(io, {.state = std::nullopt, .dryRun = false, .noWait = false, .file = "a.csv", .encoding = "", .ignoreUnknown = false, .format = std::nullopt}, out, err), kDone)
        << err.str();
    aSaid = out.str() + err.str();
    fs::current_path(previous);
    aDone.Give();
    if (other >= 0) {
        EXPECT_EQ(testing::WaitChild(other), 0);
    }
    std::string said;
    char buf[512];
    for (ssize_t n; (n = ::read(bSaid.fds[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    return said;
}

TEST(TwoImports, ThroughLinksIntoOneCommonDirectoryBothStatesKeepEveryShop) {
    struct Case {
        const char* what;
        const char* bState;  // the state b imports into, through s2's link
    };
    const Case cases[] = {{"CA through s1, TX through s2", "TX"}, {"CA through both", "CA"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Directories d;
        d.Write("cm/CA.DAT", RecordFile({Shop("CALIFORNIA ONE")}));
        d.Write("cm/TX.DAT", RecordFile({Shop("TEXAS ONE")}));
        const std::string bFile = std::string(c.bState) + ".DAT";
        fs::create_symlink("../cm/CA.DAT", d.s1 / "CA.DAT");
        fs::create_symlink("../cm/" + bFile, d.s2 / bFile);
        std::string aSaid;
        const std::string bSaid = RunTwoImports(d, {"s1", "List,Name\nCA,CA FROM A\nCA,CA TOO FROM A\n"},
                                                {"s2", std::string("List,Name\n") + c.bState + ",FROM B\n"}, false,
                                                aSaid);
        EXPECT_EQ(aSaid, "added 2 shops (CA 2), 0 duplicates skipped\n");
        EXPECT_EQ(bSaid, std::string("added 1 shop (") + c.bState + " 1), 0 duplicates skipped\n");
        if (std::string(c.bState) == "TX") {
            EXPECT_EQ(NamesIn(d.Read("cm/CA.DAT")),
                      (std::vector<std::string>{"CA FROM A", "CA TOO FROM A", "CALIFORNIA ONE"}));
            EXPECT_EQ(NamesIn(d.Read("cm/TX.DAT")), (std::vector<std::string>{"FROM B", "TEXAS ONE"}));
        } else {
            EXPECT_EQ(NamesIn(d.Read("cm/CA.DAT")),
                      (std::vector<std::string>{"CA FROM A", "CA TOO FROM A", "CALIFORNIA ONE", "FROM B"}));
            EXPECT_EQ(NamesIn(d.Read("cm/TX.DAT")), (std::vector<std::string>{"TEXAS ONE"}));
        }
        // The links are still links, and no work file is left anywhere.
        EXPECT_TRUE(fs::is_symlink(d.s1 / "CA.DAT"));
        EXPECT_TRUE(fs::is_symlink(d.s2 / bFile));
        for (const fs::path& dir : {d.s1, d.s2, d.cm}) {
            for (const auto& entry : fs::directory_iterator(dir)) {
                EXPECT_EQ(entry.path().filename().string().find("!!"), std::string::npos) << entry.path();
            }
        }
    }
}

TEST(TwoImports, WithOnlyTheDataDirectoriesLockedTheOtherImportIsLost) {
    Directories d;
    d.Write("cm/CA.DAT", RecordFile({Shop("CALIFORNIA ONE")}));
    fs::create_symlink("../cm/CA.DAT", d.s1 / "CA.DAT");
    fs::create_symlink("../cm/CA.DAT", d.s2 / "CA.DAT");
    std::string aSaid;
    const std::string bSaid =
        RunTwoImports(d, {"s1", "List,Name\nCA,CA FROM A\n"}, {"s2", "List,Name\nCA,FROM B\n"}, true, aSaid);
    // Both say they added their shop; B's is gone.
    EXPECT_EQ(bSaid, "added 1 shop (CA 1), 0 duplicates skipped\n");
    EXPECT_EQ(NamesIn(d.Read("cm/CA.DAT")), (std::vector<std::string>{"CA FROM A", "CALIFORNIA ONE"}));
}

TEST(TwoImports, TheSameFileTwiceAtOnceAddsItsShopsOnce) {
    Directories d;
    d.Write("s1/IL.DAT", RecordFile({Shop("ACME CAD")}));
    const std::string csv = "List,Name,Zip\nIL,NEW ONE,62701\nIL,NEW TWO,62701\n";
    std::string aSaid;
    const std::string bSaid = RunTwoImports(d, {"s1", csv}, {"s1", csv}, false, aSaid);
    EXPECT_EQ(aSaid, "added 2 shops (IL 2), 0 duplicates skipped\n");
    EXPECT_EQ(bSaid,
              "added 0 shops, 2 duplicates skipped\n"
              "vocatrek: b.csv:2: skipped, the same Name and Zip as a shop in IL.DAT\n"
              "vocatrek: b.csv:3: skipped, the same Name and Zip as a shop in IL.DAT\n");
    EXPECT_EQ(NamesIn(d.Read("s1/IL.DAT")), (std::vector<std::string>{"ACME CAD", "NEW ONE", "NEW TWO"}));
}

}  // namespace
}  // namespace vocatrek::cli
