// The command line with what the world hands it, through the real
// `vocatrek`: a bad state file among good ones, a disk that fills up, an
// output that takes nothing, endless input under a memory limit, fields
// full of control bytes, standard input, and the words it answers in.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "support/Spawn.h"
#include "tests/support/Files.h"
#include "tests/support/JobShopRecords.h"

namespace vocatrek::e2e {
namespace {

namespace fs = std::filesystem;

// The path is put together from a build-time directory macro, so the tests start the command of
// this build and not another one found through PATH.
const std::string kVocatrek = std::string(VOCATREK_BIN_DIR) + "/vocatrek";

// The stored bytes of an Illinois shop never sent a résumé.
std::string ShopBytes(const std::string& name, const std::string& city, const std::string& misc = "") {
    // Name, city and misc are the fields that vary. The zip is the same in every shop made here,
    // so two shops of one file differ by name, and an import row counts as the same shop only when
    // its name and 62701 both match.
    return testing::Bytes(testing::Record({.name = name, .address = "12 MAIN ST", .city = city, .state = "IL",
                                           .zip = "62701", .attention = "D. KIRKEBY", .phone = "(217) 555-0100",
                                           .fax = "None", .misc = misc}));
}

// Fifty-two codes. The out-of-memory test picks one with k % 52, so that number has to change
// whenever the list does, or the index runs past its end.
constexpr const char* kStateCodes[] = {
    "AL", "AK", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "HI", "ID", "IL", "IN", "IA", "KS", "KY",
    "LA", "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH",
    "OK", "OR", "PA", "PR", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};

// AddressSanitizer reserves far more address space than any limit here
// allows: under it the command runs without the limit (the bound of its
// reading still holds), and a test of the limit itself is left to the
// normal build.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressLimits = false;
#else
constexpr bool kAddressLimits = true;
#endif

// Puts prlimit in front, which sets the limit on itself and then becomes the command, so the test
// process keeps its own address space. The bytes are a decimal string: "268435456" is 256 MiB.
std::vector<std::string> UnderAddressLimit(const std::string& bytes, std::vector<std::string> argv) {
    if (kAddressLimits) argv.insert(argv.begin(), {"prlimit", "--as=" + bytes});
    return argv;
}

// Counts line feeds, not lines as an editor would show them: a last line without one is not
// counted, and empty text gives 0.
std::size_t CountLines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Each test starts with three shops, two in IL.DAT and one in WY.DAT. The expected totals, line
// counts and directory listings below rest on these numbers, so a shop added in SetUp changes
// them.
class CliStreams : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testing::FreshTestDirectory("streams");
        // Records follow one another with nothing between them. ACME CAD comes first, which is why
        // its row is expected as number 1 of IL.
        Write("IL.DAT", ShopBytes("ACME CAD", "SPRINGFIELD") + ShopBytes("ZETA DRAFTING", "PEORIA"));
        Write("WY.DAT", ShopBytes("CASPER CAD", "CASPER"));
    }
    void TearDown() override { fs::remove_all(dir); }

    void Write(const std::string& name, const std::string& bytes) const { testing::WriteFile(dir / name, bytes); }
    std::string Read(const std::string& name) const { return testing::ReadFile(dir / name); }
    // Runs the command on the test's own directory, with an input that ends at once unless a test
    // gives another. Tests that need prlimit in front of the command build their SpawnSpec
    // themselves.
    SpawnResult Vocatrek(std::vector<std::string> args, const std::string& input = "/dev/null",
                         const std::string& output = "") const {
        // The directory goes before the subcommand: {"find", "cad"} is run as vocatrek -d DIR find
        // cad.
        args.insert(args.begin(), {kVocatrek, "-d", dir.string()});
        SpawnSpec spec = Program(args);
        spec.input = input;
        spec.output = output;
        return Spawn(spec);
    }

    fs::path dir;
};

