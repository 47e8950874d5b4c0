// The import command on a data directory: duplicates of shops in the file
// and of earlier rows, the limit of a state file counted as compaction
// counts it, the summary line; an import into two states that fails or
// stops dead at any call changes both or neither (and a rerun finishes
// it without doubling), and names what it changed when a rename fails;
// the wait for another copy; a read-only file system told by the step
// that fails; nothing written on standard error while a lock is held,
// the lines of the duplicates told after it in the same order and words.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <streambuf>
#include <vector>

#include "cli/commands/ImportCommand.h"
#include "platform/FatalError.h"
#include "store/records/StateFile.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FaultyFileIo.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/PassThroughFileIo.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

using testing::NamesIn;
using testing::RecordFile;
using testing::Shop;

struct Imported {
    int status;
    std::string out, err;
};

Imported ImportThrough(FileIo& io, const std::string& file, bool noWait = false, const PauseFor& pause = SleepFor) {
    std::ostringstream out, err;
    ImportOptions options;
    options.noWait = noWait;
    options.file = file;
    const int status = RunImport(io, options, out, err, pause);
    return {status, out.str(), err.str()};
}

Imported ImportWith(const testing::TempDirectory& dir, const std::string& csv, ImportOptions options) {
    dir.Write("in.csv", csv);
    PosixFileIo io;
    std::ostringstream out, err;
    options.file = "in.csv";
    const int status = RunImport(io, options, out, err);
    return {status, out.str(), err.str()};
}

Imported Import(const testing::TempDirectory& dir, const std::string& csv, bool dryRun = false) {
    ImportOptions options;
    options.dryRun = dryRun;
    return ImportWith(dir, csv, options);
}

// No file of the directory is a work file.
void ExpectNoWorkFiles(const testing::TempDirectory& dir, const std::string& where) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find("!!"), std::string::npos) << where << ": " << name;
    }
}

TEST(ImportCommandTest, DuplicatesOfTheFileAndOfEarlierRowsAreSkippedAndTold) {
    testing::TempDirectory dir;
    dir.Write("IL.DAT", RecordFile({Shop("ACME CAD"), Shop("GONE", "Y")}));
    // Shop() gives every shop Zip 62701.
    const Imported run = Import(dir,
                                "List,Name,Zip\n"
                                "IL,acme cad,62701\n"   // the shop in the file
                                "IL,ACME CAD,60601\n"   // another Zip: another shop
                                "IL,NEW ONE,62701\n"
                                "IL,new one,62701\n"    // the row before
                                "IL,GONE,62701\n"       // only a deleted shop had it
                                "TX,NEW ONE,62701\n");  // another state
    EXPECT_EQ(run.status, kDone) << run.err;
    EXPECT_EQ(run.out, "added 4 shops (IL 3, TX 1), 2 duplicates skipped\n");
    EXPECT_EQ(run.err,
              "vocatrek: in.csv:2: skipped, the same Name and Zip as a shop in IL.DAT\n"
              "vocatrek: in.csv:5: skipped, the same Name and Zip as line 4\n");
    EXPECT_EQ(NamesIn(dir.Read("IL.DAT")), (std::vector<std::string>{"ACME CAD", "ACME CAD", "GONE", "NEW ONE"}));
    EXPECT_EQ(NamesIn(dir.Read("TX.DAT")), (std::vector<std::string>{"NEW ONE"}));
}

std::string Card(const std::string& name, const std::string& state, const std::string& zip = "62701") {
    return "BEGIN:VCARD\r\nVERSION:3.0\r\nORG:" + name + "\r\nADR;TYPE=WORK:;;;;" + state + ";" + zip +
           ";\r\nEND:VCARD\r\n";
}

Imported ImportCards(const std::string& file, std::optional<ImportFormat> format = std::nullopt) {
    PosixFileIo io;
    std::ostringstream out, err;
    ImportOptions options;
    options.file = file;
    options.format = format;
    const int status = RunImport(io, options, out, err);
    return {status, out.str(), err.str()};
}

