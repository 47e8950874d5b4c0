// The commands of the command line through the real `vocatrek`: each
// command's main path and its errors on a small data directory, the
// export-import round trip to byte-identical state files, an import
// while the program adds a shop in another terminal, and two imports at
// once (through links into one common directory, and of the same file),
// held by a lock the test takes until both say they wait.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "support/MainProgram.h"
#include "support/ProgramSteps.h"
#include "support/PtyTerminal.h"
#include "tests/support/Files.h"
#include "platform/ChildProcess.h"
#include "store/history/ContactHistory.h"
#include "tests/support/JobShopRecords.h"

// POSIX leaves this declaration to the program. The cards test needs it to hand this process's
// environment on to mkdemo.
extern char** environ;

namespace vocatrek::e2e {
namespace {

namespace fs = std::filesystem;

// Named by its directory, so that a vocatrek found on PATH is not the one tested.
const std::string kLauncher = std::string(VOCATREK_BIN_DIR) + "/vocatrek";

using testing::ReadFile;

// A data directory of the test's own, removed at the end.
struct DataDirectory {
    // Without files the directory starts empty, which is what the import tests need as a target.
    explicit DataDirectory(const std::map<std::string, std::string>& files = {}) {
        // mkdtemp writes the name it chose over the X's, so this must be an array of its own and
        // not a pointer to a literal. The directory is new each time, so tests running side by
        // side do not meet.
        char pattern[] = "/tmp/vocatrek-cli-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        path = pattern;
        for (const auto& [name, bytes] : files) Write(name, bytes);
    }
    ~DataDirectory() {
        // The error_code form reports a failed removal instead of throwing, since an exception
        // leaving a destructor would end the whole test run.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    // The name may lead into a subdirectory: the links test writes cm/CA.DAT once it has made cm.
    void Write(const std::string& name, const std::string& bytes) const {
        testing::WriteFile(path + "/" + name, bytes);
    }
    std::string Read(const std::string& name) const { return ReadFile(path + "/" + name); }
    // Every file and its bytes: what "changes nothing" compares.
    std::map<std::string, std::string> Contents() const {
        // Keyed by name because directory_iterator promises no order. Two snapshots are equal only
        // when no file was added, removed or altered, so a stray work file shows up as well.
        std::map<std::string, std::string> contents;
        for (const auto& entry : fs::directory_iterator(path))
            contents[entry.path().filename().string()] = ReadFile(entry.path().string());
        return contents;
    }
    std::string path;
};

// Name, Address, City, State, Zip, Attention, Phone, Fax, date parts, Misc,
// Status: a shop as import stores it (capitals, defaults filled).
std::string Shop(const std::string& name, const std::string& city, const std::string& status = "N",
                 const std::string& misc = "", const std::string& sent = "010296") {
    // The date is given as one run of six characters and cut into three fields: "010296" becomes
    // 01, 02 and 96, which the CSV export shows as 01/02/96. A shop never sent to needs six
    // blanks, not an empty string, because substr throws when it starts past the end. State is
    // fixed at IL, whichever file the record is put in.
    return testing::Bytes(testing::Record(
        {.name = name, .address = "12 MAIN ST", .city = city, .state = "IL", .zip = "62701",
         .attention = "Engineering Placement Mgr ", .phone = "(217) 555-0100", .fax = "None",
         .lastSent1 = sent.substr(0, 2), .lastSent2 = sent.substr(2, 2), .lastSent3 = sent.substr(4, 2),
         .misc = misc, .status = status}));
}

// In sorted order, as compaction leaves a file, with nothing deleted.
const std::string kIllinois = Shop("ACME CAD", "SPRINGFIELD", "N", "CAD, \"3D\" WORK") +
                              Shop("B\x9A" "RO TECH", "PEORIA", "D", "TWO\r\nLINES") +  // Ü
                              Shop("ZETA DRAFTING", "SPRINGFIELD", "N", "", "      ");
// Its State field still says IL. The file it is written to, TX.DAT, is what puts it in the Texas
// list, and the export test relies on the two being different.
const std::string kTexas = Shop("LONE STAR DESIGN", "AUSTIN", "N", "", "123196");

// The locale and time zone are pinned so that accented arguments such as "büro" and the reckoning
// of today's date do not depend on the machine.
Launch VocatrekLaunch(const std::vector<std::string>& args) {
    Launch launch;
    launch.program = kLauncher;
    launch.args = args;
    launch.env = {{"LANG", "C.UTF-8"}, {"TZ", "UTC"}};
    return launch;
}

// Returns only when the program has ended. A command that would wait for a lock the test itself
// holds must be started as a PlainProcess instead, or the test would be waiting for itself.
PlainRun Vocatrek(const std::vector<std::string>& args) { return RunWithoutTerminal(VocatrekLaunch(args)); }

// Another copy at work: the lock of a directory, held until let go.
struct HeldLock {
    int fd;
    // The lock sits on the directory itself, so it adds no file that a snapshot could pick up.
    // O_CLOEXEC keeps the descriptor out of the programs started later; one that inherited it
    // would keep the lock alive after the destructor's close. A failed open gives -1, which makes
    // flock fail and so is reported by the same check.
    explicit HeldLock(const std::string& directory) : fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        EXPECT_EQ(::flock(fd, LOCK_EX), 0) << directory;
    }
    // Closing the one descriptor drops the lock, so a test that never calls LetGo still frees it.
    ~HeldLock() { ::close(fd); }
    // Unlocks but keeps the descriptor, so the waiting programs can go on while this object is
    // still in scope.
    void LetGo() const { ::flock(fd, LOCK_UN); }
};

// The names of a state file's shops, in file order.
std::vector<std::string> NamesOf(const std::string& file) {
    std::vector<std::string> names;
    // The name fills the first 32 bytes, so the search for its last character runs back from at +
    // 31. For "ACME CAD" at 0 it stops at 7 and the length is 8. A blank name in the first record
    // gives npos, and npos + 1 is 0, so it comes out empty.
    for (std::size_t at = 0; at + kRecordBytes <= file.size(); at += kRecordBytes)
        names.push_back(file.substr(at, file.find_last_not_of(' ', at + 31) + 1 - at));
    return names;
}

// A program killed by a signal has no exit status. It gives -1, which none of the expected codes
// 0, 1 and 2 can match.
int ExitCode(const PlainRun& run) { return WIFEXITED(run.status) ? WEXITSTATUS(run.status) : -1; }

// Counts line feeds, so a last line without one is not counted, and a line break inside a quoted
// CSV field counts as a line of its own.
std::size_t Lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(CliCommands, ExportWritesEveryShopAsCsvInStateListOrder) {
    const DataDirectory dir({{"IL.DAT", kIllinois}, {"TX.DAT", kTexas}});
    const PlainRun run = Vocatrek({"export", "-d", dir.path});
    EXPECT_EQ(ExitCode(run), 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Each row ends in its shop's Id, the UID of its card.
    auto id = [](std::string_view code, const std::string& file, std::size_t n) {
        RecordBytes shop{};
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(n * kRecordBytes), kRecordBytes, shop.begin());
        return ShopIdOf(code, shop);
    };
    EXPECT_EQ(run.out,
              "List,Name,Address,City,State,Zip,Attention,Phone,Fax,Misc,LastSent,Status,Id\r\n"
              "IL,ACME CAD,12 MAIN ST,SPRINGFIELD,IL,62701,Engineering Placement Mgr,(217) 555-0100,None,"
              "\"CAD, \"\"3D\"\" WORK\",01/02/96,N," + id("IL", kIllinois, 0) + "\r\n"
              "IL,B\xC3\x9CRO TECH,12 MAIN ST,PEORIA,IL,62701,Engineering Placement Mgr,(217) 555-0100,None,"
              "\"TWO\r\nLINES\",01/02/96,D," + id("IL", kIllinois, 1) + "\r\n"
              "IL,ZETA DRAFTING,12 MAIN ST,SPRINGFIELD,IL,62701,Engineering Placement Mgr,(217) 555-0100,None,"
              ",,N," + id("IL", kIllinois, 2) + "\r\n"
              "TX,LONE STAR DESIGN,12 MAIN ST,AUSTIN,IL,62701,Engineering Placement Mgr,(217) 555-0100,None,"
              ",12/31/96,N," + id("TX", kTexas, 0) + "\r\n");
}

TEST(CliCommands, ExportChoosesStatesDeletedShopsByteOrderMarkVcardAndAnOutputFile) {
    const DataDirectory dir({{"IL.DAT", kIllinois + Shop("GONE", "X", "Y")}, {"TX.DAT", kTexas}});
    const PlainRun texas = Vocatrek({"export", "-d", dir.path, "--state", "tx", "--bom"});
    EXPECT_EQ(ExitCode(texas), 0) << texas.err;
    // rfind with position 0 can match only at the start, so this asks that the mark stand directly
    // before the header.
    EXPECT_EQ(texas.out.rfind("\xEF\xBB\xBFList,", 0), 0u);
    // The header and the one Texas shop. The Illinois shops would add five lines, BÜRO TECH taking
    // two.
    EXPECT_EQ(Lines(texas.out), 2u);

    EXPECT_EQ(Vocatrek({"export", "-d", dir.path}).out.find("GONE"), std::string::npos);
    EXPECT_NE(Vocatrek({"export", "-d", dir.path, "--include-deleted"}).out.find("IL,GONE,"), std::string::npos);

    // Put beside the data directory and not in it, under a name borrowed from the directory's own
    // so that two runs cannot clash. The DataDirectory destructor does not reach it, so it is
    // removed by hand, before the checks.
    const std::string cards = dir.path + "/../" + fs::path(dir.path).filename().string() + "-cards.vcf";
    const PlainRun vcard = Vocatrek({"export", "-d", dir.path, "--format", "vcard", "-o", cards});
    EXPECT_EQ(ExitCode(vcard), 0) << vcard.err;
    EXPECT_EQ(vcard.out, "");
    const std::string written = ReadFile(cards);
    fs::remove(cards);
    std::size_t begins = 0;
    for (auto at = written.find("BEGIN:VCARD\r\n"); at != std::string::npos; at = written.find("BEGIN:VCARD", at + 1))
        ++begins;
    // Three shops of Illinois and one of Texas; GONE, marked deleted, would make five.
    EXPECT_EQ(begins, 4u);
    EXPECT_NE(written.find("FN:B\xC3\x9CRO TECH\r\n"), std::string::npos) << written;
    // The note gathers three fields, and the CR LF inside Misc becomes a single escaped \n like
    // the breaks between them.
    EXPECT_NE(written.find("NOTE:Attention: Engineering Placement Mgr\\nTWO\\nLINES\\nLast sent: 01/02/96\r\n"),
              std::string::npos)
        << written;
}

TEST(CliCommands, FindDueAndCheckReportWhatTheyFind) {
    const DataDirectory dir({{"IL.DAT", kIllinois}, {"TX.DAT", kTexas}});
    const DataDirectory texasOnly({{"TX.DAT", kTexas}});
    // The plain "buro" finds BÜRO TECH, so the search ignores both case and accent. The second
    // column is the record number, counted from 1.
    const PlainRun found = Vocatrek({"find", "-d", dir.path, "buro"});
    EXPECT_EQ(ExitCode(found), 0) << found.err;
    EXPECT_EQ(found.out, "IL\t2\tB\xC3\x9CRO TECH\tPEORIA\t(217) 555-0100\n");
    EXPECT_EQ(Vocatrek({"find", "-d", dir.path, "--state", "TX", "springfield"}).out, "");

    const PlainRun due = Vocatrek({"due", "-d", dir.path});
    EXPECT_EQ(ExitCode(due), 0) << due.err;
    // Never sent first, then the oldest.
    ASSERT_EQ(Lines(due.out), 4u) << due.out;
    EXPECT_EQ(due.out.substr(0, due.out.find('\n')), "IL\t3\tZETA DRAFTING\t\tnever");
    // The match must begin right after the first line feed, so ACME CAD has to be the second line.
    // BÜRO TECH has the same date, which makes this a check that the earlier record goes first on
    // a tie. What follows the date is not compared.
    EXPECT_EQ(due.out.find("IL\t1\tACME CAD\t1996-01-02\t"), due.out.find('\n') + 1) << due.out;
    EXPECT_NE(due.out.find("TX\t1\tLONE STAR DESIGN\t1996-12-31\t"), std::string::npos) << due.out;
    EXPECT_EQ(Lines(Vocatrek({"due", "-d", dir.path, "--state", "tx"}).out), 1u);
    // Sent within the last million days: only the one never sent is due.
    EXPECT_EQ(Vocatrek({"due", "-d", dir.path, "--days", "1000000"}).out, "IL\t3\tZETA DRAFTING\t\tnever\n");

    // The line break in a Misc is a control byte in a field.
    const PlainRun check = Vocatrek({"check", "-d", dir.path});
    EXPECT_EQ(ExitCode(check), 1) << check.err;
    EXPECT_EQ(check.out, "IL.DAT: control bytes in the fields of record 2\n2 state files, 4 records, 1 problem\n");
    // Needs a directory without BÜRO TECH, whose line break is a problem in itself. It also pins
    // the singular forms and the exit code 0.
    const PlainRun texas = Vocatrek({"check", "-d", texasOnly.path});
    EXPECT_EQ(ExitCode(texas), 0) << texas.err;
    EXPECT_EQ(texas.out, "1 state file, 1 record, 0 problems\n");
}

TEST(CliCommands, NothingButImportWritesAndFindAndCheckSayWhenNothingOrSomethingIsFound) {
    // Three records take 558 bytes, so the two extra ones make a cut-off piece. Reading commands
    // must neither trim it nor set it aside in a new file, and the snapshot taken here would show
    // either.
    const DataDirectory dir({{"IL.DAT", kIllinois + "xx"}});
    const auto before = dir.Contents();
    const PlainRun notFound = Vocatrek({"find", "-d", dir.path, "nowhere"});
    // Finding nothing is exit code 1 with an empty standard output and the message on standard
    // error, so a script can tell it from a result.
    EXPECT_EQ(ExitCode(notFound), 1);
    EXPECT_EQ(notFound.out, "");
    EXPECT_EQ(Lines(notFound.err), 1u) << notFound.err;
    const PlainRun check = Vocatrek({"check", "-d", dir.path});
    EXPECT_EQ(ExitCode(check), 1);
    EXPECT_EQ(check.out,
              "IL.DAT: 2 bytes after the last whole record\nIL.DAT: control bytes in the fields of record 2\n"
              "1 state file, 3 records, 2 problems\n");
    // Neither command takes the cut-off piece or the control bytes for a failure; reporting those
    // is left to check.
    for (const auto& command : {"export", "due"}) EXPECT_EQ(ExitCode(Vocatrek({command, "-d", dir.path})), 0);
    EXPECT_EQ(dir.Contents(), before);
}

// The round trip gives the same state files, but for the one line break
// in a Misc: import makes it a space, as no typed field holds one.
TEST(CliCommands, ExportThenImportIntoAnEmptyDirectoryGivesTheSameStateFilesLineBreaksMadeSpaces) {
    const DataDirectory from({{"IL.DAT", kIllinois}, {"TX.DAT", kTexas}});
    const DataDirectory to;
    const std::string csv = to.path + "/shops.csv";
    ASSERT_EQ(ExitCode(Vocatrek({"export", "-d", from.path, "-o", csv})), 0);
    const PlainRun dry = Vocatrek({"import", "-d", to.path, "--dry-run", csv});
    EXPECT_EQ(ExitCode(dry), 0) << dry.err;
    EXPECT_EQ(dry.out, "would add 4 shops (IL 3, TX 1), 0 duplicates skipped, 1 tab or line break made a space\n");
    EXPECT_EQ(to.Contents().size(), 1u);

    const PlainRun run = Vocatrek({"import", "-d", to.path, csv});
    EXPECT_EQ(ExitCode(run), 0) << run.err;
    EXPECT_EQ(run.out, "added 4 shops (IL 3, TX 1), 0 duplicates skipped, 1 tab or line break made a space\n");
    std::string illinois = kIllinois;
    illinois.replace(illinois.find("TWO\r\nLINES"), 12, "TWO LINES   ");
    EXPECT_EQ(to.Read("IL.DAT"), illinois);
    EXPECT_EQ(to.Read("TX.DAT"), kTexas);

    // Again: every row's Id now names its shop, which it leaves as it is.
    const PlainRun again = Vocatrek({"import", "-d", to.path, csv});
    EXPECT_EQ(ExitCode(again), 0) << again.err;
    EXPECT_EQ(again.out,
              "added 0 shops, updated 0 shops, 0 shops marked deleted, 4 unchanged, 1 tab or line break made a space\n");
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(to.Read("IL.DAT"), illinois);
}

// The demo directory as cards, in one file and as a folder, imported
// into an empty directory: the very state files, less the shops marked
// deleted (which no export lists), blank faxes blank.
TEST(CliCommands, CardsExportedThenImportedIntoAnEmptyDirectoryGiveTheSameStateFiles) {
    const DataDirectory demo;
    const ChildRun made = RunChild({std::string(VOCATREK_BIN_DIR) + "/mkdemo", demo.path},
                                   EnvironmentWith(environ, {}), {}, std::chrono::seconds(30));
    ASSERT_TRUE(made.Succeeded());
    std::map<std::string, std::string> expected;
    std::size_t shops = 0;
    for (const auto& [name, bytes] : demo.Contents()) {
        for (std::size_t at = 0; at + kRecordBytes <= bytes.size(); at += kRecordBytes) {
            if (bytes[at + kRecordBytes - 1] == 'Y') continue;
            // An entry is made only when a shop is kept, so a file whose shops are all deleted has
            // none. That matches the import, which is given no shop for such a state and so must
            // not create its file.
            expected[name] += bytes.substr(at, kRecordBytes);
            ++shops;
        }
    }
    // With no shops at all the comparisons below would hold without testing anything.
    ASSERT_GT(shops, 0u);
    struct Case {
        std::vector<std::string> format;
        std::string output;  // in the work directory
    };
    const Case cases[] = {{{"--format", "vcard"}, "shops.vcf"}, {{"--format", "vdir"}, "cards"}};
    for (const Case& c : cases) {
        // Each format gets a fresh target, or the second would find the shops of the first as
        // duplicates. The export goes to a directory of its own so that the whole content of the
        // target can be compared.
        const DataDirectory work, to;
        std::vector<std::string> args = {"export", "-d", demo.path};
        args.insert(args.end(), c.format.begin(), c.format.end());
        args.insert(args.end(), {"-o", work.path + "/" + c.output});
        const PlainRun exported = Vocatrek(args);
        ASSERT_EQ(ExitCode(exported), 0) << exported.err;
        const PlainRun imported = Vocatrek({"import", "-d", to.path, work.path + "/" + c.output});
        EXPECT_EQ(ExitCode(imported), 0) << c.output << ": " << imported.err;
        EXPECT_EQ(imported.out.rfind("added " + std::to_string(shops) + " shops (", 0), 0u) << imported.out;
        // Everything after the list of states is compared, so a further clause about tabs or line
        // breaks would fail here.
        EXPECT_EQ(imported.out.substr(imported.out.find(')')), "), 0 duplicates skipped\n") << imported.out;
        EXPECT_EQ(to.Contents(), expected) << c.output;
        const PlainRun again = Vocatrek({"import", "-d", to.path, work.path + "/" + c.output});
        EXPECT_EQ(again.out, "added 0 shops, " + std::to_string(shops) + " duplicates skipped\n") << c.output;
        EXPECT_EQ(to.Contents(), expected) << c.output;
    }
}

TEST(CliCommands, ImportSortsNewShopsInAndTakesTheStateOption) {
    const DataDirectory dir({{"IL.DAT", kIllinois}});
    // The file has no List column, so the option alone says which state the shop goes to. Header
    // names and the code are in lower case, and the shop's name must still be stored in capitals.
    dir.Write("new.csv", "name,zip\r\nmiddle works,60601\r\n");
    const PlainRun run = Vocatrek({"import", "--data", dir.path, "--state", "il", dir.path + "/new.csv"});
    EXPECT_EQ(ExitCode(run), 0) << run.err;
    const std::string il = dir.Read("IL.DAT");
    ASSERT_EQ(il.size(), 4u * kRecordBytes);
    // MIDDLE WORKS belongs between BÜRO TECH and ZETA DRAFTING, so it takes the third place, at
    // byte 372, and moves ZETA to the fourth.
    EXPECT_EQ(il.substr(2 * kRecordBytes, 12), "MIDDLE WORKS");
    EXPECT_EQ(il.substr(3 * kRecordBytes, 13), "ZETA DRAFTING");
}

TEST(CliCommands, BadInputGetsOneClearLineAndChangesNothing) {
    const DataDirectory dir({{"IL.DAT", kIllinois}});
    dir.Write("bad.csv", "Name,State,Status\r\nGOOD,IL,N\r\nBAD,IL,Q\r\n" + std::string(40, 'L') + ",IL,\r\n");
    // Taken after bad.csv is written, so that the file is in both snapshots.
    const auto before = dir.Contents();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;  // a piece of the first line
    };
    // Status 1 is for work that failed, such as a file or directory that cannot be used, and 2 for
    // a command line that makes no sense. The loop asks for the usage text after a 2. The import
    // of bad.csv must stay first, because it is run again below by its index.
    const Case cases[] = {
        {{"import", "-d", dir.path, dir.path + "/bad.csv"}, 1, "bad.csv:3:3: Status \"Q\" is not N, D or Y"},
        {{"import", "-d", dir.path, dir.path + "/missing.csv"}, 1, "cannot read"},
        {{"import", "-d", dir.path, "--state", "XX", dir.path + "/bad.csv"}, 2, "\"XX\" is not the code"},
        {{"export", "-d", dir.path + "/no-such-dir"}, 1, "cannot enter"},
        {{"export", "-d", dir.path, "-o", dir.path + "/no-such-dir/out.csv"}, 1, "cannot write"},
        {{"export", "-d", dir.path, "--format", "xml"}, 2, "--format"},
        {{"find", "-d", dir.path}, 2, "TEXT is required"},
        {{"due", "-d", dir.path, "--days", "soon"}, 2, "--days"},
        {{"check", "-d", dir.path + "/no-such-dir"}, 1, "cannot enter"},
        {{"frobnicate"}, 2, "frobnicate"},
    };
    for (const Case& c : cases) {
        const PlainRun run = Vocatrek(c.args);
        EXPECT_EQ(ExitCode(run), c.status) << c.args.front() << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.args.front();
        EXPECT_EQ(run.err.rfind("vocatrek: ", 0), 0u) << run.err;
        const std::string first = run.err.substr(0, run.err.find('\n'));
        EXPECT_NE(first.find(c.message), std::string::npos) << c.message << " in: " << run.err;
        if (c.status == 2) {
            EXPECT_NE(run.err.find("\nusage: vocatrek"), std::string::npos) << run.err;
        }
    }
    // The table checks just the first line of each message; this run shows that one pass reports
    // both bad rows and then the total.
    const PlainRun bad = Vocatrek(cases[0].args);
    EXPECT_NE(bad.err.find("bad.csv:4:1: Name is 40 characters long"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("nothing imported: 2 problems"), std::string::npos) << bad.err;
    EXPECT_EQ(dir.Contents(), before);
}

// The settings are the person's: under the config home, wherever set is
// called from, and no data directory is chosen or made for them.
TEST(CliCommands, SetKeepsTheSettingsInTheConfigHomeAndMakesNoDataDirectory) {
    const DataDirectory home;
    auto set = [&](const std::vector<std::string>& args) {
        Launch launch = VocatrekLaunch(args);
        launch.env["HOME"] = home.path;
        return RunWithoutTerminal(launch);
    };
    const PlainRun sunday = set({"set", "week-ends", "sunday"});
    EXPECT_EQ(ExitCode(sunday), 0) << sunday.err;
    EXPECT_EQ(sunday.out, "week-ends = Sunday\n");
    const std::string file = home.path + "/.config/vocatrek/settings";
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat((home.path + "/.config/vocatrek").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_FALSE(fs::exists(home.path + "/.local")) << "no data directory made";
    const PlainRun listed = set({"set"});
    EXPECT_EQ(ExitCode(listed), 0) << listed.err;
    EXPECT_NE(listed.out.find("\nweek-ends = Sunday\n"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("follow-up-days is unset (default 30)\n"), std::string::npos) << listed.out;
    const PlainRun unknown = set({"set", "colour", "blue"});
    EXPECT_EQ(ExitCode(unknown), 2);
    EXPECT_EQ(unknown.err.rfind("vocatrek: \"colour\" is no setting: claimant, claim-id, week-ends,", 0), 0u) << unknown.err;
    EXPECT_FALSE(fs::exists(home.path + "/.local"));
}

TEST(CliCommands, HelpAndVersion) {
    const PlainRun version = Vocatrek({"--version"});
    EXPECT_EQ(ExitCode(version), 0);
    EXPECT_EQ(version.out.rfind("vocatrek ", 0), 0u);
    for (const auto& command : {"export", "import", "find", "due", "check"}) {
        const PlainRun help = Vocatrek({command, "--help"});
        EXPECT_EQ(ExitCode(help), 0) << command;
        EXPECT_NE(help.out.find("--data"), std::string::npos) << command << ": " << help.out;
    }
}

// The program adds a shop while an import rewrites the same state file:
// the add appends to the file as it is when it saves, and the import's
// compaction renames its new file over the old under the directory lock,
// so every shop of both is there at the end.
TEST(CliCommands, ImportWhileTheProgramAddsAShopInAnotherTerminalLosesNothing) {
    PtyTerminal term(MainProgramLaunch({{"AL.DAT", Shop("MIDDLE SHOP", "MOBILE")}}));
    ASSERT_NO_FATAL_FAILURE(OpenAlabamaViewer(term));
    ASSERT_TRUE(term.WaitForText("MIDDLE SHOP")) << term.ScreenText();
    ASSERT_NO_FATAL_FAILURE(TypeNewShop(term, "typed shop"));

    // While the new shop waits in the add menu, two shops are imported.
    const std::string csv = term.Directory() + "/import.csv";
    testing::WriteFile(csv, "List,Name\r\nAL,AARDVARK CAD\r\nAL,ZULU DESIGN\r\n");
    // This returns while the add menu is open, so the program cannot be holding the directory lock
    // as the user types. If it did, the import would wait here.
    const PlainRun import = Vocatrek({"import", "-d", term.Directory(), csv});
    ASSERT_EQ(ExitCode(import), 0) << import.err;

    SaveNewShop(term);
    // One shop at the start, two imported and one typed. The viewer has to count the file as it is
    // now, not as it was when opened.
    ASSERT_TRUE(term.WaitForText("of 4")) << term.ScreenText();
    // The macro yields an int, which C++ does not turn into the key type without a cast. The file
    // is read only after the program has ended, when nothing can still be writing it.
    term.Key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(10)));
    ASSERT_TRUE(term.WaitExit().has_value()) << term.ScreenText();

    const std::string al = ReadFile(term.Directory() + "/AL.DAT");
    EXPECT_EQ(al.size() % kRecordBytes, 0u);
    EXPECT_EQ(testing::NamesIn(al),
              (std::vector<std::string>{"AARDVARK CAD", "MIDDLE SHOP", "TYPED SHOP", "ZULU DESIGN"}));
}

// Two data directories whose state files link into one common directory,
// an import in each at the same moment: both wait at the common
// directory's lock, then each state holds its own shops and the other's.
TEST(CliCommands, TwoImportsThroughLinksIntoOneDirectoryKeepBothStates) {
    const DataDirectory root;
    for (const char* d : {"s1", "s2", "cm"}) fs::create_directory(root.path + "/" + d);
    root.Write("cm/CA.DAT", Shop("CALIFORNIA ONE", "FRESNO"));
    root.Write("cm/TX.DAT", kTexas);
    // A relative link is resolved from the directory that holds it, here s1, and not from the
    // directory the test runs in.
    fs::create_symlink("../cm/CA.DAT", root.path + "/s1/CA.DAT");
    fs::create_symlink("../cm/TX.DAT", root.path + "/s2/TX.DAT");
    root.Write("ca.csv", "List,Name\r\nCA,CA NEW ONE\r\nCA,CA NEW TWO\r\n");
    root.Write("tx.csv", "List,Name\r\nTX,TX NEW ONE\r\n");
    // The message names the directory with its links resolved, so the expected text must be built
    // from the same form.
    const std::string common = fs::canonical(root.path + "/cm").string();
    // Taken before either import starts; otherwise one of them could be done before the other
    // begins.
    HeldLock other(common);
    PlainProcess ca(VocatrekLaunch({"import", "-d", root.path + "/s1", root.path + "/ca.csv"}));
    PlainProcess tx(VocatrekLaunch({"import", "-d", root.path + "/s2", root.path + "/tx.csv"}));
    const std::string waiting = "vocatrek: waiting for another copy of vocatrek to finish with " + common + "\n";
    // Waiting for both messages proves that the two imports overlap. The text names the common
    // directory although neither was given it, which shows that the lock is taken where the links
    // lead.
    ASSERT_TRUE(ca.WaitForError(waiting));
    ASSERT_TRUE(tx.WaitForError(waiting));
    other.LetGo();
    const PlainRun caRun = ca.Finish(), txRun = tx.Finish();
    EXPECT_EQ(ExitCode(caRun), 0) << caRun.err;
    EXPECT_EQ(ExitCode(txRun), 0) << txRun.err;
    EXPECT_EQ(caRun.out, "added 2 shops (CA 2), 0 duplicates skipped\n");
    EXPECT_EQ(txRun.out, "added 1 shop (TX 1), 0 duplicates skipped\n");
    // Each state keeps its old shop and gains its own new ones. A blank sorts before a letter, so
    // CA NEW ONE comes before CALIFORNIA ONE.
    EXPECT_EQ(NamesOf(root.Read("cm/CA.DAT")), (std::vector<std::string>{"CA NEW ONE", "CA NEW TWO", "CALIFORNIA ONE"}));
    EXPECT_EQ(NamesOf(root.Read("cm/TX.DAT")), (std::vector<std::string>{"LONE STAR DESIGN", "TX NEW ONE"}));
    // The new file must replace the link's target. Renamed over the link itself, it would leave a
    // plain file in s1 and the common directory with the old shops.
    EXPECT_TRUE(fs::is_symlink(root.path + "/s1/CA.DAT"));
    EXPECT_TRUE(fs::is_symlink(root.path + "/s2/TX.DAT"));
}

// The same file imported twice at the same moment: the second finds the
// first's shops there, under the lock, and adds nothing.
TEST(CliCommands, TheSameFileImportedTwiceAtOnceAddsItsShopsOnce) {
    const DataDirectory dir({{"IL.DAT", kIllinois}});
    dir.Write("new.csv", "List,Name\r\nIL,MIDDLE WORKS\r\nIL,NORTH WORKS\r\n");
    HeldLock other(dir.path);
    PlainProcess first(VocatrekLaunch({"import", "-d", dir.path, dir.path + "/new.csv"}));
    PlainProcess second(VocatrekLaunch({"import", "-d", dir.path, dir.path + "/new.csv"}));
    const std::string waiting =
        "vocatrek: waiting for another copy of vocatrek to finish with " + fs::canonical(dir.path).string() + "\n";
    // Both must be seen waiting before the lock is let go, or the second might start after the
    // first had finished and the test would show nothing about the lock.
    ASSERT_TRUE(first.WaitForError(waiting));
    ASSERT_TRUE(second.WaitForError(waiting));
    other.LetGo();
    const PlainRun a = first.Finish(), b = second.Finish();
    EXPECT_EQ(ExitCode(a), 0) << a.err;
    EXPECT_EQ(ExitCode(b), 0) << b.err;
    std::vector<std::string> said = {a.out, b.out};
    // Which import gets the lock first is not fixed. Sorted, the message with "added 0" comes
    // before the one with "added 2", whichever process wrote it.
    std::sort(said.begin(), said.end());
    EXPECT_EQ(said, (std::vector<std::string>{"added 0 shops, 2 duplicates skipped\n",
                                              "added 2 shops (IL 2), 0 duplicates skipped\n"}));
    EXPECT_EQ(NamesOf(dir.Read("IL.DAT")),
              (std::vector<std::string>{"ACME CAD", "B\x9A" "RO TECH", "MIDDLE WORKS", "NORTH WORKS", "ZETA DRAFTING"}));
}

TEST(CliCommands, NoWaitFailsAtOnceWhileAnotherCopyWrites) {
    const DataDirectory dir({{"IL.DAT", kIllinois}});
    dir.Write("new.csv", "List,Name\r\nIL,MIDDLE WORKS\r\n");
    // Held to the end of the test, so the import can end only by giving up.
    const HeldLock other(dir.path);
    const PlainRun run = Vocatrek({"import", "--no-wait", "-d", dir.path, dir.path + "/new.csv"});
    EXPECT_EQ(ExitCode(run), 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "vocatrek: another copy of vocatrek is working in " + fs::canonical(dir.path).string() +
                           ": nothing imported from " + dir.path + "/new.csv\n");
    EXPECT_EQ(dir.Read("IL.DAT"), kIllinois);
}

// A contact recorded for the one shop a text finds, and the work-search
// log of the week that holds it, as text, as CSV and on the printer port.
TEST(CliCommands, ContactRecordsTheOneShopItFindsAndLogShowsTheWeek) {
    const DataDirectory dir({{"IL.DAT", kIllinois}});
    const PlainRun several = Vocatrek({"contact", "-d", dir.path, "IL", "springfield"});
    EXPECT_EQ(ExitCode(several), 1);
    EXPECT_EQ(several.out, "IL\t1\tACME CAD\tSPRINGFIELD\t(217) 555-0100\nIL\t3\tZETA DRAFTING\tSPRINGFIELD\t(217) 555-0100\n");
    EXPECT_EQ(several.err,
              "vocatrek: nothing recorded: 2 shops of IL hold \"springfield\"; give a text only one of them holds\n");
    EXPECT_FALSE(fs::exists(dir.path + "/HISTORY.CSV"));

    const PlainRun acme = Vocatrek({"contact", "-d", dir.path, "IL", "acme", "cad", "--date", "2026-12-21", "--note",
                                    "résumé v3, CAD designer"});
    EXPECT_EQ(ExitCode(acme), 0) << acme.err;
    EXPECT_EQ(acme.out, "Contact recorded: Mail 12/21/26, IL ACME CAD, SPRINGFIELD; Last Sent set to 12/21/26\n");
    const PlainRun buro = Vocatrek({"contact", "-d", dir.path, "--method", "visit", "--date", "12/22/26", "IL", "büro"});
    EXPECT_EQ(ExitCode(buro), 0) << buro.err;
    EXPECT_EQ(buro.out, "Contact recorded: Visit 12/22/26, IL B\xC3\x9CRO TECH, PEORIA\n");
    EXPECT_EQ(ExitCode(Vocatrek({"contact", "-d", dir.path, "IL", "zeta", "--method", "Fax", "--date", "2026-12-23"})), 0);
    EXPECT_EQ(NamesOf(dir.Read("IL.DAT")), (std::vector<std::string>{"ACME CAD", "B\x9ARO TECH", "ZETA DRAFTING"}));
    EXPECT_EQ(dir.Read("IL.DAT").substr(147, 6), "122126") << "ACME's Last Sent";
    EXPECT_EQ(dir.Read("IL.DAT").substr(2 * kRecordBytes + 147, 6), "122326") << "ZETA's Last Sent";

    const std::string history = dir.Read("HISTORY.CSV");
    EXPECT_EQ(history,
              "Date,State,Name,Zip,Method,Note,Address,City,Attention,Phone,Fax,Position,Result,Reference,Person,Next,"
              "Shop\r\n"
              "2026-12-21,IL,ACME CAD,62701,Mail,\"résumé v3, CAD designer\",12 MAIN ST,SPRINGFIELD,"
              "Engineering Placement Mgr,(217) 555-0100,None,,,,Engineering Placement Mgr,,"
              "urn:uuid:5053312d-6097-5947-a195-e012345ce763\r\n"
              "2026-12-22,IL,B\xC3\x9CRO TECH,62701,Visit,,12 MAIN ST,PEORIA,Engineering Placement Mgr,(217) 555-0100,"
              "None,,,,Engineering Placement Mgr,,urn:uuid:37af31f6-fe54-5d58-972c-b45c165fef92\r\n"
              "2026-12-23,IL,ZETA DRAFTING,62701,Fax,,12 MAIN ST,SPRINGFIELD,Engineering Placement Mgr,(217) 555-0100,"
              "None,,,,Engineering Placement Mgr,,urn:uuid:4813ed1c-04af-58d2-9b9d-9295b6c97736\r\n");
    const PlainRun csv = Vocatrek({"log", "-d", dir.path, "--from", "12/20/26", "--to", "2026-12-26", "--format", "csv"});
    EXPECT_EQ(ExitCode(csv), 0) << csv.err;
    EXPECT_EQ(csv.out, history);
    const PlainRun two = Vocatrek({"log", "-d", dir.path, "--from", "2026-12-22", "--to", "2026-12-22", "--format", "csv"});
    EXPECT_EQ(Lines(two.out), 2u) << two.out;

    const PlainRun text = Vocatrek({"log", "-d", dir.path, "--to", "2026-12-26"});
    EXPECT_EQ(ExitCode(text), 0) << text.err;
    EXPECT_EQ(Lines(text.out), 60u);
    EXPECT_EQ(text.out.rfind("WORK-SEARCH CONTACT LOG", 0), 0u) << text.out;
    for (const char* line : {"\nDate:     Monday 12/21/2026\n", "\nEmployer: B\xC3\x9CRO TECH\n",
                             "\nNote:     résumé v3, CAD designer\n", "\nMethod:   Fax\n",
                             "\nContact:  Engineering Placement Mgr\n", "\n          PEORIA, IL 62701\n"})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << text.out;

    const PlainRun printed = Vocatrek({"log", "-d", dir.path, "--to", "2026-12-26", "--print"});
    EXPECT_EQ(ExitCode(printed), 0) << printed.err;
    // Named in full: the data directory is not where the command was given.
    EXPECT_EQ(printed.out, "printed 3 contacts (1 page) to " + (fs::canonical(dir.path) / "LPT1.PRN").string() + "\n");
    const std::string port = dir.Read("LPT1.PRN");
    EXPECT_EQ(std::count(port.begin(), port.end(), '\n'), 60);
    EXPECT_NE(port.find("Employer: B\x9ARO TECH\r\n"), std::string::npos) << "code page 437, CR LF";

    const PlainRun check = Vocatrek({"check", "-d", dir.path});
    EXPECT_EQ(check.out, "IL.DAT: control bytes in the fields of record 2\nHISTORY.CSV: 3 contacts\n"
                         "1 state file, 3 records, 1 problem\n");
}

TEST(CliCommands, AContactWaitsForAnotherCopyOrWithNoWaitRecordsNothing) {
    const DataDirectory dir({{"IL.DAT", kIllinois}});
    HeldLock other(dir.path);
    // Run while the lock is held, and followed by a contact that does wait, so the count at the
    // end also shows that this one left no row.
    const PlainRun gaveUp = Vocatrek({"contact", "--no-wait", "-d", dir.path, "IL", "acme"});
    EXPECT_EQ(ExitCode(gaveUp), 1);
    EXPECT_EQ(gaveUp.err, "vocatrek: another copy of vocatrek is working in " + fs::canonical(dir.path).string() +
                              ": nothing recorded\n");
    PlainProcess waiting(VocatrekLaunch({"contact", "-d", dir.path, "IL", "acme", "--date", "2026-12-21"}));
    ASSERT_TRUE(waiting.WaitForError("vocatrek: waiting for another copy of vocatrek to finish with " +
                                     fs::canonical(dir.path).string() + "\n"));
    // The program has said that it waits and has written nothing yet: the history is begun only
    // under the lock.
    EXPECT_FALSE(fs::exists(dir.path + "/HISTORY.CSV"));
    other.LetGo();
    const PlainRun recorded = waiting.Finish();
    EXPECT_EQ(ExitCode(recorded), 0) << recorded.err;
    // The header and one contact.
    EXPECT_EQ(Lines(dir.Read("HISTORY.CSV")), 2u);
}

}  // namespace
}  // namespace vocatrek::e2e
