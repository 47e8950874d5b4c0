#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <sstream>

#include "cli/commands/CheckCommand.h"
#include "platform/FatalError.h"
#include "store/history/ContactHistory.h"
#include "store/records/ShopIds.h"
#include "store/changes/CompactStateFile.h"
#include "tests/support/JobShopRecords.h"
#include "tests/support/TempDirectory.h"

namespace vocatrek::cli {
namespace {

using testing::RecordFile;
using testing::Shop;

struct Checked {
    int status;
    std::string out, err;
};

Checked Check() {
    PosixFileIo io;
    std::ostringstream out, err;
    const int status = RunCheck(io, out, err);
    return {status, out.str(), err.str()};
}

TEST(CheckCommandTest, ASoundDirectoryHasNoProblems) {
    testing::TempDirectory dir;
    dir.Write("IL.DAT", RecordFile({Shop("A"), Shop("B", "D"), Shop("C", "Y")}));
    dir.Write("TX.DAT", "");
    const Checked c = Check();
    EXPECT_EQ(c.status, kDone);
    EXPECT_EQ(c.out, "2 state files, 3 records, 0 problems\n");
}

TEST(CheckCommandTest, EachKindOfDamageIsOneLineNamingTheFileAndRecords) {
    testing::TempDirectory dir;
    JobShopRecord control = Shop("LINE\nBREAK");
    dir.Write("IL.DAT", RecordFile({Shop("A"), Shop("B", "Q"), Shop("C", " "), control}) + "tail");
    dir.Write(kSortWorkFile, "x");
    std::string many;
    for (int k = 0; k < 12; ++k) many += testing::Bytes(Shop("S", "?"));
    dir.Write("VT.DAT", many);
    const Checked c = Check();
    EXPECT_EQ(c.status, kFailed);
    EXPECT_EQ(c.out,
              "IL.DAT: 4 bytes after the last whole record\n"
              "IL.DAT: status not N, D or Y in records 2 and 3\n"
              "IL.DAT: control bytes in the fields of record 4\n"
              "VT.DAT: status not N, D or Y in records 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 2 more\n"
              "!!TEMP!!.SRT: a work file left over from a re-sort that was stopped\n"
              "2 state files, 16 records, 5 problems\n");
    EXPECT_EQ(dir.Read(kSortWorkFile), "x");
}

// A work file is a leftover only while nobody holds the data
// directory's lock: otherwise a re-sort is going on, which is told but is
// no problem. A cut-off record kept aside is named.
TEST(CheckCommandTest, WorkFilesAreLeftoversOnlyWhenNobodyIsWorkingAndKeptBytesAreNamed) {
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
        bool locked;  // another copy holds the lock
        int status;
        std::string out;
    };
    const Case cases[] = {
        {"a re-sort going on", kSortWorkFile, "x", true, kDone,
         "!!TEMP!!.SRT: a re-sort is in progress\n1 state file, 1 record, 0 problems\n"},
        {"a re-sort stopped", kDoneWorkFile, "x", false, kFailed,
         "!!DONE!!.SRT: a work file left over from a re-sort that was stopped\n1 state file, 1 record, 1 problem\n"},
        {"an import stopped", "!!DONE!!.IL", "x", false, kFailed,
         "!!DONE!!.IL: a work file left over from an import that was stopped\n1 state file, 1 record, 1 problem\n"},
        {"an import going on", "!!DONE!!.IL", "x", true, kDone,
         "!!DONE!!.IL: a re-sort is in progress\n1 state file, 1 record, 0 problems\n"},
        {"bytes kept aside", "IL.CUT", std::string(120, 'P'), false, kFailed,
         "IL.CUT: 120 bytes cut off the end of IL.DAT, kept aside\n1 state file, 1 record, 1 problem\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDirectory dir;
        dir.Write("IL.DAT", RecordFile({Shop("A")}));
        dir.Write(c.file, c.bytes);
        const int other = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (c.locked) {
            ASSERT_EQ(::flock(other, LOCK_EX), 0);
        }
        const Checked checked = Check();
        ::close(other);
        EXPECT_EQ(checked.status, c.status);
        EXPECT_EQ(checked.out, c.out);
        EXPECT_EQ(dir.Read(c.file), c.bytes);
    }
}

TEST(CheckCommandTest, ALinkIsFollowedAndAFifoIsNamedAndPassedOverWithoutWaiting) {
    testing::TempDirectory dir;
    dir.Write("shops", RecordFile({Shop("A")}));
    ASSERT_EQ(::symlink("shops", "IL.DAT"), 0);
    EXPECT_EQ(Check().out, "1 state file, 1 record, 0 problems\n");

    ASSERT_EQ(::mkfifo("TX.DAT", 0644), 0);
    const Checked c = Check();
    EXPECT_EQ(c.status, kFailed);
    EXPECT_EQ(c.err, "vocatrek: cannot read TX.DAT: it is not a regular file\n");
    EXPECT_EQ(c.out, "1 state file, 1 record, 0 problems, 1 file passed over\n");
}

TEST(CheckCommandTest, WorkFilesBesideALinkedStateFilesRealFileAreLookedForUnderItsDirectorysLock) {
    for (const bool locked : {false, true}) {
        SCOPED_TRACE(locked ? "another copy at work in the common directory" : "nobody at work");
        testing::TempDirectory dir;
        ASSERT_EQ(::mkdir("common", 0755), 0);
        dir.Write("common/IL.DAT", RecordFile({Shop("A")}));
        ASSERT_EQ(::symlink("common/IL.DAT", "IL.DAT"), 0);
        dir.Write("common/!!DONE!!.SRT", "x");
        dir.Write("common/!!DONE!!.IL", "x");
        const int other = ::open("common", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (locked) {
            ASSERT_EQ(::flock(other, LOCK_EX), 0);
        }
        const Checked checked = Check();
        ::close(other);
        const std::string common = dir.path() + "/common/";
        if (locked) {
            EXPECT_EQ(checked.status, kDone);
            EXPECT_EQ(checked.out, common + "!!DONE!!.SRT: a re-sort is in progress\n" + common +
                                       "!!DONE!!.IL: a re-sort is in progress\n1 state file, 1 record, 0 problems\n");
        } else {
            EXPECT_EQ(checked.status, kFailed);
            EXPECT_EQ(checked.out, common + "!!DONE!!.SRT: a work file left over from a re-sort that was stopped\n" +
                                       common +
                                       "!!DONE!!.IL: a work file left over from an import that was stopped\n"
                                       "1 state file, 1 record, 2 problems\n");
        }
    }
}

// A control byte anywhere in the fields, and only there: the first and
// last bytes of a record and every kind of control byte.
TEST(CheckCommandTest, AControlByteIsFoundInEveryPlaceOfTheFieldsAndNotInTheStatus) {
    testing::TempDirectory dir;
    std::string file;
    const std::size_t places[] = {0, 7, 8, 15, 16, 100, 169, 170, 175, 176, 184};
    const char bytes[] = {'\x01', '\x1F', '\x7F', '\t', '\0'};
    int expected = 0;
    for (const std::size_t place : places) {
        for (const char byte : bytes) {
            RecordBytes record = PackRecord(Shop("A"));
            record[place] = byte;
            file.append(record.begin(), record.end());
            ++expected;
        }
    }
    // Not control bytes: a top bit, a blank, DEL's neighbours; and a
    // control byte in the Status is a bad status, not a field's.
    for (const char byte : {'\x80', '\xFF', ' ', '\x7E', '\x20'}) {
        RecordBytes record = PackRecord(Shop("B"));
        record[100] = byte;
        file.append(record.begin(), record.end());
    }
    RecordBytes status = PackRecord(Shop("C"));
    status[185] = '\x01';
    file.append(status.begin(), status.end());
    dir.Write("IL.DAT", file);
    const Checked c = Check();
    EXPECT_NE(c.out.find("IL.DAT: control bytes in the fields of records 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and " +
                         std::to_string(expected - 10) + " more\n"),
              std::string::npos)
        << c.out;
    EXPECT_NE(c.out.find("IL.DAT: status not N, D or Y in record " + std::to_string(expected + 6) + "\n"),
              std::string::npos)
        << c.out;
}

// The contact history: its damaged lines are problems, each with its
// line number; so are contacts whose shop no state file lists, named by
// their lines and the shop; a file that is not ours, a link to nothing,
// a torn line kept aside and the work file of a stopped rewrite are
// problems.
// check's line of the lines whose shop no state file lists.
std::string Gone(const ShopKey& key, const std::string& lines) {
    return "HISTORY.CSV: " + lines + ": no shop of " + key.state + " has the Id " + ShopIdOfKey(key) + " (" + key.name +
           ", " + key.zip + "; deleted, or changed outside vocatrek)\n";
}

TEST(CheckCommandTest, TheContactHistorysDamagedLinesAndLinesOfShopsGoneAreNamed) {
    const std::string header = "Date,State,Name,Zip,Method,Note,Address,City,Attention,Phone,Fax\r\n";
    const std::string listed = "2026-12-20,IL,A,62701,Mail,,,,,,\r\n";
    const std::string deleted = "2026-12-21,IL,C,62701,Fax,,,,,,\r\n";  // C is marked deleted
    const std::string gone = "2026-12-22,TX,LONE STAR,73301,Phone,,,,,,\r\n";
    struct Case {
        const char* what;
        std::string history;
        const char* file = "HISTORY.CSV";
        int status;
        std::string out;
    };
    const std::string counts = "1 state file, 4 records, ";
    const Case cases[] = {
        {"sound", header + listed + listed, "HISTORY.CSV", kDone,
         "HISTORY.CSV: 2 contacts\n" + counts + "0 problems\n"},
        {"shops no longer listed", header + listed + deleted + gone + deleted, "HISTORY.CSV", kFailed,
         Gone({"IL", "C", "62701"}, "lines 3 and 5") + Gone({"TX", "LONE STAR", "73301"}, "line 4") +
             "HISTORY.CSV: 4 contacts, 3 of them with shops no longer listed\n" + counts + "2 problems\n"},
        // A spreadsheet saved the file and dropped the zeros of a Zip.
        {"a Zip without its zeros", header + "2026-12-20,IL,E,1607,Mail,,,,,,\r\n", "HISTORY.CSV", kDone,
         "HISTORY.CSV: 1 contact\n" + counts + "0 problems\n"},
        {"damaged and torn lines", header + listed + "2026-02-30,IL,A,62701,Mail,,,,,,\r\n" + listed +
                                       "2026-12-23,IL,A,62701,Letter,,,,,,\r\n" + "2026-12-24,IL,A,6",
         "HISTORY.CSV", kFailed,
         "HISTORY.CSV: line 3: the date \"2026-02-30\" is not a date as YYYY-MM-DD\n"
         "HISTORY.CSV: line 5: the method \"Letter\" is not Mail, Fax, E-mail, Phone, Visit, Interview, Online, "
         "Activity or Other\n"
         "HISTORY.CSV: line 6: cut off: the write of this line was stopped half-way\n"
         "HISTORY.CSV: 2 contacts\n" + counts + "3 problems\n"},
        {"a first write stopped half-way", header.substr(0, 20), "HISTORY.CSV", kFailed,
         "HISTORY.CSV: line 1: cut off: the first write of the file was stopped half-way\n"
         "HISTORY.CSV: 0 contacts\n" + counts + "1 problem\n"},
        // A shop gone is named as its first line has it, whatever the
        // lines of shops listed and damaged lines between.
        {"a shop gone named by its first line", header + gone + listed + "2026-12-23,IL,A,62701,Letter,,,,,,\r\n" +
                                                    "2026-12-24,TX,LONE STAR ,73301,Visit,,,,,,\r\n",
         "HISTORY.CSV", kFailed,
         "HISTORY.CSV: line 4: the method \"Letter\" is not Mail, Fax, E-mail, Phone, Visit, Interview, Online, "
         "Activity or Other\n" + Gone({"TX", "LONE STAR", "73301"}, "lines 2 and 5") +
             "HISTORY.CSV: 3 contacts, 2 of them with shops no longer listed\n" + counts + "2 problems\n"},
        {"not ours", "Name,Phone\r\n", "HISTORY.CSV", kFailed,
         "HISTORY.CSV: not a contact history: its first line is not the header\n" + counts + "1 problem\n"},
        // The new columns: a result not in the list, a next step that is no
        // date, a Shop that no shop has.
        {"the office's columns",
         std::string(kHistoryHeader) + "\r\n" + "2026-12-20,IL,A,62701,Mail,,,,,,,,Got it,,,," + ShopIdOfKey({"IL", "A", "62701"}) +
             "\r\n" + "2026-12-20,IL,A,62701,Mail,,,,,,,,,,,soon," + ShopIdOfKey({"IL", "A", "62701"}) + "\r\n" +
             "2026-12-20,IL,A,62701,Mail,,,,,,,,Applied,,,2026-12-30,urn:uuid:00000000-0000-5000-8000-000000000000\r\n",
         "HISTORY.CSV", kFailed,
         "HISTORY.CSV: line 2: the result \"Got it\" is not Applied, No opening, Interview set, Interviewed, Offer, "
         "Hired, Not hired, No answer or Other\n"
         "HISTORY.CSV: line 3: the next step \"soon\" is not a date as YYYY-MM-DD\n"
         "HISTORY.CSV: line 4: no shop of IL has the Id urn:uuid:00000000-0000-5000-8000-000000000000 (A, 62701; "
         "deleted, or changed outside vocatrek)\n"
         "HISTORY.CSV: 1 contact, 1 of them with shops no longer listed\n" + counts + "3 problems\n"},
        {"a torn line kept aside", "2026-12-24,IL,A,6", "HISTORY.CUT", kFailed,
         "HISTORY.CUT: 17 bytes cut off the end of HISTORY.CSV, kept aside\n" + counts + "1 problem\n"},
        {"a stopped rewrite", "x", "HISTORY.NEW", kFailed,
         "HISTORY.NEW: a work file left over from a rewrite of the contact history that was stopped\n" + counts +
             "1 problem\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDirectory dir;
        JobShopRecord e = Shop("E");
        e[Field::Zip] = "01607";
        dir.Write("IL.DAT", RecordFile({Shop("A"), Shop("B", "D"), Shop("C", "Y"), e}));
        dir.Write(c.file, c.history);
        const Checked checked = Check();
        EXPECT_EQ(checked.status, c.status);
        EXPECT_EQ(checked.out, c.out);
        EXPECT_EQ(dir.Read(c.file), c.history);
    }
}

// Twins of one Name and Zip are listed by their numbers, as many as the
// file holds; an Id in another form than the program writes (upper case,
// edited by hand) is no listed shop's, though its UUID is.
TEST(CheckCommandTest, TwinsAreListedByTheirNumbersAndAnIdOfAnotherFormByNone) {
    const ShopKey twin{"IL", "A", "62701"};
    std::string upper = ShopIdOfKey(twin);
    for (std::size_t k = kUuidUrnPrefix.size(); k < upper.size(); ++k)
        upper[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(upper[k])));
    auto line = [](const std::string& id) { return "2026-12-20,IL,A,62701,Mail,,,,,,,,,,,," + id + "\r\n"; };
    testing::TempDirectory dir;
    dir.Write("IL.DAT", RecordFile({Shop("A"), Shop("A"), Shop("B")}));
    dir.Write("HISTORY.CSV", std::string(kHistoryHeader) + "\r\n" + line(ShopIdOfKey(twin)) +
                                 line(ShopIdOfKey(twin, 2)) + line(ShopIdOfKey(twin, 3)) + line(upper));
    const Checked checked = Check();
    EXPECT_EQ(checked.status, kFailed);
    EXPECT_EQ(checked.out, "HISTORY.CSV: line 5: no shop of IL has the Id " + upper +
                               " (A, 62701; deleted, or changed outside vocatrek)\n"
                               "HISTORY.CSV: line 4: no shop of IL has the Id " + ShopIdOfKey(twin, 3) +
                               " (A, 62701; deleted, or changed outside vocatrek)\n"
                               "HISTORY.CSV: 4 contacts, 2 of them with shops no longer listed\n"
                               "1 state file, 3 records, 2 problems\n");
}

TEST(CheckCommandTest, AHistoryThatIsALinkToNothingIsAProblem) {
    testing::TempDirectory dir;
    dir.Write("IL.DAT", RecordFile({Shop("A")}));
    ASSERT_EQ(::symlink("/nonexistent/stick/HISTORY.CSV", "HISTORY.CSV"), 0);
    const Checked checked = Check();
    EXPECT_EQ(checked.status, kFailed);
    EXPECT_EQ(checked.out, "HISTORY.CSV: a symbolic link to a file that does not exist: no contact can be read\n"
                           "1 state file, 1 record, 1 problem\n");
}

}  // namespace
}  // namespace vocatrek::cli