// The cards of a file or of a folder's .vcf files (in the order of their
// names, the lines counted in each) meet the duplicates, the summary and
// the all or nothing of every import.
TEST(ImportCommandTest, CardsOfAFileOrAFolderAreImportedAsRowsAre) {
    testing::TempDirectory dir;
    dir.Write("IL.DAT", RecordFile({Shop("ACME CAD")}));
    std::filesystem::create_directory("cards");
    dir.Write("cards/b.vcf", Card("new one", "IL") + Card("LONE STAR", "TX"));
    dir.Write("cards/a.vcf", Card("Acme CAD", "IL") + Card("NEW ONE", "IL"));
    dir.Write("cards/.hidden.vcf", Card("HIDDEN", "IL"));
    dir.Write("cards/notes.txt", "not a card");
    const Imported run = ImportCards("cards");
    EXPECT_EQ(run.status, kDone) << run.err;
    EXPECT_EQ(run.out, "added 2 shops (IL 1, TX 1), 2 duplicates skipped\n");
    EXPECT_EQ(run.err,
              "vocatrek: cards/a.vcf:1: skipped, the same Name and Zip as a shop in IL.DAT\n"
              "vocatrek: cards/b.vcf:1: skipped, the same Name and Zip as cards/a.vcf:6\n");
    EXPECT_EQ(NamesIn(dir.Read("IL.DAT")), (std::vector<std::string>{"ACME CAD", "NEW ONE"}));
    EXPECT_EQ(NamesIn(dir.Read("TX.DAT")), (std::vector<std::string>{"LONE STAR"}));

    // One bad card anywhere: nothing of any file is taken.
    dir.Write("cards/c.vcf", Card("FRESH", "IL") + Card("NOWHERE", ""));
    const std::string illinois = dir.Read("IL.DAT");
    const Imported bad = ImportCards("cards");
    EXPECT_EQ(bad.status, kFailed);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("vocatrek: cards/c.vcf:6: the card names no state file"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("vocatrek: nothing imported: 1 problem in cards\n"), std::string::npos) << bad.err;
    EXPECT_EQ(dir.Read("IL.DAT"), illinois);

    // A single file, by its name or told; CSV when told so.
    dir.Write("one.VCF", Card("SOLO", "IL"));
    const Imported one = ImportCards("one.VCF");
    EXPECT_EQ(one.out, "added 1 shop (IL 1), 0 duplicates skipped\n") << one.err;
    dir.Write("two.txt", Card("DUO", "IL"));
    EXPECT_EQ(ImportCards("two.txt", ImportFormat::Vcard).out, "added 1 shop (IL 1), 0 duplicates skipped\n");
    const Imported asCsv = ImportCards("one.VCF", ImportFormat::Csv);
    EXPECT_NE(asCsv.err.find("unknown column \"BEGIN:VCARD\""), std::string::npos) << asCsv.err;

    std::filesystem::create_directory("empty");
    const Imported empty = ImportCards("empty");
    EXPECT_EQ(empty.status, kFailed);
    EXPECT_EQ(empty.err, "vocatrek: nothing imported: empty holds no .vcf file\n");
}

TEST(ImportCommandTest, ADryRunAndRowsMarkedDeletedWriteNothing) {
    testing::TempDirectory dir;
    const std::string before = RecordFile({Shop("ACME CAD")});
    dir.Write("IL.DAT", before);
    const Imported dry = Import(dir, "List,Name,Status\nIL,B,N\nIL,C,Y\n", true);
    EXPECT_EQ(dry.status, kDone);
    EXPECT_EQ(dry.out, "would add 1 shop (IL 1), 0 duplicates skipped, 1 row marked deleted skipped\n");
    EXPECT_EQ(dir.Read("IL.DAT"), before);
    EXPECT_FALSE(dir.Exists("TX.DAT"));
}

TEST(ImportCommandTest, AStateFileThatWouldOverflowIsToldOnceAndNothingIsWritten) {
    testing::TempDirectory dir;
    const std::string full = RecordFile(std::vector<JobShopRecord>(kMaxRecords - 1, Shop("ZULU")));
    dir.Write("IL.DAT", full);
    const Imported run = Import(dir, "List,Name\nTX,FIRST\nIL,A\nIL,B\nIL,C\n");
    EXPECT_EQ(run.status, kFailed);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "vocatrek: in.csv:4: IL.DAT would hold more than 32767 shops\n"
              "vocatrek: nothing imported from in.csv\n");
    EXPECT_EQ(dir.Read("IL.DAT"), full);
    EXPECT_FALSE(dir.Exists("TX.DAT"));
}