TEST_F(CliStreams, OneBadStateFileIsNamedAndPassedOverAndTheOthersAreDone) {
    // Opening a FIFO to read waits until somebody writes to it, so a command that opened this one
    // without a look at its type would hang here.
    ASSERT_EQ(::mkfifo((dir / "CA.DAT").c_str(), 0644), 0);
    fs::create_directory(dir / "TX.DAT");
    struct Case {
        std::vector<std::string> args;
        std::string inOutput;  // what the good files gave
    } cases[] = {
        {{"export"}, "WY,CASPER CAD,"},
        {{"find", "cad"}, "WY\t1\tCASPER CAD\tCASPER"},
        {{"due"}, "WY\t1\tCASPER CAD\t\tnever"},
        {{"check"}, "2 state files, 3 records, 0 problems, 2 files passed over"},
    };
    for (const Case& c : cases) {
        const SpawnResult run = Vocatrek(c.args);
        EXPECT_EQ(run.exitCode, 1) << c.args[0] << ": " << run.err;
        // The whole text is compared, so each bad file must be named once, CA before TX, with
        // nothing else said.
        EXPECT_EQ(run.err,
                  "vocatrek: cannot read CA.DAT: it is not a regular file\n"
                  "vocatrek: cannot read TX.DAT: it is not a regular file\n")
            << c.args[0];
        // WY sorts after both bad files, so finding its shop shows that the run went on past them
        // and did not stop at the first.
        EXPECT_NE(run.out.find(c.inOutput), std::string::npos) << c.args[0] << ": " << run.out;
        // The summary of check is tested by its totals instead: 3 records are the two of IL and
        // the one of WY.
        if (c.args[0] != "check") {
            EXPECT_NE(run.out.find("IL"), std::string::npos) << c.args[0] << ": " << run.out;
        }
    }
}

TEST_F(CliStreams, ExportToAFileThatCannotBeWrittenWholeLeavesTheOldOneAndNothingBesideIt) {
    // The workbook's library has messages of its own on standard error:
    // they never reach it, only the command's one line.
    for (const std::string format : {"csv", "xlsx"}) {
        const std::string name = "backup." + format;
        Write(name, "the old backup");
        ::chmod((dir / name).c_str(), 0600);
        // A disk that takes 100 bytes of a file: the limit of file sizes.
        // Its signal keeps its default action here, so a command that did
        // not ignore it would be killed in the middle of the write.
        struct sigaction byDefault {}, previous {};
        // An ignored signal stays ignored across exec. If whatever started the tests ignored
        // SIGXFSZ, the command would inherit that and the test would prove nothing. The former
        // action is put back right after the run.
        byDefault.sa_handler = SIG_DFL;
        ::sigaction(SIGXFSZ, &byDefault, &previous);
        // The limit holds for the child alone, so the test itself can still write files of any
        // size.
        SpawnSpec spec = Program({"prlimit", "--fsize=100", kVocatrek, "export", "-d", dir.string(), "--format",
                                  format, "-o", (dir / name).string()});
        const SpawnResult full = Spawn(spec);
        ::sigaction(SIGXFSZ, &previous, nullptr);
        EXPECT_EQ(full.exitCode, 1) << format;
        EXPECT_EQ(full.err, "vocatrek: cannot write " + (dir / name).string() + ": File too large\n");
        EXPECT_EQ(Read(name), "the old backup") << format;
        // A directory is listed in no fixed order, hence the sort. Capitals sort before small
        // letters, so the backup comes last. A half-written temporary file left behind would show
        // up as a fourth name.
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"IL.DAT", "WY.DAT", name})) << format;

        // The same export without the limit must succeed, which shows that the size limit was what
        // stopped the first one.
        const SpawnResult whole = Vocatrek({"export", "--format", format, "-o", (dir / name).string()});
        EXPECT_EQ(whole.exitCode, 0) << whole.err;
        if (format == "csv") {
            // One heading line and three shops.
            EXPECT_EQ(CountLines(Read(name)), 4u);
        } else {
            EXPECT_EQ(Read(name).substr(0, 2), "PK");  // a zip file, as every workbook
        }
        // The old file was set to 0600 above. An export that replaces it with a new file must
        // carry that mode over, or a private backup becomes readable by others. The mask drops the
        // file type bits.
        struct stat st {};
        ASSERT_EQ(::stat((dir / name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << format;
        // Removed so that the listing for the next format again holds three names.
        fs::remove(dir / name);
    }
}

TEST_F(CliStreams, AnOutputThatTakesNothingIsToldWithItsCauseForEveryCommand) {
    Write("in.csv", "List,Name\nIL,NEW SHOP\n");
    // Even the vdir export, whose cards go to a folder, has something to say on standard output
    // and must notice that it was lost.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"export"}, {"export", "--format", "vcard"}, {"export", "--format", "vdir", "-o", (dir / "cards").string()},
             {"find", "cad"}, {"due"}, {"check"}, {"import", "--dry-run", (dir / "in.csv").string()}, {"help"}}) {
        // Every write to /dev/full fails with "no space left". Buffered output may meet that error
        // only when it is flushed, so a command has to check the flush as well before it reports
        // success.
        const SpawnResult run = Vocatrek(args, "/dev/null", "/dev/full");
        EXPECT_EQ(run.exitCode, 1) << args[0];
        EXPECT_EQ(run.err, "vocatrek: cannot write standard output: No space left on device\n") << args[0];
    }
}