// A spreadsheet's copy of the shops: Zips without their zeros, names in
// another case, accents and blanks as typed there. None of it is new.
TEST(ImportCommandTest, DuplicatesAreTheSameNameAndZipAsFindReadsThemAfterTheZerosAreBack) {
    testing::TempDirectory dir;
    JobShopRecord muller = Shop("M\x9ALLER  CAD");  // Ü, two blanks
    muller[Field::Zip] = "01607";
    JobShopRecord acme = Shop("ACME");
    acme[Field::Zip] = "00501";
    dir.Write("MA.DAT", RecordFile({acme, muller}));
    const std::string before = dir.Read("MA.DAT");
    const Imported run = Import(dir,
                                "List;Name;Zip;Colour\r\n"
                                "MA;muller cad;1607;red\r\n"
                                "MA;Acme;501;\r\n"
                                "MA; ACME ;00501;\r\n");
    EXPECT_EQ(run.status, kFailed);  // the unknown column, without --ignore-unknown
    EXPECT_NE(run.err.find("in.csv:1:4: unknown column \"Colour\" (--ignore-unknown"), std::string::npos) << run.err;

    ImportOptions options;
    options.file = "in.csv";
    options.ignoreUnknown = true;
    PosixFileIo io;
    std::ostringstream out, err;
    EXPECT_EQ(RunImport(io, options, out, err), kDone) << err.str();
    EXPECT_EQ(out.str(), "added 0 shops, 3 duplicates skipped, 2 zip codes given back their leading zeros\n");
    EXPECT_EQ(err.str(),
              "vocatrek: in.csv:1:4: column \"Colour\" left out\n"
              "vocatrek: in.csv:2: skipped, the same Name and Zip as a shop in MA.DAT\n"
              "vocatrek: in.csv:3: skipped, the same Name and Zip as a shop in MA.DAT\n"
              "vocatrek: in.csv:4: skipped, the same Name and Zip as a shop in MA.DAT\n");
    EXPECT_EQ(dir.Read("MA.DAT"), before);
}

// Thousands of rows, each given twice (the second time in small letters
// and with its Zip cut short): the index of keys grows and finds them all.
// The first ten duplicates are told and the rest summed up; --verbose
// tells every one.
TEST(ImportCommandTest, ManyRowsEachGivenTwiceAreAddedOnce) {
    testing::TempDirectory dir;
    std::string csv = "List,Name,Zip\n";
    for (int k = 0; k < 3000; ++k) csv += "IL,SHOP " + std::to_string(k) + ",0" + std::to_string(1000 + k) + "\n";
    for (int k = 0; k < 3000; ++k) csv += "IL,shop " + std::to_string(k) + "," + std::to_string(1000 + k) + "\n";
    const std::string summary =
        "would add 3000 shops (IL 3000), 3000 duplicates skipped, 3000 zip codes given back their leading zeros\n";
    const Imported run = Import(dir, csv, true);
    EXPECT_EQ(run.status, kDone);
    EXPECT_EQ(run.out, summary);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 11);
    EXPECT_EQ(run.err.rfind("vocatrek: in.csv:3002: skipped, the same Name and Zip as line 2\n", 0), 0u) << run.err;
    EXPECT_TRUE(run.err.ends_with("vocatrek: in.csv:3011: skipped, the same Name and Zip as line 11\n"
                                  "vocatrek: and 2990 more; --verbose lists every one\n"))
        << run.err;

    ImportOptions verbose;
    verbose.dryRun = true;
    verbose.verbose = true;
    const Imported every = ImportWith(dir, csv, verbose);
    EXPECT_EQ(every.out.substr(every.out.size() - summary.size()), summary);
    EXPECT_EQ(std::count(every.out.begin(), every.out.end(), '\n'), 3001);  // each shop added, and the summary
    EXPECT_NE(every.out.find("IL SHOP 2999: added\n"), std::string::npos);
    EXPECT_EQ(std::count(every.err.begin(), every.err.end(), '\n'), 3000);
    EXPECT_NE(every.err.find("in.csv:6001: skipped, the same Name and Zip as line 3001"), std::string::npos);
}

// A hostile header cannot reach the terminal: its escape sequences are
// shown as the program shows control bytes.
TEST(ImportCommandTest, AnErrorShowsTheInputsControlBytesAsGlyphs) {
    testing::TempDirectory dir;
    const Imported run = Import(dir, "Name,State,\"\x1B]52;c;aGk=\x07\x1B[2J\"\n");
    EXPECT_EQ(run.status, kFailed);
    EXPECT_EQ(run.err.find('\x1B'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x07'), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("unknown column \"\xE2\x86\x90]52;c;aGk=\xE2\x80\xA2\xE2\x86\x90[2J\""), std::string::npos)
        << run.err;
}

TEST(ImportCommandTest, RoomIsCountedWithoutTheShopsMarkedDeleted) {
    testing::TempDirectory dir;
    // The most records a file holds, one in fifty marked deleted: the new
    // shop fits once those are gone.
    std::vector<JobShopRecord> shops;
    for (int i = 0; i < kMaxRecords; ++i) shops.push_back(Shop("SHOP " + std::to_string(i), i % 50 == 0 ? "Y" : "N"));
    dir.Write("IL.DAT", RecordFile(shops));
    const Imported run = Import(dir, "List,Name\nIL,ONE MORE\n");
    EXPECT_EQ(run.status, kDone) << run.err;
    EXPECT_EQ(run.out, "added 1 shop (IL 1), 0 duplicates skipped\n");
    EXPECT_EQ(dir.Read("IL.DAT").size(), std::size_t{kRecordBytes} * (kMaxRecords - (kMaxRecords + 49) / 50 + 1));
}

const std::string kTwoStates = "List,Name\r\nIL,MIDDLE WORKS\r\nTX,LONE STAR\r\n";
const std::string kIllinois = RecordFile({Shop("ACME CAD"), Shop("ZETA DRAFTING")});

// An import of one shop into Illinois and one into Texas (no file yet),
// run once cleanly: its calls and what it leaves.
struct TwoStateImport : ::testing::Test {
    testing::TempDirectory dir;
    PosixFileIo posix;
    testing::FaultyFileIo probe{posix};
    std::string importedIllinois, importedTexas;

    void Prepare() {
        dir.Write("IL.DAT", kIllinois);
        std::remove("TX.DAT");
        dir.Write("in.csv", kTwoStates);
    }
    void SetUp() override {
        Prepare();
        probe.skipSync = true;
        ASSERT_EQ(ImportThrough(probe, "in.csv").status, kDone);
        importedIllinois = dir.Read("IL.DAT");
        importedTexas = dir.Read("TX.DAT");
    }
    std::string Describe(long k) const {
        const testing::IoEvent& e = probe.log()[static_cast<std::size_t>(k - 1)];
        return "call " + std::to_string(k) + " (" + testing::NameOf(e.call) + " " + e.path + ")";
    }
};

// Every call of an import into two states failing in turn: before the
// first rename nothing changes; at the second the first state is
// imported, and the one line says which is and which is not.
TEST_F(TwoStateImport, AFailingCallChangesNeitherStateOrNamesTheOneChanged) {
    std::vector<long> renames;
    for (std::size_t k = 0; k < probe.log().size(); ++k)
        if (probe.log()[k].call == testing::IoCall::Rename) renames.push_back(static_cast<long>(k) + 1);
    ASSERT_EQ(renames.size(), 2u);

    for (long k = 1; k <= probe.calls(); ++k) {
        Prepare();
        testing::FaultyFileIo io(posix);
        io.FailAt(k, ENOSPC);
        const std::string where = Describe(k);
        Imported run;
        try {
            run = ImportThrough(io, "in.csv");
        } catch (const FatalError& e) {
            run = {kFailed, "", e.Message() + "\n"};
        }
        if (run.status == kDone) {
            // Only a close of a file read from may fail unseen.
            EXPECT_EQ(probe.log()[k - 1].call, testing::IoCall::Close) << where;
            continue;
        }
        EXPECT_EQ(run.out, "") << where;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << where << ": " << run.err;
        const std::string il = dir.Read("IL.DAT"), tx = dir.Read("TX.DAT");
        if (k < renames[1]) {
            EXPECT_EQ(il, kIllinois) << where;
            EXPECT_EQ(tx, "") << where;
        } else if (k == renames[1]) {
            EXPECT_EQ(il, importedIllinois) << where;
            EXPECT_EQ(tx, "") << where;
            EXPECT_EQ(run.err,
                      "vocatrek: cannot rename !!DONE!!.TX to TX.DAT: No space left on device; IL.DAT was imported, "
                      "TX.DAT not\n");
        } else {
            EXPECT_EQ(il, importedIllinois) << where;
            EXPECT_EQ(tx, importedTexas) << where;
            EXPECT_NE(run.err.find("IL.DAT and TX.DAT were imported"), std::string::npos) << where << ": " << run.err;
        }
        ExpectNoWorkFiles(dir, where);
    }
}

// An import into two states stopped dead before each of its calls in
// turn: each state file is old or new, and running the import again
// leaves both imported once.
TEST_F(TwoStateImport, StoppedDeadAtAnyCallEachStateIsOldOrNewAndARerunFinishesWithoutDoubling) {
    for (long k = 1; k <= probe.calls(); ++k) {
        Prepare();
        const std::string where = "stopped before " + Describe(k);
        testing::FaultyFileIo io(posix);
        io.skipSync = true;
        io.onCall = [&](const testing::IoEvent&) {
            if (io.calls() == k) ::_exit(42);
        };
        ASSERT_EQ(testing::RunInChild([&] { return ImportThrough(io, "in.csv").status; }), 42) << where;
        const std::string il = dir.Read("IL.DAT"), tx = dir.Read("TX.DAT");
        EXPECT_TRUE(il == kIllinois || il == importedIllinois) << where;
        EXPECT_TRUE(tx == "" || tx == importedTexas) << where;

        const Imported again = ImportThrough(posix, "in.csv");
        EXPECT_EQ(again.status, kDone) << where << ": " << again.err;
        EXPECT_EQ(dir.Read("IL.DAT"), importedIllinois) << where;
        EXPECT_EQ(dir.Read("TX.DAT"), importedTexas) << where;
        ExpectNoWorkFiles(dir, where);
    }
}

// The wait for another copy: the other holds the data directory's lock
// (taken here) and lets go at the chosen pause; the one line comes after
// a second; --no-wait fails at once.
TEST(ImportCommandTest, AnotherCopyIsWaitedForAndToldAfterASecondOrNotWaitedFor) {
    struct Case {
        const char* what;
        bool noWait;
        int releaseAtPause;  // the pause at which the other copy is done
        int status;
        bool told;
    };
    const Case cases[] = {
        {"done at once", false, 1, kDone, false},
        {"done within the second", false, 10, kDone, false},
        {"done after it", false, 12, kDone, true},
        {"--no-wait", true, 1, kFailed, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDirectory dir;
        dir.Write("IL.DAT", kIllinois);
        dir.Write("in.csv", "List,Name\nIL,NEW ONE\n");
        const int other = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(::flock(other, LOCK_EX), 0);
        int pauses = 0;
        PosixFileIo io;
        const Imported run = ImportThrough(io, "in.csv", c.noWait, [&](int ms) {
            EXPECT_EQ(ms, 100);
            if (++pauses == c.releaseAtPause) ::flock(other, LOCK_UN);
        });
        ::close(other);
        EXPECT_EQ(run.status, c.status) << run.err;
        const std::string told = "vocatrek: waiting for another copy of vocatrek to finish with " +
                                 std::filesystem::canonical(dir.path()).string() + "\n";
        if (c.noWait) {
            EXPECT_EQ(pauses, 0);
            EXPECT_EQ(run.err, "vocatrek: another copy of vocatrek is working in " +
                                   std::filesystem::canonical(dir.path()).string() + ": nothing imported from in.csv\n");
            EXPECT_EQ(dir.Read("IL.DAT"), kIllinois);
        } else {
            EXPECT_EQ(run.err, c.told ? told : "");
            EXPECT_EQ(pauses, c.releaseAtPause);
            EXPECT_EQ(NamesIn(dir.Read("IL.DAT")), (std::vector<std::string>{"ACME CAD", "NEW ONE", "ZETA DRAFTING"}));
        }
    }
}

// A file system mounted read-only: every change is refused by it, and a
// removal is refused even of a name that is not there.
class ReadOnlyMountIo : public testing::PassThroughFileIo {
public:
    using PassThroughFileIo::PassThroughFileIo;
    int Open(const std::string& path, int flags, mode_t mode) override {
        if ((flags & O_ACCMODE) != O_RDONLY || (flags & O_CREAT)) return errno = EROFS, -1;
        return PassThroughFileIo::Open(path, flags, mode);
    }
    int Unlink(const std::string&) override { return errno = EROFS, -1; }
    int Rename(const std::string&, const std::string&) override { return errno = EROFS, -1; }
};

TEST(ImportCommandTest, OnAReadOnlyMountTheFailingStepIsNamedNotAWorkFileThatIsNotThere) {
    testing::TempDirectory dir;
    dir.Write("IL.DAT", kIllinois);
    dir.Write("in.csv", "List,Name\nIL,NEW ONE\n");
    PosixFileIo posix;
    ReadOnlyMountIo io(posix);
    try {
        ImportThrough(io, "in.csv");
        ADD_FAILURE() << "the import went through";
    } catch (const FatalError& e) {
        EXPECT_EQ(e.Message(), "vocatrek: cannot open IL.DAT: Read-only file system");
    }
    EXPECT_EQ(dir.Read("IL.DAT"), kIllinois);
}

// A stream that notes, at each write, how many calls of the seam came
// before it: what it was told, and when.
class RecordingStream : public std::streambuf {
public:
    explicit RecordingStream(const testing::FaultyFileIo& io) : io_(io) {}
    std::string text;
    std::vector<long> writtenAfter;  // calls of the seam before each write

protected:
    std::streamsize xsputn(const char* bytes, std::streamsize n) override {
        writtenAfter.push_back(io_.calls());
        text.append(bytes, static_cast<std::size_t>(n));
        return n;
    }
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }

private:
    const testing::FaultyFileIo& io_;
};

// `import --verbose cards 2>&1 | less`: while the import holds the data
// directory's lock it writes nothing a pager could hold up; the lines of
// its duplicates (so many that they go through a temporary file) come
// after the lock is let go, in the order of the rows.
TEST(ImportCommandTest, NothingIsWrittenOnStandardErrorWhileALockIsHeld) {
    testing::TempDirectory dir;
    std::vector<JobShopRecord> shops;
    std::string csv = "List,Name,Zip\n";
    std::string expected;
    for (int k = 0; k < 2000; ++k) {
        const std::string name = "SHOP NUMBER " + std::to_string(k);
        shops.push_back(Shop(name));
        csv += "IL," + name + ",62701\n";
        expected += "vocatrek: in.csv:" + std::to_string(k + 2) + ": skipped, the same Name and Zip as a shop in IL.DAT\n";
    }
    csv += "IL,ONE NEW SHOP,62701\n";
    dir.Write("IL.DAT", RecordFile(shops));
    dir.Write("in.csv", csv);
    PosixFileIo posix;
    testing::FaultyFileIo io(posix);
    io.skipSync = true;
    RecordingStream recorded(io);
    std::ostream err(&recorded);
    std::ostringstream out;
    ImportOptions options;
    options.file = "in.csv";
    options.verbose = true;
    ASSERT_EQ(RunImport(io, options, out, err), kDone) << recorded.text;
    EXPECT_EQ(out.str(), "IL ONE NEW SHOP: added\nadded 1 shop (IL 1), 2000 duplicates skipped\n");
    // (Compared whole, shown only in part: two thousand lines.)
    EXPECT_TRUE(recorded.text == expected) << recorded.text.substr(0, 400);
    // The lines were more than memory holds for them.
    EXPECT_EQ(io.Count(testing::IoCall::OpenUnnamed), 1);

    // The data directory's lock: from its flock to the close that lets
    // it go.
    long taken = 0, released = 0;
    for (long k = 1; k <= io.calls(); ++k) {
        const testing::IoEvent& e = io.log()[static_cast<std::size_t>(k - 1)];
        if (e.path != ".") continue;
        if (e.call == testing::IoCall::Flock && taken == 0) taken = k;
        if (e.call == testing::IoCall::Close && taken != 0) released = k;
    }
    ASSERT_GT(taken, 0);
    ASSERT_GT(released, taken);
    ASSERT_FALSE(recorded.writtenAfter.empty());
    for (const long after : recorded.writtenAfter)
        EXPECT_TRUE(after < taken || after >= released) << "written after call " << after << ", while the lock was held ("
                                                        << taken << " to " << released << ")";
}

}  // namespace
}  // namespace vocatrek::cli