TEST_F(CliStreams, EndlessInputIsOneLineAndStatusOneUnderAMemoryLimit) {
    for (const std::string& input : {std::string("/dev/zero"), std::string("-")}) {
        SpawnSpec spec = Program(UnderAddressLimit("268435456", {kVocatrek, "import", "-d", dir.string(), input}));
        spec.input = "/dev/zero";
        const SpawnResult run = Spawn(spec);
        const std::string shown = input == "-" ? "standard input" : input;
        EXPECT_EQ(run.exitCode, 1) << input << ": " << run.err;
        EXPECT_EQ(run.err, "vocatrek: " + shown + ":1: not CSV: a field of more than 65536 bytes\n"
                           "vocatrek: nothing imported: 1 problem in " + shown + "\n");
    }
    // As vCards: no line ends, and a line past the bounds ends the reading.
    SpawnSpec cards = Program(
        UnderAddressLimit("268435456", {kVocatrek, "import", "-d", dir.string(), "--format", "vcard", "-"}));
    // A colon ends a property's name and parameters, and zeros never bring one, so the bound of
    // 4096 bytes is what stops the reading.
    cards.input = "/dev/zero";
    const SpawnResult run = Spawn(cards);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.err,
              "vocatrek: standard input:1: a property's name and parameters longer than 4096 bytes: no vCard\n"
              "vocatrek: nothing imported: 1 problem in standard input\n");
}

// Rows enough to need more memory than the limit gives: the allocation
// that fails ends the import with one line, never an abort.
TEST_F(CliStreams, AnAllocationThatFailsIsOneLineAndStatusOne) {
    if (!kAddressLimits) GTEST_SKIP() << "under AddressSanitizer no address-space limit can be set";
    std::string csv = "List,Name,Zip\n";
    // Row 53 is "AK,SHOP 53,10053". Zips stay between 10000 and 99999 and start over at row 90000,
    // but the number in the name keeps every row distinct, so none is a duplicate of another.
    for (int k = 0; k < 200000; ++k)
        csv += std::string(kStateCodes[k % 52]) + ",SHOP " + std::to_string(k) + "," + std::to_string(10000 + k % 90000) + "\n";
    Write("many.csv", csv);
    const SpawnResult run = Spawn(Program({"prlimit", "--as=33554432", kVocatrek, "import", "-d", dir.string(),
                                           "--dry-run", (dir / "many.csv").string()}));
    // An uncaught std::bad_alloc ends in SIGABRT, which would show here as a signal and not as an
    // exit code.
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.err, "vocatrek: out of memory\n");
}

TEST_F(CliStreams, NoFieldBreaksALineOrReachesTheTerminalAsAControlCode) {
    // A tab and a carriage return in the name, a line feed in the city, and in misc an escape
    // sequence of the kind that sets a terminal's title.
    Write("IL.DAT", ShopBytes("TAB\tAND\rCR", "LINE\nFEED", "\x1B]0;x\x07") + ShopBytes("PLAIN CAD", "PEORIA"));
    const SpawnResult found = Vocatrek({"find", "-d", dir.string(), "and"});
    EXPECT_EQ(found.exitCode, 0) << found.err;
    // Each control byte comes out as a visible sign: tab as U+25CB, carriage return as U+266A,
    // line feed as U+25D9. The literals are split because a hex escape would swallow a following
    // A, C or F as another digit.
    EXPECT_EQ(found.out, "IL\t1\tTAB\xE2\x97\x8B" "AND\xE2\x99\xAA" "CR\tLINE\xE2\x97\x99" "FEED\t(217) 555-0100\n");
    const SpawnResult due = Vocatrek({"due"});
    // One line for each of the three shops; a raw line feed in the city would make a fourth. Tab
    // and line feed are left out of the next search because the output uses them itself.
    EXPECT_EQ(CountLines(due.out), 3u) << due.out;
    EXPECT_EQ(due.out.find_first_of("\r\x1B\x07"), std::string::npos);
    const SpawnResult missing = Vocatrek({"find", "\x1B[2J"});
    EXPECT_EQ(missing.err.find('\x1B'), std::string::npos) << missing.err;
    // The message names the character by its code point in place of sending the byte.
    EXPECT_NE(missing.err.find("(U+001B)"), std::string::npos) << missing.err;
    const SpawnResult phrase = Vocatrek({"find", "\x1B[2J", "nowhere"});
    EXPECT_EQ(phrase.err.find('\x1B'), std::string::npos) << phrase.err;
}

TEST_F(CliStreams, ImportReadsStandardInput) {
    Write("in.csv", "sep=;\r\nList;Name;Zip\r\nIL;Acme Cad;62701\r\nIL;new shop;1234\r\n");
    const SpawnResult run = Vocatrek({"import", "-"}, (dir / "in.csv").string());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "added 1 shop (IL 1), 1 duplicate skipped, 1 zip code given back its leading zeros\n");
    EXPECT_EQ(run.err, "vocatrek: standard input:3: skipped, the same Name and Zip as a shop in IL.DAT\n");
}

TEST_F(CliStreams, TheCommandLineSpeaksInItsOwnWords) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;  // pieces
    } cases[] = {
        {{"find", "acme", "cad"}, 0, "IL\t1\tACME CAD", ""},
        {{"due", "--days", "abc"}, 2, "", "vocatrek: --days takes a number of days, 0 or more; \"abc\" is not one\n"},
        {{"export", "--format", "pdf"}, 2, "", "\"pdf\" is no format of export: csv, vcard, vdir, xlsx, ics or ics-vdir"},
        {{"export", "--format", "xlsx"}, 2, "", "--format xlsx writes a file: give it with -o FILE.xlsx"},
        {{"export", "--format", "vdir"}, 2, "", "--format vdir writes a folder of cards: give it with -o DIR"},
        {{"import", "--format", "pdf", "x.pdf"}, 2, "", "\"pdf\" is no format of import: csv or vcard"},
        {{"import", "--encoding", "klingon", "x.csv"}, 2, "", "\"klingon\" is no encoding this system knows"},
        {{"help"}, 0, "Subcommands:", ""},
        {{"help", "export"}, 0, "vocatrek export [OPTIONS]", ""},
        {{"help", "frobnicate"}, 2, "", "\"frobnicate\" is no command"},
        {{"check", "a", "b", "c"}, 2, "", "vocatrek: \"a b c\" is not expected here\n"},
    };
    for (const Case& c : cases) {
        const SpawnResult run = Vocatrek(c.args);
        EXPECT_EQ(run.exitCode, c.status) << c.args[0] << " " << c.args.back() << ": " << run.err;
        EXPECT_NE(run.out.find(c.out), std::string::npos) << c.args.back() << ": " << run.out;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.args.back() << ": " << run.err;
    }
    for (const std::vector<std::string>& help : std::vector<std::vector<std::string>>{
             {"--help"}, {"export", "--help"}, {"import", "--help"}, {"find", "--help"}, {"due", "--help"}}) {
        const SpawnResult run = Vocatrek(help);
        for (const char* internal : {":{", "NONNEGATIVE", "TEXT:", "1797"})
            EXPECT_EQ(run.out.find(internal), std::string::npos) << help[0] << ": " << run.out;
    }
}

}  // namespace
}  // namespace vocatrek::e2e
